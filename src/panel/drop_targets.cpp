#include "panel/drop_targets.h"

#include <shellapi.h>

#include "runtime/text.h"

namespace voru {
namespace {

// The GBK text when it names exactly `name` again; empty when GBK cannot hold a character.
std::string ExactGbk(const std::wstring& name) {
  std::string gbk = Narrow(name);
  // A character that GBK replaced comes back different, and the text would then name another file.
  return Widen(gbk) == name ? gbk : std::string();
}

// The name as GBK, or its short path when GBK cannot hold it; empty when neither works.
std::string GbkName(const std::wstring& name) {
  if (std::string gbk = ExactGbk(name); !gbk.empty()) return gbk;
  const DWORD size = GetShortPathNameW(name.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring shortName(size, L'\0');
  const DWORD written = GetShortPathNameW(name.c_str(), shortName.data(), size);
  // The first call counts the terminator, the second does not: an 11-character short path gives
  // size 12 and written 11. A result of 12 or more means the path grew between the calls.
  if (written == 0 || written >= size) return {};
  shortName.resize(written);
  return ExactGbk(shortName);
}

}  // namespace

bool RegisterDropTarget(Form& form, DropCallback callback) {
  if (!form.IsLoaded()) return false;
  form.onFilesDropped = [callback = std::move(callback)](Form&, HDROP drop) {
    const std::string paths = DroppedPaths(drop);
    DragFinish(drop);
    // The callback may take long (it lets messages run) and may even end the registration;
    // Form runs a copy of this handler, so the callback lives on meanwhile.
    if (callback) callback(paths);
  };
  DragAcceptFiles(form.Hwnd(), TRUE);
  return true;
}

void UnregisterDropTarget(Form& form) {
  if (!form.onFilesDropped) return;
  form.onFilesDropped = nullptr;
  if (form.IsLoaded()) DragAcceptFiles(form.Hwnd(), FALSE);
}

std::string DroppedPaths(HDROP drop) {
  std::string paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    if (length == 0) continue;
    std::wstring name(length + 1, L'\0');
    if (DragQueryFileW(drop, i, name.data(), length + 1) == 0) continue;
    name.resize(length);
    const std::string gbk = GbkName(name);
    if (gbk.empty()) continue;
    if (!paths.empty()) paths += "\r\n";
    paths += gbk;
  }
  return paths;
}

std::vector<std::string> SplitDroppedPaths(std::string_view paths) {
  std::vector<std::string> parts;
  while (!paths.empty()) {
    const size_t end = paths.find("\r\n");
    const std::string_view part = paths.substr(0, end);
    if (!part.empty()) parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    paths.remove_prefix(end + 2);
  }
  return parts;
}

}  // namespace voru
