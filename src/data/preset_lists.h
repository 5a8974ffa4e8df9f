// The item lists of the preset categories that the program carries: whole list files of the
// data store, made by res/presets/make_presets.py and embedded by the build.
//
// "常用网站" has 28 web sites, "装机必备" 9 programs (see the script for what they hold). The
// settings window writes them into the data folder when their preset is switched on. Read-only
// data of the process; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace voru {

enum class PresetList {
  kWebSites = 1,  // "I_WebCategorize.Dat"
  kSoftware = 2,  // "I_Installed.dat"
};

inline constexpr char kWebSitesListName[] = "I_WebCategorize.Dat";
inline constexpr char kSoftwareListName[] = "I_Installed.dat";

// The list file's bytes, exactly as they are written.
std::span<const std::uint8_t> PresetListBytes(PresetList list);

}  // namespace voru
