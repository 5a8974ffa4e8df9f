#include "online/unzip_archive.h"

#include <windows.h>

#include <minizip/unzip.h>
// iowin32.h stands on ioapi.h, which the header above brings in.
#include <minizip/iowin32.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "online/entry_name.h"
#include "runtime/files.h"
#include "runtime/handles.h"

namespace voru {
namespace {

constexpr std::uint32_t kUtf8NameFlag = 1u << 11;
constexpr unsigned kBlock = 8192;
constexpr std::size_t kNameBuffer = kEntryNameLimit * 3 / 2 + 1;

// The archive, closed on every way out.
class Archive {
 public:
  explicit Archive(const std::wstring& path) {
    zlib_filefunc64_def functions;
    fill_win32_filefunc64W(&functions);
    file_ = unzOpen2_64(path.c_str(), &functions);
  }
  ~Archive() {
    if (file_) unzClose(file_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  unzFile get() const { return file_; }

 private:
  unzFile file_ = nullptr;
};

// The current entry's data, opened for reading and closed (with its CRC check) once.
class EntryReader {
 public:
  explicit EntryReader(unzFile archive) : archive_(archive) {
    open_ = unzOpenCurrentFile(archive) == UNZ_OK;
  }
  ~EntryReader() { Close(); }
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;
  bool IsOpen() const { return open_; }
  // minizip checks the CRC here, once the whole entry has been read.
  bool Close() {
    if (!open_) return true;
    open_ = false;
    return unzCloseCurrentFile(archive_) == UNZ_OK;
  }

 private:
  unzFile archive_;
  bool open_ = false;
};

// The entry's name as GBK: UTF-8 names (flag bit 11) converted; none when GBK cannot hold it.
std::optional<std::string> EntryNameAsGbk(const std::string& raw, std::uint32_t flag) {
  if (!(flag & kUtf8NameFlag)) return raw;
  if (raw.empty()) return raw;
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, raw.data(),
                                         static_cast<int>(raw.size()), nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, raw.data(), static_cast<int>(raw.size()),
                      wide.data(), length);
  BOOL lossy = FALSE;
  const int bytes =
      WideCharToMultiByte(base::kGbkCodePage, 0, wide.data(), length, nullptr, 0, nullptr, &lossy);
  if (bytes <= 0 || lossy) return std::nullopt;
  std::string gbk(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(base::kGbkCodePage, 0, wide.data(), length, gbk.data(), bytes, nullptr,
                      nullptr);
  return gbk;
}

class Unpacker {
 public:
  Unpacker(unzFile archive, std::string target, const UnzipLimits& limits)
      : archive_(archive), target_(std::move(target)), limits_(limits) {}

  int Run() {
    if (!CreateFolder(target_)) return kUnzipCreateFailed;
    int step = unzGoToFirstFile(archive_);
    while (step == UNZ_OK) {
      if (const int result = UnpackCurrent(); result != kUnzipDone) return result;
      step = unzGoToNextFile(archive_);
    }
    return step == UNZ_END_OF_LIST_OF_FILE ? kUnzipDone : kUnzipBadArchive;
  }

 private:
  int UnpackCurrent() {
    // One read of the description: a name longer than the buffer is refused by the name rule
    // anyway (even in UTF-8, which takes at most 3 bytes where GBK takes 2).
    unz_file_info64 info{};
    char buffer[kNameBuffer];
    if (unzGetCurrentFileInfo64(archive_, &info, buffer, kNameBuffer, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
      return kUnzipBadArchive;
    const std::string raw(buffer, std::min<std::size_t>(info.size_filename, kNameBuffer));
    EntryReader reader(archive_);
    if (!reader.IsOpen()) return kUnzipBadArchive;
    const std::optional<std::string> name = EntryNameAsGbk(raw, info.flag);
    const bool fits = info.size_filename <= kNameBuffer;
    const std::optional<EntryPath> entry = name && fits ? CheckEntryName(*name) : std::nullopt;
    if (!entry) return kUnzipDone;  // skipped: the rest still unpacks
    const std::string folder = entry->isFolder ? entry->path : entry->folder;
    if (!folder.empty() && !CreateFolder(target_ + "\\" + folder)) return kUnzipCreateFailed;
    if (entry->isFolder) return kUnzipDone;
    // A declared size beyond what is left of the limit stops before anything is written.
    if (info.uncompressed_size > limits_.totalBytes - unpacked_) return kUnzipReadFailed;
    std::wstring path;
    if (!base::GbkPathToWide(target_ + "\\" + entry->path, path)) return kUnzipCreateFailed;
    // Nothing at its place (a fresh folder, the usual case): the entry is written there, and a
    // failure removes only what it wrote.
    if (const int direct = CopyEntry(reader, path, info.uncompressed_size, CREATE_NEW);
        direct != kUnzipCreateFailed) {
      if (direct != kUnzipDone) DeleteFileW(path.c_str());
      return direct;
    }
    // Something is there (an older file, or a folder of that name): the entry goes to a new
    // file beside its place and replaces the older file only once it is whole, so a failure (a
    // full disk, a damaged entry) leaves it as it was.
    const size_t slash = path.find_last_of(L"\\/");
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(path.substr(0, slash).c_str(), L"unz", 0, temporary) == 0) {
      return kUnzipCreateFailed;
    }
    int result = CopyEntry(reader, temporary, info.uncompressed_size, TRUNCATE_EXISTING);
    // Refused at its place (a folder of that name): the output cannot be created there.
    if (result == kUnzipDone &&
        !MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      result = kUnzipCreateFailed;
    }
    if (result != kUnzipDone) DeleteFileW(temporary);
    return result;
  }

  // Copies the current entry into the file at `path`, opened with `disposition`; nothing of
  // the entry is read when the file cannot be opened (kUnzipCreateFailed).
  int CopyEntry(EntryReader& reader, const std::wstring& path, std::uint64_t declared,
                DWORD disposition) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return kUnzipCreateFailed;
    std::vector<char> buffer(kBlock);
    std::uint64_t copied = 0;
    for (;;) {
      const int read = unzReadCurrentFile(archive_, buffer.data(), kBlock);
      if (read < 0) return kUnzipReadFailed;
      if (read == 0) break;
      copied += static_cast<unsigned>(read);
      if (copied > declared) return kUnzipReadFailed;
      DWORD written = 0;
      if (!WriteFile(file.get(), buffer.data(), static_cast<DWORD>(read), &written, nullptr) ||
          written != static_cast<DWORD>(read))
        return kUnzipWriteFailed;
    }
    if (copied != declared || !reader.Close()) return kUnzipReadFailed;
    if (!CloseHandle(file.release())) return kUnzipWriteFailed;
    unpacked_ += copied;
    return kUnzipDone;
  }

  unzFile archive_;
  std::string target_;
  UnzipLimits limits_;
  std::uint64_t unpacked_ = 0;
};

}  // namespace

int UnzipArchive(std::string_view archive, std::string_view target, const UnzipLimits& limits) {
  std::wstring path;
  if (!base::GbkPathToWide(AnchorPath(archive), path)) return kUnzipBadArchive;
  Archive zip(path);
  if (!zip.get()) return kUnzipBadArchive;
  return Unpacker(zip.get(), AnchorPath(target), limits).Run();
}

}  // namespace voru
