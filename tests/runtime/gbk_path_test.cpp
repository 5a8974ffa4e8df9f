#include "runtime/gbk_path.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

TEST(GbkPath, PiecesOfPaths) {
  EXPECT_EQ(FolderOfPath("C:\\Docs\\report.txt"), "C:\\Docs\\");
  EXPECT_EQ(FolderOfPath("report.txt"), "");
  EXPECT_EQ(FileNameOfPath("C:\\Docs\\report.txt"), "report.txt");
  EXPECT_EQ(ExtensionOfPath("C:\\a.b\\Report.LNK"), ".LNK");
  EXPECT_EQ(ExtensionOfPath("C:\\a.b\\run"), "");
  EXPECT_EQ(AsciiLower("A\xC9\x41.LNK"), "a\xC9\x41.lnk");
}

TEST(GbkPath, BackslashTrailBytesAreNotSeparators) {
  // "僜" is 0x83 0x5C in GBK: its second byte is a backslash.
  const std::string name = "\x83\x5C";
  EXPECT_EQ(FolderOfPath("C:\\" + name), "C:\\");
  EXPECT_EQ(FileNameOfPath("C:\\" + name), name);
  EXPECT_EQ(FolderOfPath(name + "\\x"), name + "\\");
}

TEST(GbkPath, DisplayNamesOfPaths) {
  struct Case {
    std::string path;
    bool strip;
    std::string name;
  } cases[] = {
      {"C:\\Tools\\app.exe", true, "app"},
      {"C:\\Photos\\", true, "Photos"},
      {"C:\\a\\my.notes", true, "my"},
      {"C:\\", true, "C:"},
      {"C:\\Tools\\app.exe", false, "app.exe"},
      {"C:\\a\\archive.tar.gz", true, "archive.tar"},
      {"http://example.com/page/", true, "page"},
      {"C:\\a/b.txt", true, "a/b"},  // a backslash comes first: the slash stays in the name
      {"plain", true, "plain"},
      {"", true, ""},
      {"C:\\报告\\年度 总结.docx", true, "年度 总结"},
      // 僜 (0x83 0x5C) ends in a backslash byte: it is neither a trailing nor a last separator.
      {"C:\\文件\\僜", false, "僜"},
      {"C:\\文件\\a僜.txt", true, "a僜"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayNameOfPath(c.path, c.strip), c.name) << c.path;
}

TEST(GbkPath, ForbiddenNameCharactersAreLeftOut) {
  EXPECT_EQ(WithoutForbiddenNameCharacters("a\\b/c:d*e?f\"g<h>i|j"), "abcdefghij");
  EXPECT_EQ(WithoutForbiddenNameCharacters("tab\there\r\n"), "tabhere");
  EXPECT_EQ(WithoutForbiddenNameCharacters("报告 2015.txt"), "报告 2015.txt");
  // Double-byte characters whose second byte is a backslash ("僜", 0x83 0x5C) or a bar
  // (0x81 0x7C) stay whole.
  EXPECT_EQ(WithoutForbiddenNameCharacters("\x83\x5C:\x81\x7C|"), "\x83\x5C\x81\x7C");
  EXPECT_EQ(WithoutForbiddenNameCharacters(""), "");
}

}  // namespace
}  // namespace voru
