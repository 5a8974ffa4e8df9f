#include "base/files.h"

#include <algorithm>
#include <atomic>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "base/gbk.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#endif

namespace voru::base {
namespace {

std::atomic<WriteStep> failingStep{WriteStep::kNone};
std::atomic<uint64_t> filesWritten{0};
std::atomic<uint64_t> bytesWritten{0};
std::atomic<uint64_t> renamesRetried{0};
std::atomic<uint64_t> temporaryCounter{0};

constexpr uint64_t kLargestFile = 0xFFFFFFFFull;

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

// A temporary name taken already (a left-over of an earlier process of the same number, or
// one being removed this instant) is skipped for the next; a few tries settle that.
constexpr int kTemporaryNameTries = 16;

// "<name>.<digits>-<digits>.tmp" with a name of at least one character, in either width.
template <class Char>
bool HasTemporaryForm(std::basic_string_view<Char> name) {
  constexpr Char kSuffix[] = {'.', 't', 'm', 'p'};
  if (name.size() < 4 ||
      !std::equal(std::begin(kSuffix), std::end(kSuffix), name.end() - 4, name.end())) {
    return false;
  }
  name.remove_suffix(4);
  const auto digitsBefore = [&name](Char stop) {
    size_t n = 0;
    while (n < name.size() && name[name.size() - 1 - n] >= '0' &&
           name[name.size() - 1 - n] <= '9') {
      ++n;
    }
    if (n == 0 || n == name.size() || name[name.size() - 1 - n] != stop) return false;
    name.remove_suffix(n + 1);
    return true;
  };
  return digitsBefore('-') && digitsBefore('.') && !name.empty();
}

#ifdef _WIN32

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

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool CreateFoldersWide(const std::wstring& full) {
  if (full.empty()) return false;
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t slash = full.find_last_of(L"\\/");
  // Stop at a drive ("C:\") or a share's root ("\\server\").
  if (slash != std::wstring::npos && slash > 0 && full[slash - 1] != L':' &&
      !IsSeparator(full[slash - 1])) {
    if (!CreateFoldersWide(full.substr(0, slash))) return false;
  }
  return CreateDirectoryW(full.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// A file that another program holds open (a second instance reading the settings, a virus
// scanner, an editor) cannot be replaced until it lets go, which is usually a matter of
// milliseconds: the rename is tried again for about one and a half seconds before the write
// counts as failed.
constexpr int kRenameRetries = 10;
constexpr DWORD kLongestRenamePause = 500;  // ms

bool RenameOver(const std::wstring& from, const std::wstring& to) {
  DWORD pause = 2;
  for (int retry = 0;; ++retry) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    const DWORD error = GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                      error == ERROR_LOCK_VIOLATION;
    if (!held || retry == kRenameRetries) return false;
    renamesRetried.fetch_add(1);
    Sleep(pause);
    pause = std::min(2 * pause, kLongestRenamePause);
  }
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  return path;
}

std::wstring ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

// Creates a new temporary file for `path`, open for writing. Others may read it and rename
// it (the rename over the target goes through its name while it is open) but not write it, so
// that RemoveStaleTemporariesBeside, which asks for sole use, cannot take it while it is open.
HANDLE CreateTemporary(const std::string& path, std::wstring& temporary) {
  if (Fails(WriteStep::kCreate)) return INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    if (!GbkPathToWide(TemporaryName(path, GetCurrentProcessId()), temporary)) break;
    const HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    // Taken (a left-over, or one being deleted this instant): try the next name.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
        error != ERROR_ACCESS_DENIED) {
      break;
    }
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  std::wstring wide;
  if (!GbkPathToWide(path, wide)) return ReadStatus::kFailed;
  ScopedHandle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ReadStatus::kMissing
                                                                          : ReadStatus::kFailed;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<uint64_t>(size.QuadPart) > kLargestFile) {
    return ReadStatus::kFailed;
  }
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    DWORD done = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - filled, 1u << 30));
    if (!ReadFile(file.get(), bytes.data() + filled, chunk, &done, nullptr)) {
      return ReadStatus::kFailed;
    }
    if (done == 0) break;
    filled += done;
  }
  if (filled != bytes.size()) return ReadStatus::kFailed;  // shrank while being read
  out = std::move(bytes);
  return ReadStatus::kRead;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::wstring target;
  if (!GbkPathToWide(path, target)) return false;
  std::wstring temporary;
  ScopedHandle file(CreateTemporary(path, temporary));
  if (!file.valid()) return false;
  bool ok = !Fails(WriteStep::kWrite) && WriteAll(file.get(), bytes);
  ok = ok && !Fails(WriteStep::kFlush) && FlushFileBuffers(file.get());
  // Renamed while still open, so that it is never without its writer under its temporary name.
  ok = ok && !Fails(WriteStep::kRename) && RenameOver(temporary, target);
  file.Close();
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  CountWrite(bytes.size());
  return true;
}

size_t RemoveStaleTemporariesBeside(const std::string& path) {
  std::wstring wide;
  if (!GbkPathToWide(path, wide)) return 0;
  const size_t slash = wide.find_last_of(L"\\/");
  const std::wstring folder =
      slash == std::wstring::npos ? std::wstring() : wide.substr(0, slash + 1);
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        HasTemporaryForm(std::wstring_view(found.cFileName))) {
      names.emplace_back(found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  size_t removed = 0;
  for (const std::wstring& name : names) {
    // Sole use is refused while its writer has it open; granted, the file goes when closed.
    const HANDLE file =
        CreateFileW((folder + name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    CloseHandle(file);
    ++removed;
  }
  return removed;
}

bool CreateFolders(const std::string& folder) {
  std::wstring wide;
  return GbkPathToWide(folder, wide) && CreateFoldersWide(WithoutTrailingSeparators(wide));
}

bool CreateFolderOf(const std::string& path) {
  std::wstring wide;
  if (!GbkPathToWide(path, wide)) return false;
  // The folder is found in UTF-16, where a separator is never half of another character.
  const size_t slash = wide.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return true;  // the working directory
  const std::wstring folder = WithoutTrailingSeparators(wide.substr(0, slash + 1));
  if (folder.empty() || folder.back() == L':') return true;  // the root of a drive
  return CreateFoldersWide(folder);
}

std::string CanonicalKey(const std::string& path) {
  std::wstring wide;
  if (!GbkPathToWide(path, wide)) return {};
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
  return std::string(reinterpret_cast<const char*>(folded.data()), folded.size() * sizeof(wchar_t));
}

std::string ProgramPath() {
  return WideToGbk(ModulePath());
}

std::string ProgramFolder() {
  const std::wstring path = ModulePath();
  const size_t slash = path.find_last_of(L"\\/");
  return WideToGbk(slash == std::wstring::npos ? path : path.substr(0, slash));
}

bool IsAbsolutePath(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    return true;
  }
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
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
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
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

bool Usable(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

// Makes the rename itself durable; a failure here cannot undo the rename, so it is not fatal.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  ScopedFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool LockFile(int fd, int how) {
  for (;;) {
    if (::flock(fd, how) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Creates a new temporary file for `path` and takes its exclusive lock, which the writer holds
// until after the rename: RemoveStaleTemporariesBeside removes only files whose lock it can
// take. Between the creation and the lock a sweeper may just have removed the new file; the
// name is checked again once the lock is held, and a lost one is given up for the next.
int CreateTemporary(const std::string& path, std::string& temporary) {
  if (Fails(WriteStep::kCreate)) return -1;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    temporary = TemporaryName(path, static_cast<unsigned long>(::getpid()));
    ScopedFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!file.valid()) {
      if (errno == EEXIST) continue;  // a left-over of an earlier process of the same number
      return -1;
    }
    struct stat held {
    }, named{};
    if (!LockFile(file.get(), LOCK_EX) || ::fstat(file.get(), &held) != 0) {
      ::unlink(temporary.c_str());
      return -1;
    }
    if (::lstat(temporary.c_str(), &named) == 0 && SameFile(held, named)) {
      return file.Release();
    }
  }
  return -1;
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  if (!Usable(path)) return ReadStatus::kFailed;
  ScopedFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uint64_t>(info.st_size) > kLargestFile) {
    return ReadStatus::kFailed;
  }
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t done = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return ReadStatus::kFailed;
    if (done == 0) break;
    filled += static_cast<size_t>(done);
  }
  if (filled != bytes.size()) return ReadStatus::kFailed;  // shrank while being read
  out = std::move(bytes);
  return ReadStatus::kRead;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  if (!Usable(path)) return false;
  std::string temporary;
  ScopedFd file(CreateTemporary(path, temporary));
  if (!file.valid()) return false;
  bool ok = !Fails(WriteStep::kWrite) && WriteAll(file.get(), bytes);
  ok = ok && !Fails(WriteStep::kFlush) && ::fsync(file.get()) == 0;
  // Renamed while the lock is held, so that it is never without its writer under its
  // temporary name.
  ok = ok && !Fails(WriteStep::kRename) && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  ok = file.Close() && ok;
  if (!ok) return false;
  SyncFolderOf(path);
  CountWrite(bytes.size());
  return true;
}

size_t RemoveStaleTemporariesBeside(const std::string& path) {
  if (!Usable(path)) return 0;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (HasTemporaryForm(std::string_view(entry->d_name))) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  size_t removed = 0;
  for (const std::string& name : names) {
    const std::string full = folder + name;
    ScopedFd file(::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held {
    }, named{};
    // A live writer holds the lock; taken here, the name is checked to be that very file still
    // (its writer may have renamed it away just before).
    if (!file.valid() || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        !LockFile(file.get(), LOCK_EX | LOCK_NB) || ::lstat(full.c_str(), &named) != 0 ||
        !SameFile(held, named)) {
      continue;
    }
    if (::unlink(full.c_str()) == 0) ++removed;
  }
  return removed;
}

bool CreateFolders(const std::string& folder) {
  if (!Usable(folder)) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

bool CreateFolderOf(const std::string& path) {
  if (!Usable(path)) return false;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;  // the working or root folder
  return CreateFolders(path.substr(0, slash));
}

std::string CanonicalKey(const std::string& path) {
  if (!Usable(path)) return {};
  std::error_code error;
  const auto canonical = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
  if (error) return std::filesystem::absolute(path, error).lexically_normal().string();
  return canonical.string();
}

std::string ProgramPath() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.string();
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool IsAbsolutePath(std::string_view path) {
  return !path.empty() && path[0] == '/';
}

#endif

std::string AnchorPath(std::string_view path) {
  if (IsAbsolutePath(path)) return std::string(path);
  return ProgramFolder() + kPathSeparator + std::string(path);
}

bool IsTemporaryName(std::string_view name) {
  return HasTemporaryForm(name);
}

void FailWriteStepForTesting(WriteStep step) {
  failingStep.store(step);
}

WriteCounters GetWriteCounters() {
  return {filesWritten.load(), bytesWritten.load(), renamesRetried.load()};
}

}  // namespace voru::base
