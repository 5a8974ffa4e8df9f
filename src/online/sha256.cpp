#include "online/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

namespace voru {

void Sha256::AlgorithmTraits::Free(Value v) {
  BCryptCloseAlgorithmProvider(v, 0);
}

void Sha256::HashTraits::Free(Value v) {
  BCryptDestroyHash(v);
}

Sha256::Sha256() {
  BCRYPT_ALG_HANDLE opened = nullptr;
  if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return;
  algorithm_.reset(opened);
  BCRYPT_HASH_HANDLE created = nullptr;
  if (BCryptCreateHash(algorithm_.get(), &created, nullptr, 0, nullptr, 0, 0) != 0) return;
  hash_.reset(created);
}

bool Sha256::Add(const void* bytes, size_t size) {
  if (!hash_ || failed_) return false;
  // BCryptHashData takes at most 4 GiB - 1 at once.
  const auto* at = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    const ULONG piece = static_cast<ULONG>(std::min<size_t>(size, 1u << 30));
    if (BCryptHashData(hash_.get(), const_cast<PUCHAR>(at), piece, 0) != 0) {
      failed_ = true;
      return false;
    }
    at += piece;
    size -= piece;
  }
  return true;
}

std::string Sha256::Hex() {
  unsigned char digest[32];
  if (!hash_ || failed_ || BCryptFinishHash(hash_.get(), digest, sizeof digest, 0) != 0) {
    failed_ = true;
    return {};
  }
  failed_ = true;  // a finished hash takes nothing more
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace voru
