// Checks of a downloaded program before anything runs it: its SHA-256 against the published
// one, and its Authenticode signature against the machine's trusted roots.
//
// The signature check asks WinVerifyTrust (generic verify action, no UI, no revocation
// check) and closes its state afterwards; an optional signer name must equal the simple
// display name of the signing certificate. Used by the update window and the downloader
// program (its hash alone where the program's own preset data vouches for the file).
// Blocking file work: call from a worker, or on the UI thread only for small files.
#pragma once

#include <string>
#include <string_view>

namespace voru {

// Lower-case hex SHA-256 of the file, read in blocks; empty when it cannot be read.
std::string Sha256OfFile(std::string_view path);

// Lower-case hex SHA-256 of bytes in memory; empty when it cannot be computed.
std::string Sha256OfText(std::string_view bytes);
// True when the file's SHA-256 is the given hex (compared without case).
bool Sha256Matches(std::string_view path, std::string_view sha256Hex);
// True when two hex digests are the same, compared without case; never when the first is empty.
bool Sha256Equal(std::string_view actualHex, std::string_view sha256Hex);

// True when the file carries a valid signature that chains to a trusted root and, when
// `signer` is not empty, was made by that signer.
bool VerifySignature(std::string_view path, std::string_view signer = {});

// Both checks: the hash (skipped when `sha256Hex` is empty; compared without case) and the
// signature. A file that fails is deleted, so that nothing can run it afterwards.
bool VerifyDownloadedProgram(std::string_view path, std::string_view sha256Hex,
                             std::string_view signer = {});

}  // namespace voru
