/*
 * Computes SHA-256 along one of two paths, chosen in the constructor: with own_ set, Sha256Blocks
 * works on state_; otherwise a BCrypt hash object does the work. Add and Hex branch on own_, and
 * both paths share failed_, so a failed step or a finished digest blocks everything after it.
 */
#include "online/sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "online/sha256_blocks.h"

namespace voru {

void Sha256::AlgorithmTraits::Free(Value v) {
  BCryptCloseAlgorithmProvider(v, 0);
}

// hash_ is declared after algorithm_, so it is destroyed first, while its provider is still open.
void Sha256::HashTraits::Free(Value v) {
  BCryptDestroyHash(v);
}

Sha256::Sha256(Engine engine) {
  static const bool processorHashes = ProcessorHasSha256Instructions();
  if (engine == Engine::kFastest && processorHashes) {
    own_ = true;
    static constexpr std::uint32_t kStart[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::copy(std::begin(kStart), std::end(kStart), state_);
    return;
  }
  BCRYPT_ALG_HANDLE opened = nullptr;
  // An early return leaves hash_ empty, which Add reports as false and Hex as an empty string.
  if (BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return;
  algorithm_.reset(opened);
  BCRYPT_HASH_HANDLE created = nullptr;
  if (BCryptCreateHash(algorithm_.get(), &created, nullptr, 0, nullptr, 0, 0) != 0) return;
  hash_.reset(created);
}

bool Sha256::Add(const void* bytes, size_t size) {
  if (own_) {
    if (failed_) return false;
    const auto* at = static_cast<const unsigned char*>(bytes);
    length_ += size;
    // Between calls pending_ holds fewer than 64 bytes. With 40 pending, adding 100 bytes uses 24
    // to fill the block, hashes 64 directly from the input and keeps 12.
    if (pendingSize_ > 0) {
      const size_t taken = std::min(size, sizeof pending_ - pendingSize_);
      std::memcpy(pending_ + pendingSize_, at, taken);
      pendingSize_ += taken;
      at += taken;
      size -= taken;
      if (pendingSize_ < sizeof pending_) return true;
      Sha256Blocks(state_, pending_, 1);
      pendingSize_ = 0;
    }
    Sha256Blocks(state_, at, size / 64);
    at += size / 64 * 64;
    pendingSize_ = size % 64;
    std::memcpy(pending_, at, pendingSize_);
    return true;
  }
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
  if (own_) {
    if (failed_) return {};
    // The padding of the standard: a one bit, zeros, and the length in bits (big-endian) at
    // the end of the last block.
    const std::uint64_t bits = length_ * 8;
    unsigned char tail[128] = {};
    std::memcpy(tail, pending_, pendingSize_);
    tail[pendingSize_] = 0x80;
    // The 0x80 byte and the length take 9 bytes: 55 pending bytes fill one block exactly, 56 need
    // a second.
    const size_t tailSize = pendingSize_ < 56 ? 64 : 128;
    for (int i = 0; i < 8; ++i)
      tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    Sha256Blocks(state_, tail, tailSize / 64);
    // Each word is written most significant byte first, whatever the processor's byte order:
    // 0x6a09e667 becomes 6a 09 e6 67.
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 4; ++j)
        digest[4 * i + j] = static_cast<unsigned char>(state_[i] >> (24 - 8 * j));
  } else if (!hash_ || failed_ || BCryptFinishHash(hash_.get(), digest, sizeof digest, 0) != 0) {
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
