#include "online/download.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/files.h"
#include "base/gbk.h"
#include "online/http_headers.h"
#include "online/internet_request.h"
#include "online/url.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/ui_queue.h"

namespace voru {

// Shared by the worker (which owns the transfer) and the handle (which may cancel it).
struct DownloadJob {
  DownloadRequest request;
  std::atomic<bool> cancelled{false};
  // The session handle while the transfer runs. Cancel closes it (which ends its connection
  // and request too and aborts a blocking call on them); the worker then must not close them
  // again, since a closed handle's value may already name another one.
  std::mutex mutex;
  HINTERNET session = nullptr;
  bool sessionClosed = false;

  void Cancel() {
    std::lock_guard lock(mutex);
    // Set under the same lock that Run holds to test it and publish the session: either Run sees
    // the flag, or Cancel finds the session to close.
    cancelled = true;
    if (session && !sessionClosed) {
      InternetCloseHandle(session);
      sessionClosed = true;
    }
  }
};

namespace {

constexpr char kAgent[] =
    "Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)";
// Blocks of 64 KiB: each read is a call through WinINet, whose cost dominates at small sizes.
constexpr DWORD kBlock = 65536;

bool InsideTempFolder(const std::string& anchored) {
  const std::string temp = base::CanonicalKey(ProgramFolder() + "\\temp\\");
  const std::string key = base::CanonicalKey(anchored);
  return !temp.empty() && key.size() > temp.size() && key.compare(0, temp.size(), temp) == 0;
}

std::optional<uint64_t> FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// A resumed answer must continue exactly at the offset: "bytes <offset>-...".
bool ResumedAtOffset(HINTERNET request, uint64_t offset) {
  const auto range = HeaderValue(request, HTTP_QUERY_CONTENT_RANGE);
  return range && RangeStartsAt(*range, offset);
}

class Transfer {
 public:
  explicit Transfer(DownloadJob& job) : job_(job), request_(job.request) {}
  ~Transfer() {
    // This body runs before exchange_ is destroyed. Clearing job_.session under the lock keeps a
    // later Cancel from closing a handle that exchange_ is about to close.
    std::lock_guard lock(job_.mutex);
    if (job_.sessionClosed) {
      exchange_.request.release();
      exchange_.connection.release();
      exchange_.session.release();
    }
    job_.session = nullptr;
  }

  int Run() {
    const std::string path = AnchorPath(request_.path);
    if (!InsideTempFolder(path) || !base::GbkPathToWide(path, finalPath_))
      return kDownloadLocalFile;
    partPath_ = finalPath_ + L".part";
    const auto url = SplitUrl(request_.url);
    if (!url) return kDownloadNoAnswer;
    uint64_t offset = request_.resumeOffset;
    if (offset > 0 && FileSize(partPath_) != offset) offset = 0;

    std::string headers = "Accept: */*\r\nAccept-Language: zh-cn\r\n";
    if (offset > 0) headers += "Range:bytes=" + std::to_string(offset) + "-\r\n";
    ExchangeSetup setup;
    setup.agent = kAgent;
    setup.preconfigured = true;
    setup.headers = headers;
    setup.flags = INTERNET_FLAG_PRAGMA_NOCACHE;
    exchange_.session = OpenSession(setup);
    if (!exchange_.session) return kDownloadNoSession;
    {
      std::lock_guard lock(job_.mutex);
      if (job_.cancelled) return kDownloadCancelled;
      job_.session = exchange_.session.get();
    }
    const bool sent = SendRequest(exchange_.session.get(), *url, setup, exchange_);
    if (job_.cancelled) return kDownloadCancelled;
    if (!sent) return kDownloadNoAnswer;

    HINTERNET answer = exchange_.request.get();
    const int status = StatusCode(answer);
    if (status == 206 && offset > 0) {
      if (!ResumedAtOffset(answer, offset)) return kDownloadRefused;
    } else if (status == 200) {
      offset = 0;  // the server sent the whole file: start it again
    } else {
      return kDownloadRefused;
    }
    if (!IdentityEncoding(answer)) return kDownloadRefused;
    const auto length = ContentLength(answer);
    if (length && (*length > request_.maxBytes || offset > request_.maxBytes - *length))
      return kDownloadRefused;
    return Receive(answer, offset, length);
  }

 private:
  int Receive(HINTERNET answer, uint64_t offset, std::optional<uint64_t> length) {
    UniqueFile file(CreateFileW(partPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                offset > 0 ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file) return kDownloadLocalFile;
    if (offset > 0 && !SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_END))
      return kDownloadLocalFile;

    DownloadProgress progress;
    progress.total = length.value_or(0) + offset;
    progress.received = offset;
    const ULONGLONG start = GetTickCount64();
    std::vector<char> buffer(kBlock);
    char* block = buffer.data();
    for (;;) {
      DWORD read = 0;
      const BOOL ok = InternetReadFile(answer, block, kBlock, &read);
      if (job_.cancelled) return kDownloadCancelled;
      if (!ok) return kDownloadReadFailed;
      if (read == 0) break;
      if (progress.received + read > request_.maxBytes) {
        file.reset();
        DeleteFileW(partPath_.c_str());
        return kDownloadRefused;  // an endless body stops at the limit
      }
      DWORD written = 0;
      if (!WriteFile(file.get(), block, read, &written, nullptr) || written != read) {
        // A full disk or a folder that refuses writes: a partial file would only hold the
        // space, and its end is not known to be whole.
        file.reset();
        DeleteFileW(partPath_.c_str());
        return kDownloadLocalFile;
      }
      if (request_.received) request_.received(progress.received, block, read);
      progress.received += read;
      progress.receivedNow += read;
      const ULONGLONG elapsed = GetTickCount64() - start;
      progress.elapsedMs = elapsed == 0 ? 10 : elapsed;
      if (request_.progress) request_.progress(progress);
      if (length && progress.received == progress.total) break;
    }
    file.reset();
    if (job_.cancelled) return kDownloadCancelled;
    if (length && progress.received != progress.total) return kDownloadReadFailed;
    if (!MoveFileExW(partPath_.c_str(), finalPath_.c_str(), MOVEFILE_REPLACE_EXISTING))
      return kDownloadLocalFile;
    return kDownloadDone;
  }

  DownloadJob& job_;
  const DownloadRequest& request_;
  InternetExchange exchange_;
  std::wstring finalPath_, partPath_;
};

void DownloadWorker(uintptr_t parameter) {
  std::unique_ptr<std::shared_ptr<DownloadJob>> owned(
      reinterpret_cast<std::shared_ptr<DownloadJob>*>(parameter));
  DownloadJob& job = **owned;
  int result;
  {
    // Scoped so that the handles are released before the completion callback runs, which happens
    // on this worker thread.
    Transfer transfer(job);
    result = transfer.Run();
  }
  if (job.request.completion) job.request.completion(result);
}

}  // namespace

void DownloadHandle::Cancel() {
  if (job_) job_->Cancel();
}

DownloadHandle StartDownload(DownloadRequest request) {
  auto job = std::make_shared<DownloadJob>();
  job->request = std::move(request);
  // The worker takes this copy over and frees it; it keeps the job alive even if the handle is
  // dropped. If no thread starts, it is deleted here and the completion runs on the caller's
  // thread before this function returns.
  auto* parameter = new std::shared_ptr<DownloadJob>(job);
  if (!StartWorkerThread(&DownloadWorker, reinterpret_cast<uintptr_t>(parameter))) {
    delete parameter;
    if (job->request.completion) job->request.completion(kDownloadNoSession);
  }
  return DownloadHandle(job);
}

std::optional<int> WholePercent(uint64_t received, uint64_t total) {
  if (total == 0) return std::nullopt;
  if (received >= total) return 100;
  // received * 100 would overflow only for totals beyond 2^64 / 100 bytes.
  if (total > UINT64_MAX / 100) return static_cast<int>(received / (total / 100));
  // Rounds down: 999 of 1000 gives 99.
  return static_cast<int>(received * 100 / total);
}

std::string PartialPath(const std::string& path) {
  // The same suffix that Run appends to the wide path; the two have to change together.
  return path + ".part";
}

}  // namespace voru
