// Files that exist but are not valid stores: each opens as a failure, nothing is written over
// it, and the reader neither crashes nor allocates beyond the file (ASan checks both natively).
#include <gtest/gtest.h>

#include <functional>

#include "store/data_store.h"
#include "store_test_support.h"

namespace voru::store_test {
namespace {

// Two records: "one" (kind field at its usual place) and "two".
std::string ValidFile() {
  return BuildListFile(
      {{"one", "", "p1", 2, "", "", "", ""}, {"two", "", "p2", 2, "", "", "", ""}});
}

struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
};

TEST(StoreDamage, DamagedFilesOpenAsFailureAndStayByteIdentical) {
  const size_t recordArea = 14 + 8;
  const Damage damages[] = {
      {"empty file", [](std::string& f) { f.clear(); }},
      {"one byte", [](std::string& f) { f.resize(1); }},
      {"header cut short", [](std::string& f) { f.resize(13); }},
      {"bad magic", [](std::string& f) { f[1] = 'b'; }},
      {"header store magic on list records", [](std::string& f) { f[1] = 'c'; }},
      {"version 0", [](std::string& f) { PutU32(f, 2, 0); }},
      {"version 2", [](std::string& f) { PutU32(f, 2, 2); }},
      {"count too large", [](std::string& f) { PutU32(f, 6, 3); }},
      {"count huge", [](std::string& f) { PutU32(f, 6, 0xFFFFFFFF); }},
      {"count smaller", [](std::string& f) { PutU32(f, 6, 1); }},
      {"record area not 14 + 4n", [](std::string& f) { PutU32(f, 10, 26); }},
      {"record area beyond the file", [](std::string& f) { PutU32(f, 10, 0x7FFFFFFF); }},
      {"first offset not 0", [](std::string& f) { PutU32(f, 14, 4); }},
      {"offset outside the file", [](std::string& f) { PutU32(f, 18, 0xFFFFFFF0); }},
      {"offsets out of order", [](std::string& f) { PutU32(f, 18, 0); }},
      {"field length beyond the file", [=](std::string& f) { PutU32(f, recordArea, 0xFFFFFF); }},
      {"kind field not 4 bytes",
       [=](std::string& f) {
         // the kind field of record 1 follows name "one", an empty icon and path "p1"
         const size_t kind = recordArea + 4 + 3 + 4 + 4 + 2;
         PutU32(f, kind, 3);
         f.erase(kind + 4 + 3, 1);
         PutU32(f, 18, U32At(f, 18) - 1);
       }},
      {"last record cut short", [](std::string& f) { f.pop_back(); }},
      {"bytes after the last record", [](std::string& f) { f.push_back('x'); }},
      {"cut in the offset table", [](std::string& f) { f.resize(16); }},
  };
  ScratchFolder folder;
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::string file = ValidFile();
    damage.apply(file);
    const std::string path = folder.Path("damaged.dat");
    WriteFileBytes(path, file);
    EXPECT_EQ(OpenDatabase(path.c_str()), 0);
    // a second try fails the same way: nothing was cached or repaired
    EXPECT_EQ(OpenDatabase(path.c_str()), 0);
    EXPECT_EQ(ReadFileBytes(path), file);
  }
  EXPECT_EQ(folder.FileNames().size(), 1u);  // no temporary file left behind
}

TEST(StoreDamage, ADamagedIconReadsAsNoIconAndTheRestStaysReadable) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  const std::string stream = ZlibStream(MakePng(48, 5));
  // One byte changed in the middle of a deflated stream (the bytes compress well) and of a
  // stream of stored blocks (what zlib and the store write for PNG data): the checksums no
  // longer match.
  std::string flipped = ZlibStream(std::vector<uint8_t>(4096, 'A'));
  flipped[flipped.size() / 2] ^= 0x55;
  std::string storedFlipped = ZlibStream(MakePng(48, 6), 0);
  storedFlipped[storedFlipped.size() / 2] ^= 0x55;
  const std::string file = BuildListFile({{"cut icon", stream.substr(0, stream.size() - 5), "p", 2},
                                          {"plain", "", "q", 2},
                                          {"not zlib", "garbage", "r", 2},
                                          {"deflated, bad checksum", flipped, "s", 2},
                                          {"stored, bad checksum", storedFlipped, "t", 2}});
  WriteFileBytes(path, file);
  const intptr_t h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(ReadentriesIcon(h, 1), nullptr);
  EXPECT_EQ(ReadentriesIcon(h, 3), nullptr);
  EXPECT_EQ(ReadentriesIcon(h, 4), nullptr);  // a single read checks the content too
  EXPECT_EQ(ReadentriesIcon(h, 5), nullptr);
  std::vector<bool> iconSeen;
  auto routine = [](intptr_t context, const char*, const uint8_t* icon) {
    reinterpret_cast<std::vector<bool>*>(context)->push_back(icon != nullptr);
    return 0;
  };
  EXPECT_EQ(Limakesalistdata(h, routine, reinterpret_cast<intptr_t>(&iconSeen)), 1);
  // Every item is enumerated. A deflated stream is checked in full; enumeration leaves the
  // content of stored blocks to the PNG's own checksums, so only the last one is handed out.
  EXPECT_EQ(iconSeen, (std::vector<bool>{false, false, false, false, true}));
  char* path1 = ReadentriesPath(h, 1);
  ASSERT_NE(path1, nullptr);
  EXPECT_STREQ(path1, "p");
  FreeDataBlock(path1);
  EXPECT_EQ(CloseDatabase(h), 1);
  EXPECT_EQ(ReadFileBytes(path), file);
}

}  // namespace
}  // namespace voru::store_test
