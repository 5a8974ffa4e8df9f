/*
 * Decides whether a file may be accepted, by its digest and by its Authenticode signature.
 * VerifyDownloadedProgram joins the two and removes a file that fails. The digest path reads the
 * file through Sha256OfFile and compares in Sha256Equal. The signature path lives in
 * VerifySignature, which keeps one WinVerifyTrust state open while SignerChainTrusted and
 * SignerName read the signer from it, then closes it. Failures along the way come out as an empty
 * digest or false, so an error counts as a mismatch.
 */
#include "online/verify.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

#include "base/gbk.h"
#include "online/sha256.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/text.h"

namespace voru {
namespace {

constexpr DWORD kHashBlock = 1 << 20;

// Both checks turn the path into a wide one here, so they name the same file; a path that cannot
// be converted fails either check.
bool WidePath(std::string_view path, std::wstring& wide) {
  return base::GbkPathToWide(AnchorPath(path), wide);
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct ChainEngineTraits {
  using Value = HCERTCHAINENGINE;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { CertFreeCertificateChainEngine(v); }
};
struct ChainTraits {
  using Value = PCCERT_CHAIN_CONTEXT;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { CertFreeCertificateChain(v); }
};

// The signer's certificate chain must end in a root the machine trusts. WinVerifyTrust checks
// that on Windows; Wine 8 accepts an untrusted root there, so the chain is built again and its
// policy asked. A chain engine of its own reads the root store as it is now (the process's
// default engine may hold an older copy of it).
bool SignerChainTrusted(HANDLE stateData) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
  CRYPT_PROVIDER_SGNR* signer =
      provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  // Entry 0 of the provider's chain is the signing certificate itself; the certificates that
  // issued it follow.
  if (!signer || signer->csCertChain == 0 || !signer->pasCertChain[0].pCert) return false;
  CERT_CHAIN_ENGINE_CONFIG config{};
  config.cbSize = sizeof config;
  // Declared before the chain, so it is destroyed after it: the chain context is freed while its
  // engine still exists.
  UniqueResource<ChainEngineTraits> engine;
  {
    HCERTCHAINENGINE created = nullptr;
    if (!CertCreateCertificateChainEngine(&config, &created)) return false;
    engine.reset(created);
  }
  CERT_CHAIN_PARA chainPara{};
  chainPara.cbSize = sizeof chainPara;
  // Certificates carried by the signature are offered as an extra source, since an intermediate
  // issuer may be found nowhere else on the machine.
  HCERTSTORE signatureCerts = provider->chStores > 0 ? provider->pahStores[0] : nullptr;
  UniqueResource<ChainTraits> chain;
  {
    PCCERT_CHAIN_CONTEXT built = nullptr;
    if (!CertGetCertificateChain(engine.get(), signer->pasCertChain[0].pCert, nullptr,
                                 signatureCerts, &chainPara, 0, nullptr, &built))
      return false;
    chain.reset(built);
  }
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  // The call's return value only says that the policy could be evaluated; the verdict, such as an
  // untrusted root, is in dwError, so both are needed.
  return CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_BASE, chain.get(), &policy, &status) &&
         status.dwError == 0;
}

// The simple display name of the certificate that signed the file, from the verified state.
std::wstring SignerName(HANDLE stateData) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
  CRYPT_PROVIDER_SGNR* signer =
      provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  if (!signer || signer->csCertChain == 0 || !signer->pasCertChain[0].pCert) return {};
  PCCERT_CONTEXT cert = signer->pasCertChain[0].pCert;
  wchar_t name[256] = {};
  CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
  return name;
}

}  // namespace

std::string Sha256OfFile(std::string_view path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return {};
  // Sharing for reading only makes the open fail while another handle has the file open for
  // writing, and keeps new writers out until the digest is done.
  UniqueFile file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return {};
  Sha256 hash;
  std::vector<unsigned char> block(kHashBlock);
  for (;;) {
    DWORD read = 0;
    // A read error gives up the whole digest, so the hash of a partly read file is never returned.
    // A successful read of 0 bytes marks the end.
    if (!ReadFile(file.get(), block.data(), kHashBlock, &read, nullptr)) return {};
    if (read == 0) break;
    if (!hash.Add(block.data(), read)) return {};
  }
  return hash.Hex();
}

std::string Sha256OfText(std::string_view bytes) {
  Sha256 hash;
  return hash.Add(bytes.data(), bytes.size()) ? hash.Hex() : std::string();
}

bool Sha256Equal(std::string_view actualHex, std::string_view sha256Hex) {
  // A failed Sha256OfFile returns an empty string, which must not equal an empty expected digest.
  // Equal sizes also keep the index below within both texts.
  bool same = !actualHex.empty() && actualHex.size() == sha256Hex.size();
  for (size_t i = 0; same && i < actualHex.size(); ++i)
    same = Lower(actualHex[i]) == Lower(sha256Hex[i]);
  return same;
}

bool Sha256Matches(std::string_view path, std::string_view sha256Hex) {
  return Sha256Equal(Sha256OfFile(path), sha256Hex);
}

bool VerifySignature(std::string_view path, std::string_view signer) {
  std::wstring wide;
  if (!WidePath(path, wide)) return false;
  WINTRUST_FILE_INFO fileInfo{};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = wide.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  // This action leaves the state open in hWVTStateData for the two helpers to read.
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // The chain is examined only after WinVerifyTrust has accepted the file, and the name is
  // compared only once the chain is trusted. With an empty `signer`, any trusted signer passes.
  bool trusted = verdict == ERROR_SUCCESS && SignerChainTrusted(data.hWVTStateData);
  if (trusted && !signer.empty()) trusted = SignerName(data.hWVTStateData) == Widen(signer);
  // The state is released whatever the verdict, and only after SignerName has read it; the second
  // call uses the same `data` because that holds the handle.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return trusted;
}

bool VerifyDownloadedProgram(std::string_view path, std::string_view sha256Hex,
                             std::string_view signer) {
  // The digest comes first: on a mismatch the signature is not examined and the file goes straight
  // to deletion. An empty `sha256Hex` leaves the decision to the signature alone.
  const bool good =
      (sha256Hex.empty() || Sha256Matches(path, sha256Hex)) && VerifySignature(path, signer);
  if (!good) DeleteFileAt(path);
  return good;
}

}  // namespace voru
