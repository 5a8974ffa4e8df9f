#include "dialogs/presets.h"

#include "data/item_lists.h"
#include "data/item_store.h"
#include "dialogs/backups.h"
#include "dialogs/categories.h"
#include "runtime/files.h"

namespace voru {
namespace {

constexpr PresetInfo kPresets[kPresetCount] = {
    {"常用网站", kIconListCategory, kWebSitesListName, PresetList::kWebSites},
    {"网址导航", kWebCategory, kNavigationAddress, std::nullopt},
    {"装机必备", kIconListCategory, kSoftwareListName, PresetList::kSoftware},
};

constexpr char kDamagedHeader[] = "分类数据文件已损坏或无法读取，";

std::string Named(Preset preset, const char* what) {
  return std::string(what) + "“" + PresetOf(preset).title + "”未开启。";
}

// Writes the carried list file, keeping a differing one in a backup first; the message when
// the file is not as carried afterwards.
std::string WriteListFile(Preset preset) {
  const PresetInfo& info = PresetOf(preset);
  const std::span<const std::uint8_t> carried = PresetListBytes(*info.list);
  const std::string_view bytes(reinterpret_cast<const char*>(carried.data()), carried.size());
  const std::string path = AnchorPath(std::string("data\\") + info.field);
  if (!CreateFolder(AnchorPath("data"))) return Named(preset, "无法创建数据文件夹，");
  std::string existing;
  if (FileExists(path) && ReadWholeFile(path, &existing) && existing != bytes) {
    // The user's changes to the list are replaced: the data folder is backed up first.
    if (!WriteBackup(BackupReason::kPreset)) return Named(preset, "无法写入备份，");
    if (!WriteWholeFile(BackupPathFor(path), existing))
      return Named(preset, "无法备份原有的列表文件，");
  }
  if (existing != bytes && !WriteWholeFile(path, bytes)) return Named(preset, "无法写入列表文件，");
  return {};
}

}  // namespace

const PresetInfo& PresetOf(Preset preset) {
  return kPresets[static_cast<int>(preset)];
}

std::array<bool, kPresetCount> PresetStates() {
  std::array<bool, kPresetCount> on{};
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  if (!header) return on;
  const int count = header.Count();
  for (int c = 1; c <= count; ++c) {
    const std::string field = header.ListText(c);
    for (int p = 0; p < kPresetCount; ++p)
      if (field == kPresets[p].field) on[p] = true;
  }
  return on;
}

bool PresetIsOn(Preset preset) {
  return PresetStates()[static_cast<int>(preset)];
}

std::string EnablePreset(Preset preset) {
  const PresetInfo& info = PresetOf(preset);
  // A header store that cannot be read takes no category: no file is written for one.
  if (!StoreHandle::Open(kHeaderStore)) return Named(preset, kDamagedHeader);
  if (info.list) {
    if (std::string problem = WriteListFile(preset); !problem.empty()) return problem;
  }
  const CategoryResult added =
      AddCategory(info.title, info.type, DefaultCategoryIconPath(), info.field);
  return added ? std::string() : added.problem;
}

std::string DisablePreset(Preset preset) {
  const PresetInfo& info = PresetOf(preset);
  int first = 0;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    if (!header) return std::string(kDamagedHeader) + "“" + info.title + "”未关闭。";
    const int count = header.Count();
    for (int c = 1; c <= count && first == 0; ++c)
      if (header.ListText(c) == info.field) first = c;
  }
  if (first == 0) return {};
  const CategoryResult removed = DeleteCategory(first, info.field);
  return removed ? std::string() : removed.problem;
}

std::string BackupPathFor(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string backup = path + "." + std::to_string(n) + ".bak";
    if (!FileExists(backup)) return backup;
  }
}

}  // namespace voru
