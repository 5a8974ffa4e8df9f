#include "online/verify.h"

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include "online_fixture.h"
#include "runtime/files.h"

namespace voru {
namespace {

// The test installer as built (unsigned) and as signed at build time by sign_installer.sh.
constexpr char kUnsigned[] = "test_installer.exe";
constexpr char kSigned[] = "signed\\test_installer_signed.exe";
constexpr char kRoot[] = "signed\\test_root.der";
constexpr char kSigner[] = "Voru Test Publisher";

// The throwaway authority in the machine's root store for the life of the scope. The store is
// closed after each change, which writes it through to where chain engines read it.
class TrustedRoot {
 public:
  TrustedRoot() {
    if (!ReadWholeFile(kRoot, &der_)) return;
    HCERTSTORE store = OpenRoot();
    if (!store) return;
    added_ = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, Bytes(), Size(),
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
    CertCloseStore(store, 0);
  }
  ~TrustedRoot() {
    if (added_) Remove();
  }
  explicit operator bool() const { return added_; }

  // Takes the authority out of the store, also when an earlier run that ended abruptly left
  // it there.
  static void Remove() {
    std::string der;
    if (!ReadWholeFile(kRoot, &der)) return;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(der.data());
    HCERTSTORE store = OpenRoot();
    PCCERT_CONTEXT mine =
        CertCreateCertificateContext(X509_ASN_ENCODING, bytes, static_cast<DWORD>(der.size()));
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, mine, nullptr);
    if (found) CertDeleteCertificateFromStore(found);  // also frees the context
    CertCloseStore(store, 0);
    // Wine 8 reports the deletion as done but keeps the certificate's registry key, where the
    // machine's root store lives: the key goes too, named by the certificate's SHA-1.
    BYTE sha1[20];
    DWORD size = sizeof sha1;
    if (mine && CertGetCertificateContextProperty(mine, CERT_SHA1_HASH_PROP_ID, sha1, &size)) {
      std::wstring key = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";
      static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
      for (BYTE b : sha1) {
        key += kHex[b >> 4];
        key += kHex[b & 15];
      }
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    }
    CertFreeCertificateContext(mine);
  }

 private:
  static HCERTSTORE OpenRoot() {
    return CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  }
  const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(der_.data()); }
  DWORD Size() const { return static_cast<DWORD>(der_.size()); }
  std::string der_;
  bool added_ = false;
};

class Verify : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    std::string reason;
    if (ReadWholeFile("signed\\signing_skipped.txt", &reason)) GTEST_SKIP() << reason;
    ASSERT_TRUE(FileExists(kSigned)) << "the signed test installer was not built";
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
  EXPECT_EQ(Sha256OfFile(folder + "\\missing"), "");
  DeleteFolder(folder);
}

TEST_F(Verify, OnlyATrustedUnchangedSignatureWithTheRightHashPasses) {
  std::string signedBytes;
  ASSERT_TRUE(ReadWholeFile(kSigned, &signedBytes));
  const std::string good = Sha256OfFile(kSigned);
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
  tampered[0x400] ^= 0x01;
  ASSERT_TRUE(WriteWholeFile(Local("tampered.exe"), tampered));
  EXPECT_FALSE(VerifySignature(Local("tampered.exe")));

  struct Case {
    const char* name;
    const char* source;
    std::string hash;
    bool passes;
  } cases[] = {
      {"good.exe", kSigned, good, true},
      {"upper.exe", kSigned, "", true},  // filled in below: the hash in upper case
      {"mismatch.exe", kSigned, std::string(64, '0'), false},
      {"unsigned.exe", kUnsigned, Sha256OfFile(kUnsigned), false},
  };
  cases[1].hash = good;
  for (char& c : cases[1].hash) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Copy(c.source, c.name);
    EXPECT_EQ(VerifyDownloadedProgram(path, c.hash, kSigner), c.passes);
    // A program that fails is deleted: nothing can run it afterwards.
    EXPECT_EQ(FileExists(path), c.passes);
  }
  const std::string wrongSigner = Copy(kSigned, "signer.exe");
  EXPECT_FALSE(VerifyDownloadedProgram(wrongSigner, good, "Another Publisher"));
  EXPECT_FALSE(FileExists(wrongSigner));
}

}  // namespace
}  // namespace voru
