// Whole files, atomic replacement, folders and the program's own folder: the one
// implementation that data.dll and the form runtime share.
//
// Paths are GBK on Windows and become UTF-16 through GbkPathToWide (bytes that are not GBK
// are refused, never guessed); elsewhere they are bytes. A relative path given here is taken
// as the operating system takes it (against the working directory); callers that must not
// trust the working directory anchor it first with AnchorPath.
//
// Replacing a file: the bytes go to a new temporary file beside it ("<name>.<process>-<n>.tmp",
// created exclusively so that it never overwrites anything; a name left by an earlier process
// of the same number is skipped), are flushed to the disk, and the temporary file is renamed
// over the target. Any failure leaves the old file as it was and removes the temporary file,
// so a crash never leaves a truncated file. On Windows a file that another program holds open
// cannot be renamed over: that refusal is retried for about one and a half seconds (a reader of
// the settings lets go within milliseconds) before it fails.
//
// Left-over temporary files. A writer that dies between creating its temporary file and the
// rename (a crash, a kill, a power cut) leaves the temporary file behind. The writer holds its
// temporary file from its creation until after the rename, so that anyone can tell a live one
// from a dead one's: on Windows the file stays open with no sharing of writes, and only a file
// nobody has open can be opened for deleting without sharing; elsewhere the writer holds an
// exclusive lock (flock) on it, and a file whose lock can be taken has no live writer.
// RemoveStaleTemporariesBeside removes the dead ones of a folder; the store and the settings writer
// call it for their folder whenever they write there, so crashes never make the folder grow.
//
// Thread-safe. The fault switch and the write counters are for tests and benchmarks; each
// module (program, data.dll) that links this has its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace voru::base {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

enum class ReadStatus { kRead, kMissing, kFailed };

// Reads the whole file into `out`, allocating exactly its size. kMissing when neither the file
// nor its folder exists; kFailed for anything else that is not a plain readable file of at
// most 4 GiB - 1, and for a file whose size changed while it was read.
ReadStatus ReadWholeFile(const std::string& path, std::string& out);

// Replaces the file with `bytes` atomically (see above). False on failure.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Removes the temporary files of replacements in the folder that the file `path` lies in
// (the file itself need not exist) whose writer is gone (see above): plain files named
// "<name>.<digits>-<digits>.tmp" that no live writer holds. Anything else in the folder is
// left alone. Returns how many were removed.
size_t RemoveStaleTemporariesBeside(const std::string& path);
// Whether a file name (without its folder) has the form of a replacement's temporary file.
bool IsTemporaryName(std::string_view name);

// Creates the folder and every missing folder above it; true when it exists afterwards.
// Trailing separators are ignored.
bool CreateFolders(const std::string& folder);
// Creates the folder a file's path lies in (and those above it); true when it exists.
bool CreateFolderOf(const std::string& path);

// A key equal for all spellings of one file's path (absolute, normalised; case-folded on
// Windows). Empty when the path cannot be converted.
std::string CanonicalKey(const std::string& path);

// The full path of the running program's file, and its folder without a trailing separator.
std::string ProgramPath();
std::string ProgramFolder();
// "C:\...", "C:/...", "\\server\..." and "\..." on Windows; "/..." elsewhere.
bool IsAbsolutePath(std::string_view path);
// The path itself when absolute, otherwise ProgramFolder() + separator + path.
std::string AnchorPath(std::string_view path);

// The steps of a replacement, for making one of them fail in tests.
enum class WriteStep { kNone, kCreate, kWrite, kFlush, kRename };
void FailWriteStepForTesting(WriteStep step);

struct WriteCounters {
  uint64_t files = 0;    // completed replacements
  uint64_t bytes = 0;    // bytes of completed replacements
  uint64_t retries = 0;  // renames refused because the target was held open, and retried
};
WriteCounters GetWriteCounters();

}  // namespace voru::base
