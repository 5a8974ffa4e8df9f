// The preset categories: three ready-made categories that the settings window switches on and
// off. A preset is recognised only by its record-file field (compared exactly), so a renamed
// preset still counts, and so does a web category of the user's whose address is the
// navigation address.
//
// Switching on writes the carried list file into the data folder (the two icon-list presets)
// and adds the category through the category operations; switching off removes the first
// category with the preset's field, and its list file stays. Before a list file that exists and
// differs from the carried one (items the user added) is replaced, the data folder is backed up
// (backups.h) and the file is copied to a backup beside it. Every
// failure leaves the categories as they were and comes back as the message for the user.
// UI thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/preset_lists.h"

namespace voru {

// The build's setting: the start page of a web-address directory, shown by the web navigation
// preset. The same text creates the preset, recognises it and removes it.
inline constexpr char kNavigationAddress[] = "https://www.hao123.com/";

// In the settings window's order.
enum class Preset { kWebSites = 0, kNavigation = 1, kSoftware = 2 };
inline constexpr int kPresetCount = 3;

struct PresetInfo {
  const char* title;               // the category's title
  int type;                        // 0 icon list, 1 web page
  const char* field;               // the record-file field: a list file name or the address
  std::optional<PresetList> list;  // the carried list file, for the icon lists
};
const PresetInfo& PresetOf(Preset preset);

// Which presets exist, in one pass over the header store; all off when it cannot be read.
std::array<bool, kPresetCount> PresetStates();
bool PresetIsOn(Preset preset);

// Each returns the message for the user when it did nothing; empty on success. Switching off a
// preset that does not exist does nothing and is no failure.
std::string EnablePreset(Preset preset);
std::string DisablePreset(Preset preset);

// The backup a differing list file is copied to: path + "." + n + ".bak", the first free n
// from 1.
std::string BackupPathFor(const std::string& path);

}  // namespace voru
