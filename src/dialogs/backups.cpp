#include "dialogs/backups.h"

#include <windows.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
// iowin32.h stands on ioapi.h, which the headers above bring in.
#include <minizip/iowin32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "online/entry_name.h"
#include "online/unzip_archive.h"
#include "panel/organizer.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"

namespace voru {
namespace {

constexpr char kHeaderName[] = "classification.dat";
constexpr char kSettingsName[] = "config.ini";
constexpr char kManifestName[] = "backup.ini";
constexpr char kProgramMark[] = "voru";
constexpr char kStagingName[] = "restoring";
constexpr char kReplacedName[] = "replaced";
constexpr char kJournalName[] = "restore.journal";
constexpr std::size_t kDailyKept = 14;
constexpr int kChangeBackupDays = 30;
constexpr std::size_t kManifestLimit = 4096;
constexpr unsigned kBlock = 16384;

struct ReasonName {
  BackupReason reason;
  const char* word;
  const char* text;
};
constexpr ReasonName kReasons[] = {
    {BackupReason::kDaily, "daily", "每日备份"},
    {BackupReason::kDeleteCategory, "delete", "删除分类前"},
    {BackupReason::kPreset, "preset", "开启预设前"},
    {BackupReason::kRestore, "restore", "恢复前"},
    {BackupReason::kManual, "manual", "手动备份"},
};

std::mutex& Lock() {
  static auto* lock = new std::mutex;  // lives as long as the process
  return *lock;
}

std::optional<BackupTime>& TestClock() {
  static std::optional<BackupTime> now;
  return now;
}
std::atomic<int> stopAfterRenames{0};

BackupTime Now() {
  if (TestClock()) return *TestClock();
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// Seconds since 1601 of a local time, for the age of a backup.
std::int64_t Seconds(const BackupTime& t) {
  SYSTEMTIME s{};
  s.wYear = static_cast<WORD>(t.year);
  s.wMonth = static_cast<WORD>(t.month);
  s.wDay = static_cast<WORD>(t.day);
  s.wHour = static_cast<WORD>(t.hour);
  s.wMinute = static_cast<WORD>(t.minute);
  s.wSecond = static_cast<WORD>(t.second);
  FILETIME f{};
  if (!SystemTimeToFileTime(&s, &f)) return 0;
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000000ull);
}

bool Before(const BackupTime& a, const BackupTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

std::string FileNameFor(const BackupTime& t, BackupReason reason, int n) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string name = std::string(stamp) + "-" + ReasonWord(reason);
  if (n > 1) name += "-" + std::to_string(n);
  return name + ".zip";
}

bool Digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

struct ParsedName {
  BackupTime time;
  BackupReason reason;
};
// "YYYYMMDD-HHMMSS-word[-n].zip", with a real date and time.
std::optional<ParsedName> ParseName(std::string_view name) {
  if (name.size() < 21 || !name.ends_with(".zip")) return std::nullopt;
  name.remove_suffix(4);
  if (!Digits(name.substr(0, 8)) || name[8] != '-' || !Digits(name.substr(9, 6)) || name[15] != '-')
    return std::nullopt;
  std::string_view rest = name.substr(16);
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    const std::string_view n = rest.substr(dash + 1);
    if (!Digits(n) || n.size() > 4 || n[0] == '0') return std::nullopt;
    rest = rest.substr(0, dash);
  }
  ParsedName parsed{
      {Number(name.substr(0, 4)), Number(name.substr(4, 2)), Number(name.substr(6, 2)),
       Number(name.substr(9, 2)), Number(name.substr(11, 2)), Number(name.substr(13, 2))},
      BackupReason::kManual};
  const BackupTime& t = parsed.time;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59 || Seconds(t) == 0)
    return std::nullopt;
  for (const ReasonName& r : kReasons)
    if (rest == r.word) {
      parsed.reason = r.reason;
      return parsed;
    }
  return std::nullopt;
}

// A list text that names a file right inside the data folder (and none of the program's own).
bool IsPlainFileName(std::string_view name) {
  const std::optional<EntryPath> entry = CheckEntryName(name);
  if (!entry || entry->isFolder || !entry->folder.empty() || entry->path != name) return false;
  const std::string lower = AsciiLower(name);
  return lower != kHeaderName && lower != kSettingsName && lower != kManifestName &&
         lower != "backup";
}

std::string DataPath(std::string_view name) {
  return AnchorPath(std::string("data\\") + std::string(name));
}

// A rename within the data folder's volume. A file another program holds open for a moment
// (a scanner, a second reader of the settings) refuses it: that is tried again for about one
// and a half seconds.
bool MoveOver(const std::string& from, const std::string& to) {
  const std::wstring source = Widen(from), target = Widen(to);
  DWORD pause = 2;
  for (int retry = 0;; ++retry) {
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || retry == 10)
      return false;
    Sleep(pause);
    pause = std::min<DWORD>(2 * pause, 500);
  }
}

// Names of the files in a folder that end in an extension (".zip"), in any case. The search's
// own pattern may also match a longer extension through a short name, so the name is checked.
std::vector<std::string> FilesIn(const std::string& folder, const char* extension) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((Widen(folder) + L"\\*" + Widen(extension)).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Narrow(data.cFileName);
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        AsciiLower(name).ends_with(extension))
      names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

// A store file that opens through data.dll as an item list (an empty one included).
bool OpensAsList(const std::string& path) {
  StoreHandle items = StoreHandle::Open(path);
  return items && (items.Count() == 0 || items.PageType(1) < 0);
}

// --- writing ---

struct ArchiveFile {
  std::string name;
  std::string bytes;
};

struct Snapshot {
  std::vector<ArchiveFile> files;
  int categories = 0;
  int items = 0;
  bool damaged = false;
};

// What data\ holds now; nothing when there is no header store, when a file cannot be read, or
// when the header store does not open and `takeDamaged` is false.
std::optional<Snapshot> TakeSnapshot(bool takeDamaged) {
  WriteHeldStoreChanges();  // what the store still holds in memory belongs in the backup
  if (!FileExists(DataPath(kHeaderName))) return std::nullopt;
  Snapshot snapshot;
  std::vector<std::string> names{kHeaderName};
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    if (header) {
      snapshot.categories = header.Count();
      std::set<std::string> seen;
      for (int c = 1; c <= snapshot.categories; ++c) {
        if (header.PageType(c) != 0) continue;
        const std::string list = header.ListText(c);
        if (!IsPlainFileName(list) || !seen.insert(AsciiLower(list)).second ||
            !FileExists(DataPath(list)))
          continue;
        StoreHandle items = StoreHandle::Open("data\\" + list);
        snapshot.items += items.Count();
        names.push_back(list);
      }
      // The lists no category names (a deleted category's, a preset's that is off) are kept
      // too, when they open as lists: a preset turned on again replaces its file.
      for (const std::string& name : FilesIn(AnchorPath("data"), ".dat")) {
        if (!IsPlainFileName(name) || seen.contains(AsciiLower(name))) continue;
        if (OpensAsList(DataPath(name))) names.push_back(name);
      }
    } else {
      if (!takeDamaged) return std::nullopt;
      snapshot.damaged = true;
      for (const std::string& name : FilesIn(AnchorPath("data"), ".dat"))
        if (IsPlainFileName(name)) names.push_back(name);
    }
  }
  if (FileExists(DataPath(kSettingsName))) names.push_back(kSettingsName);
  for (const std::string& name : names) {
    ArchiveFile file{name, {}};
    if (!ReadWholeFile(DataPath(name), &file.bytes)) return std::nullopt;
    snapshot.files.push_back(std::move(file));
  }
  return snapshot;
}

std::string Manifest(BackupReason reason, const BackupTime& time, const Snapshot& s) {
  return std::string("[Backup]\r\nProgram=") + kProgramMark + "\r\nReason=" + ReasonWord(reason) +
         "\r\nTime=" + BackupTimeText(time) +
         "\r\nCategories=" + std::to_string(s.damaged ? -1 : s.categories) +
         "\r\nItems=" + std::to_string(s.damaged ? -1 : s.items) + "\r\n";
}

bool WriteZip(const std::wstring& path, const std::vector<ArchiveFile>& files,
              const BackupTime& time) {
  zlib_filefunc64_def functions;
  fill_win32_filefunc64W(&functions);
  zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  if (!zip) return false;
  bool ok = true;
  for (const ArchiveFile& f : files) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = static_cast<uInt>(time.year);
    info.tmz_date.tm_mon = static_cast<uInt>(time.month - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(time.day);
    info.tmz_date.tm_hour = static_cast<uInt>(time.hour);
    info.tmz_date.tm_min = static_cast<uInt>(time.minute);
    info.tmz_date.tm_sec = static_cast<uInt>(time.second);
    ok = ok && zipOpenNewFileInZip64(zip, f.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, 6, f.bytes.size() >= 0xFFFFFFFFull) == ZIP_OK;
    std::string_view rest = f.bytes;
    while (ok && !rest.empty()) {
      const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(rest.size(), 1u << 24));
      ok = zipWriteInFileInZip(zip, rest.data(), chunk) == ZIP_OK;
      rest.remove_prefix(chunk);
    }
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool FlushToDisk(const std::wstring& path) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && FlushFileBuffers(file.get());
}

std::atomic<unsigned> temporaryCounter{0};

std::optional<std::string> WriteBackupLocked(BackupReason reason) {
  const std::optional<Snapshot> snapshot = TakeSnapshot(reason == BackupReason::kRestore);
  if (!snapshot) return std::nullopt;
  const std::string folder = BackupFolder();
  if (!CreateFolder(folder)) return std::nullopt;
  const BackupTime time = Now();
  std::vector<ArchiveFile> files = snapshot->files;
  files.push_back({kManifestName, Manifest(reason, time, *snapshot)});
  int n = 1;
  std::string name = FileNameFor(time, reason, n);
  while (FileExists(folder + "\\" + name)) name = FileNameFor(time, reason, ++n);
  const std::wstring target = Widen(folder + "\\" + name);
  const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(++temporaryCounter) + L".tmp";
  // The archive reaches its name only complete and on the disk.
  const bool written = WriteZip(temporary, files, time) && FlushToDisk(temporary) &&
                       MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!written) {
    DeleteFileW(temporary.c_str());
    return std::nullopt;
  }
  return name;
}

struct NamedBackup {
  std::string fileName;
  ParsedName parsed;
};
std::vector<NamedBackup> NamedBackups() {
  std::vector<NamedBackup> all;
  for (const std::string& name : FilesIn(BackupFolder(), ".zip"))
    if (std::optional<ParsedName> parsed = ParseName(name)) all.push_back({name, *parsed});
  std::sort(all.begin(), all.end(), [](const NamedBackup& a, const NamedBackup& b) {
    if (a.parsed.time == b.parsed.time) return a.fileName > b.fileName;
    return Before(b.parsed.time, a.parsed.time);
  });
  return all;
}

void PruneLocked() {
  const std::string folder = BackupFolder();
  for (const std::string& name : FilesIn(folder, ".tmp")) DeleteFileAt(folder + "\\" + name);
  const std::int64_t now = Seconds(Now());
  std::size_t dailies = 0;
  for (const NamedBackup& b : NamedBackups()) {
    const bool keep = b.parsed.reason == BackupReason::kDaily
                          ? ++dailies <= kDailyKept
                          : now - Seconds(b.parsed.time) <= kChangeBackupDays * 86400ll;
    if (!keep) DeleteFileAt(folder + "\\" + b.fileName);
  }
}

// --- reading ---

class ZipReader {
 public:
  explicit ZipReader(const std::wstring& path) {
    zlib_filefunc64_def functions;
    fill_win32_filefunc64W(&functions);
    file_ = unzOpen2_64(path.c_str(), &functions);
  }
  ~ZipReader() {
    if (file_) unzClose(file_);
  }
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;
  unzFile get() const { return file_; }

 private:
  unzFile file_ = nullptr;
};

std::string ManifestValue(const std::string& manifest, std::string_view key) {
  const std::string prefix = std::string(key) + "=";
  std::size_t at = 0;
  while (at < manifest.size()) {
    std::size_t end = manifest.find('\n', at);
    if (end == std::string::npos) end = manifest.size();
    std::string line = manifest.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(prefix)) return line.substr(prefix.size());
    at = end + 1;
  }
  return {};
}

// Reads every entry through (minizip checks each CRC when the entry closes); false at the
// first that does not read back. The manifest's bytes come out.
bool ReadEntries(unzFile zip, bool* hasHeader, std::string* manifest) {
  std::vector<char> buffer(kBlock);
  int step = unzGoToFirstFile(zip);
  while (step == UNZ_OK) {
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    const std::string entry(name, std::min<std::size_t>(info.size_filename, sizeof name));
    const bool isManifest = entry == kManifestName;
    if (entry == kHeaderName) *hasHeader = true;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    std::uint64_t read = 0;
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer.data(), kBlock)) > 0) {
      read += static_cast<unsigned>(got);
      if (isManifest && manifest->size() < kManifestLimit)
        manifest->append(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(got),
                                                              kManifestLimit - manifest->size()));
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK || got < 0 || read != info.uncompressed_size)
      return false;
    step = unzGoToNextFile(zip);
  }
  return step == UNZ_END_OF_LIST_OF_FILE;
}

int ManifestNumber(const std::string& manifest, std::string_view key) {
  const std::string value = ManifestValue(manifest, key);
  return Digits(value) && value.size() <= 9 ? Number(value) : -1;
}

// --- restoring ---

struct Journal {
  std::vector<std::string> incoming;  // from the staging folder into data\ (at its top)
  std::vector<std::string> outgoing;  // from data\ into the replaced folder
};

std::string StagingFolder() {
  return BackupFolder() + "\\" + kStagingName;
}
std::string ReplacedFolder() {
  return BackupFolder() + "\\" + kReplacedName;
}
std::string JournalPath() {
  return BackupFolder() + "\\" + kJournalName;
}

std::string JournalText(const Journal& j) {
  std::string text;
  for (const std::string& name : j.incoming) text += "new " + name + "\r\n";
  for (const std::string& name : j.outgoing) text += "old " + name + "\r\n";
  return text;
}

bool AllowedInSwap(const std::string& name) {
  return name == kHeaderName || name == kSettingsName || IsPlainFileName(name);
}

std::optional<Journal> ParseJournal(const std::string& text) {
  Journal j;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string name = line.size() > 4 ? line.substr(4) : std::string();
    if (!AllowedInSwap(name)) return std::nullopt;
    if (line.starts_with("new "))
      j.incoming.push_back(name);
    else if (line.starts_with("old "))
      j.outgoing.push_back(name);
    else
      return std::nullopt;
  }
  return j;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  const std::string lower = AsciiLower(name);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return AsciiLower(n) == lower; });
}
void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (!Contains(names, name)) names.push_back(name);
}

// A rename of the swap; false also when a test stops the swap there, as a crash would.
bool SwapRename(const std::string& from, const std::string& to, int* renames) {
  if (!MoveOver(from, to)) return false;
  const int stop = stopAfterRenames.load();
  return !(stop > 0 && ++*renames >= stop);
}

// Moves the old files out and the new ones in. Each step looks at what is where, so running
// it again after an interruption finishes the same swap: a name that is still in the staging
// folder has not come in yet, so what data\ holds under it is the old file.
bool RollForward(const Journal& j, int* renames) {
  const std::string staging = StagingFolder(), replaced = ReplacedFolder();
  if (!CreateFolder(replaced)) return false;
  for (const std::string& name : j.outgoing) {
    const bool stillOld = !Contains(j.incoming, name) || FileExists(staging + "\\" + name);
    if (stillOld && FileExists(DataPath(name)) &&
        !SwapRename(DataPath(name), replaced + "\\" + name, renames))
      return false;
  }
  for (const std::string& name : j.incoming)
    if (FileExists(staging + "\\" + name) &&
        !SwapRename(staging + "\\" + name, DataPath(name), renames))
      return false;
  return true;
}

// Undoes a swap that failed part way (not one a crash stopped: that one is finished).
bool RollBack(const Journal& j) {
  const std::string staging = StagingFolder(), replaced = ReplacedFolder();
  bool ok = true;
  for (const std::string& name : j.incoming)
    if (!FileExists(staging + "\\" + name) && FileExists(DataPath(name)))
      ok = MoveOver(DataPath(name), staging + "\\" + name) && ok;
  for (const std::string& name : j.outgoing)
    if (FileExists(replaced + "\\" + name))
      ok = MoveOver(replaced + "\\" + name, DataPath(name)) && ok;
  return ok;
}

void ClearRestoreFolders() {
  DeleteFolder(StagingFolder());
  DeleteFolder(ReplacedFolder());
}

// The lists a header store names, by plain file names; nothing when it does not open, or when
// it names a list that is not a plain file name and `strict`.
std::optional<std::vector<std::string>> NamedLists(const std::string& headerPath, bool strict) {
  StoreHandle header = StoreHandle::Open(headerPath);
  if (!header) return std::nullopt;
  const int count = header.Count();
  if (count > 0 && header.PageType(1) < 0) return std::nullopt;  // a list in the header's place
  std::vector<std::string> lists;
  for (int c = 1; c <= count; ++c) {
    if (header.PageType(c) != 0) continue;
    const std::string list = header.ListText(c);
    if (!IsPlainFileName(list)) {
      if (strict) return std::nullopt;
      continue;
    }
    AddOnce(lists, list);
  }
  return lists;
}

// The files of the unpacked backup that come into data\, once each opens through the store as
// what the header makes of it; nothing when one does not.
std::optional<std::vector<std::string>> CheckStaged(const std::string& staging) {
  const std::string header = staging + "\\" + kHeaderName;
  if (!FileExists(header)) return std::nullopt;
  const std::optional<std::vector<std::string>> lists = NamedLists(header, true);
  if (!lists) return std::nullopt;
  std::vector<std::string> incoming{kHeaderName};
  for (const std::string& list : *lists) {
    const std::string path = staging + "\\" + list;
    if (!FileExists(path)) continue;  // a category without items has no list file yet
    if (!OpensAsList(path)) return std::nullopt;
    AddOnce(incoming, list);
  }
  // The lists no category names come back as well, when they too open as lists.
  for (const std::string& name : FilesIn(staging, ".dat")) {
    if (!IsPlainFileName(name) || Contains(incoming, name)) continue;
    if (!OpensAsList(staging + "\\" + name)) return std::nullopt;
    incoming.push_back(name);
  }
  if (FileExists(staging + "\\" + kSettingsName)) incoming.push_back(kSettingsName);
  return incoming;
}

// What leaves data\: the files the new set replaces, and the lists of the current header (and
// any file under a name the new header uses, which would otherwise pass for its list).
std::vector<std::string> Outgoing(const std::string& staging,
                                  const std::vector<std::string>& incoming) {
  std::vector<std::string> outgoing;
  for (const std::string& name : incoming)
    if (FileExists(DataPath(name))) AddOnce(outgoing, name);
  if (const auto current = NamedLists(AnchorPath(kHeaderStore), false))
    for (const std::string& list : *current)
      if (FileExists(DataPath(list))) AddOnce(outgoing, list);
  if (const auto restored = NamedLists(staging + "\\" + kHeaderName, true))
    for (const std::string& list : *restored)
      if (FileExists(DataPath(list))) AddOnce(outgoing, list);
  return outgoing;
}

std::string RestoreLocked(const std::string& fileName) {
  const BackupInfo info = ReadBackupInfo(fileName);
  if (!info.usable) return "这个备份已损坏或不是本程序的备份，不能恢复。";
  const std::string staging = StagingFolder();
  ClearRestoreFolders();
  if (UnzipArchive(BackupFolder() + "\\" + fileName, staging) != kUnzipDone) {
    ClearRestoreFolders();
    return "这个备份无法解开，数据没有改动。";
  }
  const std::optional<std::vector<std::string>> incoming = CheckStaged(staging);
  if (!incoming) {
    ClearRestoreFolders();
    return "这个备份中的数据文件已损坏，数据没有改动。";
  }
  // No load of the panel keeps a list open while its file is replaced.
  ReleaseShownCategories();
  if (!WriteBackupLocked(BackupReason::kRestore) && FileExists(DataPath(kHeaderName))) {
    ClearRestoreFolders();
    ShowReloadedCategories();
    return "无法备份当前的数据，数据没有改动。";
  }
  Journal journal{*incoming, Outgoing(staging, *incoming)};
  const std::string hwnd = IniRead(config::kConfigFile, "Windows", "Hwnd");
  if (!WriteWholeFile(JournalPath(), JournalText(journal))) {
    ClearRestoreFolders();
    ShowReloadedCategories();
    return "无法开始替换数据文件，数据没有改动。";
  }
  int renames = 0;
  if (!RollForward(journal, &renames)) {
    if (stopAfterRenames.load() > 0) return "stopped";  // a test's crash: the journal stays
    const bool undone = RollBack(journal);
    if (undone) {
      DeleteFileAt(JournalPath());
      ClearRestoreFolders();
    }
    ShowReloadedCategories();
    return undone ? "无法替换数据文件，数据没有改动。"
                  : "数据文件暂时无法替换，恢复将在下次启动时完成。";
  }
  DeleteFileAt(JournalPath());
  ClearRestoreFolders();
  if (!hwnd.empty()) IniWrite(config::kConfigFile, "Windows", "Hwnd", hwnd);
  ShowReloadedCategories();
  PruneLocked();
  return {};
}

void DailyBackupWorker(uintptr_t) {
  WriteDailyBackupIfDue();
}

}  // namespace

std::string BackupFolder() {
  return AnchorPath("data\\backup");
}

std::string BackupTimeText(const BackupTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string ReasonText(BackupReason reason) {
  for (const ReasonName& r : kReasons)
    if (r.reason == reason) return r.text;
  return {};
}

std::string ReasonWord(BackupReason reason) {
  for (const ReasonName& r : kReasons)
    if (r.reason == reason) return r.word;
  return {};
}

std::optional<std::string> WriteBackup(BackupReason reason) {
  std::lock_guard lock(Lock());
  std::optional<std::string> name = WriteBackupLocked(reason);
  if (name) PruneLocked();
  return name;
}

bool WriteDailyBackupIfDue() {
  std::lock_guard lock(Lock());
  const BackupTime now = Now();
  for (const NamedBackup& b : NamedBackups()) {
    const BackupTime& t = b.parsed.time;
    if (b.parsed.reason == BackupReason::kDaily && t.year == now.year && t.month == now.month &&
        t.day == now.day)
      return false;
  }
  if (!WriteBackupLocked(BackupReason::kDaily)) return false;
  PruneLocked();
  return true;
}

void StartDailyBackup() {
  StartWorkerThread(&DailyBackupWorker, 0);
}

void PruneBackups() {
  std::lock_guard lock(Lock());
  PruneLocked();
}

BackupInfo ReadBackupInfo(const std::string& fileName) {
  BackupInfo info;
  info.fileName = fileName;
  const std::wstring path = Widen(BackupFolder() + "\\" + fileName);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    info.size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  if (const std::optional<ParsedName> parsed = ParseName(fileName)) {
    info.named = true;
    info.time = parsed->time;
    info.reason = parsed->reason;
  }
  ZipReader zip(path);
  if (!zip.get()) return info;
  bool hasHeader = false;
  std::string manifest;
  if (!ReadEntries(zip.get(), &hasHeader, &manifest)) return info;
  info.categories = ManifestNumber(manifest, "Categories");
  info.items = ManifestNumber(manifest, "Items");
  info.usable = info.named && hasHeader && ManifestValue(manifest, "Program") == kProgramMark &&
                info.categories >= 0 && info.items >= 0;
  if (!info.usable) info.categories = info.items = 0;
  return info;
}

std::vector<BackupInfo> ListBackups() {
  std::vector<BackupInfo> all;
  std::vector<std::string> others;
  for (const NamedBackup& b : NamedBackups()) all.push_back(ReadBackupInfo(b.fileName));
  for (const std::string& name : FilesIn(BackupFolder(), ".zip"))
    if (!ParseName(name)) others.push_back(name);
  std::sort(others.begin(), others.end());
  for (const std::string& name : others) all.push_back(ReadBackupInfo(name));
  return all;
}

std::string RestoreBackup(const std::string& fileName) {
  std::lock_guard lock(Lock());
  return RestoreLocked(fileName);
}

bool FinishInterruptedRestore() {
  std::lock_guard lock(Lock());
  std::string text;
  if (!ReadWholeFile(JournalPath(), &text)) {
    if (FolderExists(StagingFolder()) || FolderExists(ReplacedFolder())) ClearRestoreFolders();
    return true;
  }
  const std::optional<Journal> journal = ParseJournal(text);
  int renames = 0;
  if (!journal || !RollForward(*journal, &renames)) return false;
  DeleteFileAt(JournalPath());
  ClearRestoreFolders();
  return true;
}

void SetBackupClockForTesting(std::optional<BackupTime> now) {
  TestClock() = now;
}

void StopSwapAfterRenameForTesting(int renames) {
  stopAfterRenames = renames;
}

}  // namespace voru
