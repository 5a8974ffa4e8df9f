// The only place the store meets the operating system: reading a whole file, replacing a file
// atomically, and naming a file the same way however its path was spelled. Windows paths are
// GBK and become UTF-16 with code page 936 for the wide calls; elsewhere paths are bytes.
// Thread-safe; the fault switch and the write counters are for tests and benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace voru::store {

enum class ReadStatus { kRead, kMissing, kFailed };

// Reads the whole file into `out` (allocating exactly its size). kMissing when neither the file
// nor its folder exists; kFailed for anything else that is not a plain readable file.
ReadStatus ReadWholeFile(const std::string& path, std::shared_ptr<const std::string>& out);

// Writes `bytes` to a new temporary file beside `path`, flushes it to the disk and renames it
// over `path`. On failure the old file is untouched and the temporary file is gone.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// A key equal for all spellings of one file's path (absolute, normalised; case-folded on
// Windows). Empty when the path cannot be converted.
std::string CanonicalKey(const std::string& path);

// The steps of a replacement, for making one of them fail in tests.
enum class WriteStep { kNone, kCreate, kWrite, kFlush, kRename };
void FailWriteStepForTesting(WriteStep step);

struct WriteCounters {
  uint64_t files = 0;  // completed replacements
  uint64_t bytes = 0;  // bytes of completed replacements
};
WriteCounters GetWriteCounters();

}  // namespace voru::store
