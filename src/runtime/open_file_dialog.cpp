#include "runtime/open_file_dialog.h"

#include <commdlg.h>

#include <cstdio>
#include <set>

#include "base/gbk.h"
#include "runtime/text.h"

namespace voru {
namespace {

// A path buffer as long as the longest path the system names.
constexpr DWORD kPathCharacters = 32768;

OpenFileChooser& ReplacedChooser() {
  static OpenFileChooser chooser;
  return chooser;
}

// Owners with a chooser open right now.
std::set<HWND>& BusyOwners() {
  static std::set<HWND> owners;
  return owners;
}

// "desc|pattern|desc|pattern" split after widening; a description without its pattern is
// dropped.
std::vector<std::pair<std::wstring, std::wstring>> SplitFilter(const std::wstring& filter) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = filter.find(L'|', start);
    parts.push_back(filter.substr(start, bar == std::wstring::npos ? bar : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (!parts[i + 1].empty()) pairs.emplace_back(parts[i], parts[i + 1]);
  }
  return pairs;
}

// The wide path as GBK when the GBK text names exactly the same file.
bool NarrowExactly(const std::wstring& wide, std::string& gbk) {
  gbk = Narrow(wide);
  std::wstring back;
  return base::GbkPathToWide(gbk, back) && back == wide;
}

// Restores the process's current folder when it goes out of scope: some choosers change it
// although they are asked not to.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() {
    std::wstring folder(kPathCharacters, L'\0');
    const DWORD length = GetCurrentDirectoryW(kPathCharacters, folder.data());
    if (length > 0 && length < kPathCharacters) folder_.assign(folder.data(), length);
  }
  ~CurrentFolderKeeper() {
    if (!folder_.empty()) SetCurrentDirectoryW(folder_.c_str());
  }
  CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
  CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

 private:
  std::wstring folder_;
};

}  // namespace

void SetOpenFileChooser(OpenFileChooser chooser) {
  ReplacedChooser() = std::move(chooser);
}

OpenFileAnswer ShowSystemOpenFileDialog(const OpenFileRequest& request) {
  // The filter as the dialog takes it: pairs of NUL-terminated texts, ended by an empty one.
  std::wstring filter;
  for (const auto& [description, pattern] : request.filters) {
    filter += description;
    filter += L'\0';
    filter += pattern;
    filter += L'\0';
  }
  filter += L'\0';
  std::wstring file(kPathCharacters, L'\0');

  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = request.owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = kPathCharacters;
  dialog.lpstrInitialDir = request.folder.empty() ? nullptr : request.folder.c_str();
  dialog.lpstrTitle = request.title.c_str();
  dialog.Flags =
      OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

  OpenFileAnswer answer;
  if (GetOpenFileNameW(&dialog)) {
    answer.outcome = OpenFileAnswer::Outcome::chosen;
    answer.path = file.c_str();
    return answer;
  }
  answer.error = CommDlgExtendedError();
  answer.outcome =
      answer.error == 0 ? OpenFileAnswer::Outcome::cancelled : OpenFileAnswer::Outcome::failed;
  return answer;
}

std::string ChooseFileToOpen(HWND owner, const std::string& folder, const std::string& title,
                             const std::string& filter, std::string* problem) {
  if (problem) problem->clear();
  if (BusyOwners().count(owner)) return {};

  OpenFileRequest request;
  request.owner = owner;
  request.folder = Widen(folder);
  request.title = Widen(title.empty() ? std::string("打开文件") : title);
  request.filters = SplitFilter(Widen(filter.empty() ? std::string("所有文件(*.*)|*.*") : filter));

  OpenFileAnswer answer;
  {
    BusyOwners().insert(owner);
    CurrentFolderKeeper keeper;
    // A copy: the chooser may replace itself while it runs.
    const OpenFileChooser chooser = ReplacedChooser();
    answer = chooser ? chooser(request) : ShowSystemOpenFileDialog(request);
    BusyOwners().erase(owner);
  }
  // The window that asked may have closed while the dialog was open.
  if (owner && !IsWindow(owner)) return {};

  if (answer.outcome == OpenFileAnswer::Outcome::failed) {
    if (problem) {
      char text[96];
      std::snprintf(text, sizeof(text), "无法打开选择文件的窗口 (错误 0x%X)。", answer.error);
      *problem = text;
    }
    return {};
  }
  if (answer.outcome != OpenFileAnswer::Outcome::chosen || answer.path.empty()) return {};

  std::string path;
  if (NarrowExactly(answer.path, path)) return path;
  // A name GBK cannot hold: the short form, where the volume keeps one, is plain ASCII.
  std::wstring shortPath(kPathCharacters, L'\0');
  const DWORD length = GetShortPathNameW(answer.path.c_str(), shortPath.data(), kPathCharacters);
  if (length > 0 && length < kPathCharacters) {
    shortPath.resize(length);
    if (NarrowExactly(shortPath, path)) return path;
  }
  if (problem) *problem = "所选文件的路径含有本程序无法保存的字符，请换一个文件名或位置。";
  return {};
}

}  // namespace voru
