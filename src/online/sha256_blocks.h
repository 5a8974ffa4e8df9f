// The SHA-256 compression function on the processor's SHA extensions (x86-64 SHA-NI, with
// SSSE3 and SSE4.1 for the byte order), which hashes several times faster than the system's
// provider does under Wine. Sha256 uses it where the processor has the extensions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace voru {

// True when this processor has every instruction Sha256Blocks uses.
bool ProcessorHasSha256Instructions();

// Runs the compression over `count` blocks of 64 bytes each, updating the eight words of
// `state` (in the order of the standard: a, b, c, ..., h). Only where
// ProcessorHasSha256Instructions() holds.
void Sha256Blocks(std::uint32_t state[8], const unsigned char* blocks, size_t count);

}  // namespace voru
