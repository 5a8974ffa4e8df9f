/*
 * Checks file hashing, signature checking and the combined check for a downloaded program. The
 * signature test starts with the test authority absent from the machine's root store and then adds
 * it, because the same signed file must be refused before and accepted after. The combined check
 * also deletes what it refuses, so each case works on its own copy.
 */
#include "online/verify.h"

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include "online_fixture.h"
#include "trusted_root.h"
#include "runtime/files.h"

namespace voru {
namespace {

constexpr char kSigner[] = "Voru Test Publisher";

class Verify : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    if (const std::string reason = SigningSkipped(); !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(FileExists(kSigned)) << "the signed test installer was not built";
    // An authority still in the store from an earlier run would make the untrusted case pass.
    TrustedRoot::Remove();
  }
  // A copy of `source` in the test folder, since a failed check deletes the file.
  std::string Copy(const char* source, const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(source, &bytes));
    EXPECT_TRUE(WriteWholeFile(Local(name), bytes));
    return Local(name);
  }
};

TEST(Sha256, OfKnownFilesAndOfNone) {
  // The process id keeps two simultaneous runs out of each other's folder.
  const std::string folder = "temp\\sha_" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateFolder(folder));
  ASSERT_TRUE(WriteWholeFile(folder + "\\abc", "abc"));
  ASSERT_TRUE(WriteWholeFile(folder + "\\empty", ""));
  // Larger than one block of the stream.
  ASSERT_TRUE(WriteWholeFile(folder + "\\million", std::string(1000000, 'a')));
  EXPECT_EQ(Sha256OfFile(folder + "\\abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256OfFile(folder + "\\empty"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256OfFile(folder + "\\million"),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  // A missing file gives no digest, unlike an empty file, which has a real one.
  EXPECT_EQ(Sha256OfFile(folder + "\\missing"), "");
  DeleteFolder(folder);
}

TEST_F(Verify, OnlyATrustedUnchangedSignatureWithTheRightHashPasses) {
  std::string signedBytes;
  ASSERT_TRUE(ReadWholeFile(kSigned, &signedBytes));
  const std::string good = Sha256OfFile(kSigned);
  // 32 bytes in hex make 64 digits; a blank result from a failed read stops the test here.
  ASSERT_EQ(good.size(), 64u);

  // Untrusted root: the authority is not in the store.
  EXPECT_FALSE(VerifySignature(Copy(kSigned, "untrusted.exe")));
  EXPECT_FALSE(VerifySignature(Copy(kUnsigned, "unsigned.exe")));

  TrustedRoot root;
  ASSERT_TRUE(root) << "the test authority could not be added to the machine's root store";
  const std::string trusted = Copy(kSigned, "trusted.exe");
  EXPECT_TRUE(VerifySignature(trusted));
  EXPECT_TRUE(VerifySignature(trusted, kSigner));
  EXPECT_FALSE(VerifySignature(trusted, "Another Publisher"));
  EXPECT_FALSE(VerifySignature(Copy(kUnsigned, "unsigned.exe")));

  // One byte of the code changed after signing: the image hash no longer matches.
  std::string tampered = signedBytes;
  // Flipping the lowest bit changes the byte whatever its value, and the file keeps its length.
  tampered[0x400] ^= 0x01;
  ASSERT_TRUE(WriteWholeFile(Local("tampered.exe"), tampered));
  EXPECT_FALSE(VerifySignature(Local("tampered.exe")));

  struct Case {
    const char* name;
    const char* source;
    // Each failing row breaks one condition: mismatch.exe is properly signed but is given 64 zeros
    // as its hash, while unsigned.exe has its own correct hash but no signature.
    std::string hash;
    bool passes;
  } cases[] = {
      {"good.exe", kSigned, good, true},
      {"upper.exe", kSigned, "", true},  // filled in below: the hash in upper case
      {"mismatch.exe", kSigned, std::string(64, '0'), false},
      {"unsigned.exe", kUnsigned, Sha256OfFile(kUnsigned), false},
  };
  // Index 1 must stay the upper.exe row.
  cases[1].hash = good;
  for (char& c : cases[1].hash) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Copy(c.source, c.name);
    EXPECT_EQ(VerifyDownloadedProgram(path, c.hash, kSigner), c.passes);
    // A program that fails is deleted: nothing can run it afterwards.
    EXPECT_EQ(FileExists(path), c.passes);
  }
  // Hash and signature are both good here, so only the publisher's name can cause the refusal.
  const std::string wrongSigner = Copy(kSigned, "signer.exe");
  EXPECT_FALSE(VerifyDownloadedProgram(wrongSigner, good, "Another Publisher"));
  EXPECT_FALSE(FileExists(wrongSigner));
}

}  // namespace
}  // namespace voru
