/*
 * Checks which archive entry names CheckEntryName accepts and where it places them. One table
 * gives the exact path, folder part and folder mark for accepted names, and another lists names
 * that must be refused. The last test passes accepted names to CheckEntryVerdict, which tests
 * general rules in place of fixed answers.
 */
#include "online/entry_name.h"

#include <gtest/gtest.h>

#include <string>

#include "entry_name_checks.h"

namespace voru {
namespace {

TEST(EntryName, PlacesAcceptedNames) {
  struct Case {
    std::string name;
    std::string path, folder;
    bool isFolder;
  } cases[] = {
      {"1.jpg", "1.jpg", "", false},
      {"a/b/c.jpg", "a\\b\\c.jpg", "a\\b", false},
      {"a\\b\\c.jpg", "a\\b\\c.jpg", "a\\b", false},
      {"a/", "a", "", true},
      {"a/b\\", "a\\b", "a", true},
      {"./a/./b.jpg", "a\\b.jpg", "a", false},    // "." components are dropped
      {"console.txt", "console.txt", "", false},  // only the whole base name is a device
      {"COM10", "COM10", "", false},
      {".hidden", ".hidden", "", false},
      {"a b/c", "a b\\c", "a b", false},
      // "表" is 0xB1 0xED and "彙" 0xE5 0x7C: a trail byte like '|' is no pipe.
      {"\xB1\xED/\xE5\x7C.jpg", "\xB1\xED\\\xE5\x7C.jpg", "\xB1\xED", false},
      // 0x81 0x5C is one character: a trail byte like '\' splits nothing.
      {"\x81\x5C.jpg", "\x81\x5C.jpg", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entry = CheckEntryName(c.name);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->path, c.path);
    EXPECT_EQ(entry->folder, c.folder);
    EXPECT_EQ(entry->isFolder, c.isFolder);
  }
}

TEST(EntryName, SkipsNamesThatLeaveTheFolderOrNameNoPlainFile) {
  // The groups are paths that leave the folder, colons for drives and streams, device names in any
  // case and with extensions, components ending in dots or blanks, doubled separators, forbidden
  // characters and broken double-byte text. The string with a zero byte needs its explicit length,
  // or it would end at "a". The last name has 200 + 1 + 40 = 241 bytes, so the limit counts the
  // whole path and not one component.
  const std::string skipped[] = {
      "",
      "..\\x",
      "../x",
      "a/../../x",
      "a/..",
      "..",
      "\\x",
      "/x",
      "\\\\server\\share\\x",
      "C:\\x",
      "C:x",
      "c:/x",
      "a:b",
      "x.jpg:stream",
      "a/b:c/d",
      "CON",
      "con",
      "nul.jpg",
      "NUL.tar.gz",
      "aux",
      "Prn.txt",
      "com1",
      "LPT9.log",
      "conin$",
      "a/CON/b.jpg",
      "nul .txt",
      "con.d/x",
      "x. ",
      "x.",
      "x ",
      "a./b",
      "a /b",
      "a/.../b",
      "a//b",
      "a\\\\b",
      "/",
      "./",
      ".",
      "././",
      "a<b",
      "a>b",
      "a\"b",
      "a|b",
      "a?b",
      "a*b",
      std::string("a\0b", 3),
      "a\tb",
      "a\x1F",
      "a\x7F",
      "\xB1",
      "a\xFF",
      "\x81\x20",
      "\x80x",  // a lead byte without its trail, bytes not GBK
      std::string(241, 'a'),
      std::string(200, 'a') + "/" + std::string(40, 'b'),
  };
  for (const std::string& name : skipped) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CheckEntryName(name).has_value());
  }
  // One byte less than the refused 241, which pins the limit from both sides.
  EXPECT_TRUE(CheckEntryName(std::string(240, 'a')).has_value());  // the limit itself is kept
}

TEST(EntryName, AcceptedPlacesKeepThePromises) {
  const char* names[] = {"1.jpg",
                         "a/b/c.jpg",
                         "./a/./b.jpg",
                         "a/",
                         "x/y/z/",
                         "\xB1\xED/\xE5\x7C.jpg",
                         "\x81\x5C\\\x81\x5C",
                         "COM0.txt"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // Needed before the next check, since CheckEntryVerdict returns an empty string for a refused
    // name too.
    ASSERT_TRUE(CheckEntryName(name).has_value());
    EXPECT_EQ(testing_support::CheckEntryVerdict(name), "");
  }
}

}  // namespace
}  // namespace voru
