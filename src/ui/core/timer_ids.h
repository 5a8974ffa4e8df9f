// The system timer identities the toolkit uses on a host window. Plain constants.
#pragma once

#include <cstdint>

namespace voru {

// System timer identities on a host window.
inline constexpr std::uintptr_t kTimerTooltip = 1;
inline constexpr std::uintptr_t kTimerBackgroundFade = 88;
inline constexpr std::uintptr_t kTimerBackCanvas = 90;
inline constexpr std::uintptr_t kTimerPresentHold = 91;
inline constexpr std::uintptr_t kTimerCrossFadeBase = 888;  // + slot index 1..15

}  // namespace voru
