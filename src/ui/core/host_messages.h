// The private messages of a host window and the event record message 1027 carries.
//
// Plain constants; any thread may post them to a host window.
#pragma once

#include <cstdint>

namespace voru {

// Private messages of a host window (WM_USER + 1 ... + 7); safe to post from any thread
// as long as pointer arguments outlive their delivery.
inline constexpr unsigned kMsgBackImage = 1025;     // wparam: picture
inline constexpr unsigned kMsgBackColour = 1026;    // lparam: colour (ARGB)
inline constexpr unsigned kMsgControlEvent = 1027;  // wparam: control, lparam: UiEventRecord*
inline constexpr unsigned kMsgRefresh = 1028;
inline constexpr unsigned kMsgAlpha = 1029;    // lparam: alpha
inline constexpr unsigned kMsgCompose = 1030;  // wparam: 1 = do not present, lparam: UiRect*
inline constexpr unsigned kMsgPresent = 1031;  // what was composed goes on the screen

// The record message 1027 carries.
struct UiEventRecord {
  int event = 0;
  std::intptr_t wparam = 0;
  std::intptr_t lparam = 0;
};

}  // namespace voru
