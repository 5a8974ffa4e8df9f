// Downloads one file to disk on a worker thread, with resumption, progress and cancelling.
//
// The bytes go to `path + ".part"`; only a complete transfer renames that file over `path`
// (replacing it), so the final file never holds a partial or refused answer. The local path
// must lie inside the program's "temp\" folder; anything else ends with kDownloadLocalFile and
// requests nothing. A resume offset that is not the size of the ".part" file starts from 0.
// A resumed download needs a 206 answer whose Content-Range starts at the offset; a 200
// answer restarts the file from 0. A non-2xx final status, a Content-Encoding other than
// identity, or a length beyond `maxBytes` is refused (a refused answer leaves no ".part"
// behind unless one was there to resume); a transfer that ends short of its Content-Length
// keeps its ".part" for a later resume; a write to the ".part" that fails (a full disk)
// removes it. Without a Content-Length a normal close means complete.
//
// The routines run on the worker: received and progress after each block, completion exactly
// once with the result code, after the rename. The job belongs to the worker; the handle only
// shares it to cancel. Cancel may be called from any thread, also after the end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace voru {

enum DownloadResult : int {
  kDownloadDone = 0,
  kDownloadCancelled = 250,
  kDownloadRefused = 251,     // status, Content-Range, encoding or size not acceptable
  kDownloadReadFailed = 252,  // a read failed or the body ended short
  kDownloadLocalFile = 253,   // the local file: outside temp\, not opened, written or renamed
  kDownloadNoAnswer = 254,    // the address, connection or request failed
  kDownloadNoSession = 255,   // the Internet handle could not be opened
};

inline constexpr uint64_t kDefaultDownloadLimit = uint64_t{512} << 20;  // 512 MiB

struct DownloadProgress {
  uint64_t total = 0;        // Content-Length + offset; the offset alone without a length
  uint64_t received = 0;     // including the offset
  uint64_t elapsedMs = 10;   // since the transfer started; 10 when 0
  uint64_t receivedNow = 0;  // in this run
};

struct DownloadRequest {
  std::string url;
  std::string path;  // GBK; relative paths anchored to the program's folder
  uint64_t resumeOffset = 0;
  uint64_t maxBytes = kDefaultDownloadLimit;
  std::function<void(const DownloadProgress&)> progress;  // may be empty
  std::function<void(int result)> completion;             // may be empty
  // Each block right after it was written, with its place in the file (a resumed transfer's
  // first block is at the resume offset; a restart begins at 0 again); may be empty.
  std::function<void(uint64_t offset, const char* bytes, size_t size)> received;
};

struct DownloadJob;

class DownloadHandle {
 public:
  DownloadHandle() = default;
  explicit DownloadHandle(std::shared_ptr<DownloadJob> job) : job_(std::move(job)) {}
  // Ends the transfer as soon as possible; the completion then reports kDownloadCancelled
  // (unless the transfer had already ended). Nothing is renamed after a cancel.
  void Cancel();
  explicit operator bool() const { return job_ != nullptr; }

 private:
  std::shared_ptr<DownloadJob> job_;
};

// Starts the worker with StartWorkerThread and returns at once.
DownloadHandle StartDownload(DownloadRequest request);

// The whole percent of received in total, computed in 64 bits; nothing when total is 0.
std::optional<int> WholePercent(uint64_t received, uint64_t total);

// The ".part" file of a download path.
std::string PartialPath(const std::string& path);

}  // namespace voru
