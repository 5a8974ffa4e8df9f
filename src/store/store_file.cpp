#include "store/store_file.h"

#include <algorithm>
#include <atomic>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#endif

namespace voru::store {
namespace {

std::atomic<WriteStep> failingStep{WriteStep::kNone};
std::atomic<uint64_t> filesWritten{0};
std::atomic<uint64_t> bytesWritten{0};
std::atomic<uint64_t> temporaryCounter{0};

bool Fails(WriteStep step) {
  return failingStep.load() == step;
}

void CountWrite(size_t bytes) {
  filesWritten.fetch_add(1);
  bytesWritten.fetch_add(bytes);
}

std::string TemporaryName(const std::string& path, unsigned long processId) {
  return path + "." + std::to_string(processId) + "-" + std::to_string(++temporaryCounter) + ".tmp";
}

#ifdef _WIN32

constexpr UINT kGbkCodePage = 936;

bool ToWide(const std::string& gbk, std::wstring& wide) {
  if (gbk.empty() || gbk.size() > 0x7FFFFFFF) return false;
  const int n = MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(),
                                    static_cast<int>(gbk.size()), nullptr, 0);
  if (n <= 0) return false;
  wide.assign(n, L'\0');
  MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()),
                      wide.data(), n);
  return wide.find(L'\0') == std::wstring::npos;
}

class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE h) : h_(h) {}
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Close(); }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  bool Close() {
    const bool ok = !valid() || CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD done = 0;
    if (!WriteFile(file, bytes.data(), chunk, &done, nullptr) || done == 0) return false;
    bytes.remove_prefix(done);
  }
  return true;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::shared_ptr<const std::string>& out) {
  std::wstring wide;
  if (!ToWide(path, wide)) return ReadStatus::kFailed;
  ScopedHandle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::kMissing
                                                                          : ReadStatus::kFailed;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > 0xFFFFFFFFll) {
    return ReadStatus::kFailed;
  }
  auto bytes = std::make_shared<std::string>(static_cast<size_t>(size.QuadPart), '\0');
  size_t filled = 0;
  while (filled < bytes->size()) {
    DWORD done = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes->size() - filled, 1u << 30));
    if (!ReadFile(file.get(), bytes->data() + filled, chunk, &done, nullptr)) {
      return ReadStatus::kFailed;
    }
    if (done == 0) break;
    filled += done;
  }
  if (filled != bytes->size()) return ReadStatus::kFailed;  // shrank while being read
  out = std::move(bytes);
  return ReadStatus::kRead;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::wstring target;
  if (!ToWide(path, target)) return false;
  std::wstring temporary;
  if (!ToWide(TemporaryName(path, GetCurrentProcessId()), temporary)) return false;
  ScopedHandle file(Fails(WriteStep::kCreate)
                        ? INVALID_HANDLE_VALUE
                        : CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  bool ok = !Fails(WriteStep::kWrite) && WriteAll(file.get(), bytes);
  ok = ok && !Fails(WriteStep::kFlush) && FlushFileBuffers(file.get());
  ok = file.Close() && ok;
  ok = ok && !Fails(WriteStep::kRename) &&
       MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  CountWrite(bytes.size());
  return true;
}

std::string CanonicalKey(const std::string& path) {
  std::wstring wide;
  if (!ToWide(path, wide)) return {};
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (written == 0 || written >= n) return {};
  full.resize(written);
  // NTFS names compare without case; fold the way the system does.
  std::wstring folded(full.size(), L'\0');
  if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, full.data(), static_cast<int>(full.size()),
                   folded.data(), static_cast<int>(folded.size())) == 0) {
    return {};
  }
  full = std::move(folded);
  return std::string(reinterpret_cast<const char*>(full.data()), full.size() * sizeof(wchar_t));
}

#else  // POSIX

class ScopedFd {
 public:
  explicit ScopedFd(int fd) : fd_(fd) {}
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  ~ScopedFd() { Close(); }
  bool valid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  bool Close() {
    const bool ok = fd_ < 0 || ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

// Makes the rename itself durable; a failure here cannot undo the rename, so it is not fatal.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  ScopedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::shared_ptr<const std::string>& out) {
  if (path.empty() || path.find('\0') != std::string::npos) return ReadStatus::kFailed;
  ScopedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0xFFFFFFFFll) {
    return ReadStatus::kFailed;
  }
  auto bytes = std::make_shared<std::string>(static_cast<size_t>(info.st_size), '\0');
  size_t filled = 0;
  while (filled < bytes->size()) {
    const ssize_t done = ::read(file.get(), bytes->data() + filled, bytes->size() - filled);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return ReadStatus::kFailed;
    if (done == 0) break;
    filled += static_cast<size_t>(done);
  }
  if (filled != bytes->size()) return ReadStatus::kFailed;  // shrank while being read
  out = std::move(bytes);
  return ReadStatus::kRead;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  const std::string temporary = TemporaryName(path, static_cast<unsigned long>(::getpid()));
  ScopedFd file(Fails(WriteStep::kCreate)
                    ? -1
                    : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!file.valid()) return false;
  bool ok = !Fails(WriteStep::kWrite) && WriteAll(file.get(), bytes);
  ok = ok && !Fails(WriteStep::kFlush) && ::fsync(file.get()) == 0;
  ok = file.Close() && ok;
  ok = ok && !Fails(WriteStep::kRename) && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolderOf(path);
  CountWrite(bytes.size());
  return true;
}

std::string CanonicalKey(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  std::error_code error;
  const auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
  if (error) return std::filesystem::absolute(path, error).lexically_normal().string();
  return canonical.string();
}

#endif

void FailWriteStepForTesting(WriteStep step) {
  failingStep.store(step);
}

WriteCounters GetWriteCounters() {
  return {filesWritten.load(), bytesWritten.load()};
}

}  // namespace voru::store
