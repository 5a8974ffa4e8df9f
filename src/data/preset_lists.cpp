#include "data/preset_lists.h"

namespace voru {

// Generated from res/presets (see src/data/CMakeLists.txt): entry n - 1 is list n.
extern const std::span<const std::uint8_t> kPresetListData[2];

std::span<const std::uint8_t> PresetListBytes(PresetList list) {
  const int n = static_cast<int>(list);
  return n >= 1 && n <= 2 ? kPresetListData[n - 1] : std::span<const std::uint8_t>{};
}

}  // namespace voru
