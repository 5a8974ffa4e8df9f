// The SHA-256 taken while a download arrives: the digest of the whole file when its blocks
// covered it from the first byte on without a gap, and nothing otherwise.
#include "online/arriving_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "online/sha256.h"
#include "online/verify.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/text.h"

namespace voru {
namespace {

std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  return bytes;
}

TEST(Sha256, PiecesGiveTheDigestOfTheWholeAndAFinishedHashTakesNoMore) {
  Sha256 abc;
  ASSERT_TRUE(abc.Add("a", 1));
  ASSERT_TRUE(abc.Add("bc", 2));
  EXPECT_EQ(abc.Hex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_FALSE(abc.Add("d", 1));
  EXPECT_EQ(abc.Hex(), "");
  const std::string data = Bytes(1 << 20);
  Sha256 pieces;
  for (size_t at = 0; at < data.size(); at += 65536)
    ASSERT_TRUE(pieces.Add(data.data() + at, 65536));
  EXPECT_EQ(pieces.Hex(), Sha256OfText(data));
}

// Both engines give the digests of the standard, for every length around the block and
// padding edges and for pieces of any size; the fastest one is the processor's where it can be.
TEST(Sha256, BothEnginesGiveTheSameDigestsForEveryLengthAndPiecing) {
  struct Known {
    std::string text;
    const char* hex;
  };
  const Known known[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Known& k : known)
    for (Sha256::Engine engine : {Sha256::Engine::kFastest, Sha256::Engine::kSystem}) {
      Sha256 hash(engine);
      ASSERT_TRUE(hash.Add(k.text.data(), k.text.size()));
      EXPECT_EQ(hash.Hex(), k.hex) << k.text.size() << " bytes";
    }
  const std::string data = Bytes(5000);
  for (size_t length = 0; length <= 300; ++length) {
    Sha256 system(Sha256::Engine::kSystem), whole, pieces;
    ASSERT_TRUE(system.Add(data.data(), length));
    ASSERT_TRUE(whole.Add(data.data(), length));
    // Pieces of 1, 2, 3, ... bytes cross the block edges at every place.
    for (size_t at = 0, piece = 1; at < length; at += piece, ++piece)
      ASSERT_TRUE(pieces.Add(data.data() + at, std::min(piece, length - at)));
    const std::string expected = system.Hex();
    ASSERT_EQ(expected.size(), 64u);
    EXPECT_EQ(whole.Hex(), expected) << length << " bytes";
    EXPECT_EQ(pieces.Hex(), expected) << length << " bytes in pieces";
  }
  Sha256 large, largeSystem(Sha256::Engine::kSystem);
  ASSERT_TRUE(large.Add(data.data(), data.size()));
  ASSERT_TRUE(largeSystem.Add(data.data(), data.size()));
  EXPECT_EQ(large.Hex(), largeSystem.Hex());
}

TEST(ArrivingHash, TheDigestCountsOnlyWhenTheBlocksCoveredTheWholeFile) {
  const std::string data = Bytes(6 << 20);
  using Blocks = std::vector<std::pair<size_t, size_t>>;  // offset, size
  // Far more bytes than the chunks hold, so the feeder waits for room, in blocks whose edges
  // fall anywhere inside the chunks.
  constexpr size_t kMany = (5 << 20) + 777, kBlock = 65536 + 123;
  Blocks many;
  for (size_t at = 0; at < kMany; at += kBlock) many.push_back({at, std::min(kBlock, kMany - at)});
  struct Case {
    const char* what;
    Blocks blocks;
    size_t fileSize;
    std::string expected;
  };
  const Case cases[] = {
      {"one block", {{0, 400000}}, 400000, Sha256OfText(data.substr(0, 400000))},
      {"many blocks", many, kMany, Sha256OfText(data.substr(0, kMany))},
      {"many blocks, restarted",
       [&] {
         Blocks again(many.begin(), many.begin() + 40);
         again.insert(again.end(), many.begin(), many.end());
         return again;
       }(),
       kMany, Sha256OfText(data.substr(0, kMany))},
      {"restarted from the start",
       {{0, 50000}, {50000, 50000}, {0, 30000}, {30000, 70000}},
       100000,
       Sha256OfText(data.substr(0, 100000))},
      {"nothing arrived for an empty file", {}, 0, Sha256OfText("")},
      {"resumed: the first part was not seen", {{40000, 60000}}, 100000, ""},
      {"a gap", {{0, 10000}, {20000, 10000}}, 30000, ""},
      {"the file is longer than what arrived", {{0, 10000}}, 20000, ""},
      {"the file is shorter than what arrived", {{0, 10000}}, 5000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArrivingHash hash;
    for (const auto& [at, size] : c.blocks) hash.Add(at, data.data() + at, size);
    EXPECT_EQ(hash.Finish(c.fileSize), c.expected);
  }
}

TEST(ArrivingHash, EndsWithBlocksStillWaitingAndAfterItsFinish) {
  const std::string data = Bytes(1 << 20);
  {
    ArrivingHash hash;
    for (size_t at = 0; at < data.size(); at += 4096) hash.Add(at, data.data() + at, 4096);
  }  // dropped unfinished
  ArrivingHash hash;
  hash.Add(0, data.data(), data.size());
  EXPECT_EQ(hash.Finish(data.size()), Sha256OfText(data));
  hash.Add(data.size(), "x", 1);  // too late: ignored
  EXPECT_EQ(hash.Finish(data.size() + 1), "");
}

// Read back from the file as a download writes it: blocks written through a handle that shares
// only reads, the file renamed once complete (as the download does with its ".part"), and the
// digest taken after; a gap or a missing file gives nothing.
TEST(ArrivingHash, ReadBackFromTheFileWhileItIsWritten) {
  const std::string data = Bytes((5 << 20) + 4321);
  const std::string folder = AnchorPath("temp\\arriving_hash");
  ASSERT_TRUE(CreateFolder(folder));
  const std::string part = folder + "\\file.part", whole = folder + "\\file.exe";
  struct Case {
    const char* what;
    bool gap, restart;
    std::string expected;
  } cases[] = {{"whole", false, false, Sha256OfText(data)},
               {"a gap", true, false, ""},
               {"restarted from the start", false, true, Sha256OfText(data)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ArrivingHash hash(part);
      UniqueFile file(CreateFileW(Widen(part).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(file);
      constexpr size_t kBlock = 65536 + 123;
      if (c.restart) {  // 2 MiB of other bytes first, then the file is written from its start
        const std::string other = Bytes(2 << 20).substr(1000);
        for (size_t at = 0; at < other.size(); at += kBlock) {
          const DWORD size = static_cast<DWORD>(std::min(kBlock, other.size() - at));
          DWORD written = 0;
          ASSERT_TRUE(WriteFile(file.get(), other.data() + at, size, &written, nullptr));
          hash.Add(at, other.data() + at, size);
        }
        ASSERT_TRUE(SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.get()));
      }
      for (size_t at = 0; at < data.size(); at += kBlock) {
        const DWORD size = static_cast<DWORD>(std::min(kBlock, data.size() - at));
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), data.data() + at, size, &written, nullptr));
        if (!(c.gap && at == kBlock)) hash.Add(at, data.data() + at, size);
      }
      file.reset();
      ASSERT_TRUE(
          MoveFileExW(Widen(part).c_str(), Widen(whole).c_str(), MOVEFILE_REPLACE_EXISTING));
      EXPECT_EQ(hash.Finish(data.size()), c.expected);
    }
    EXPECT_TRUE(DeleteFileAt(whole));  // the hash keeps no handle open
  }
  ArrivingHash missing(folder + "\\none.part");
  missing.Add(0, data.data(), 1000);
  EXPECT_EQ(missing.Finish(1000), "");
  DeleteFolder(folder);
}

}  // namespace
}  // namespace voru
