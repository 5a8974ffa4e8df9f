// The signed test installer and its throwaway certificate authority, shared by the
// verification tests and the update window's tests: the files sign_installer.sh writes at
// build time, and the authority in the machine's root store for the life of a scope. Test
// thread only.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "runtime/files.h"

namespace voru {

// The test installer as built (unsigned) and as signed at build time by sign_installer.sh.
inline constexpr char kUnsigned[] = "test_installer.exe";
inline constexpr char kSigned[] = "signed\\test_installer_signed.exe";
inline constexpr char kRoot[] = "signed\\test_root.der";
// Why the signed files are missing (openssl or osslsigncode not installed); empty when they
// were made.
inline std::string SigningSkipped() {
  std::string reason;
  ReadWholeFile("signed\\signing_skipped.txt", &reason);
  return reason;
}

// The throwaway authority in the machine's root store for the life of the scope (by default
// the one that signed the test installer; `der` names another authority's certificate). The
// store is closed after each change, which writes it through to where chain engines read it.
class TrustedRoot {
 public:
  explicit TrustedRoot(std::string der = kRoot) : path_(std::move(der)) {
    if (!ReadWholeFile(path_, &der_)) return;
    HCERTSTORE store = OpenRoot();
    if (!store) return;
    added_ = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, Bytes(), Size(),
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
    CertCloseStore(store, 0);
  }
  ~TrustedRoot() {
    if (added_) Remove(path_);
  }
  explicit operator bool() const { return added_; }

  // Takes the authority out of the store, also when an earlier run that ended abruptly left
  // it there.
  static void Remove(const std::string& path = kRoot) {
    std::string der;
    if (!ReadWholeFile(path, &der)) return;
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
  std::string path_;
  std::string der_;
  bool added_ = false;
};

}  // namespace voru
