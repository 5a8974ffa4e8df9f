// Numbers shared by every control and window host of the toolkit.
//
// Events a control receives (Windows message numbers where one exists, the toolkit's own
// from 2000), the class codes of the control kinds, the host window's private messages and
// the system timer identities the toolkit uses on a host window. Plain constants.
#pragma once

#include <cstdint>

namespace voru {

// Events delivered to UiControl::HandleMessage.
inline constexpr int kEventCreate = 1;     // WM_CREATE: end of a class's creation
inline constexpr int kEventDestroy = 2;    // WM_DESTROY
inline constexpr int kEventMove = 3;       // WM_MOVE: x, y
inline constexpr int kEventSize = 5;       // WM_SIZE: width, height
inline constexpr int kEventSetFocus = 7;   // WM_SETFOCUS
inline constexpr int kEventKillFocus = 8;  // WM_KILLFOCUS
inline constexpr int kEventPaint = 15;     // WM_PAINT: draw into the canvas now
inline constexpr int kEventShow = 24;      // WM_SHOWWINDOW: visible 0/1
inline constexpr int kEventKeyDown = 256;  // WM_KEYDOWN
inline constexpr int kEventKeyUp = 257;    // WM_KEYUP
inline constexpr int kEventChar = 258;     // WM_CHAR
inline constexpr int kEventImeComposition = 271;
inline constexpr int kEventTimer = 275;      // WM_TIMER: timer id, value
inline constexpr int kEventMouseMove = 512;  // local x, y
inline constexpr int kEventLButtonDown = 513;
inline constexpr int kEventLButtonUp = 514;
inline constexpr int kEventLButtonDblClk = 515;
inline constexpr int kEventRButtonDown = 516;
inline constexpr int kEventRButtonUp = 517;
inline constexpr int kEventRButtonDblClk = 518;
inline constexpr int kEventMouseWheel = 522;  // 1 forward, 2 backward; system lparam
inline constexpr int kEventMouseEnter = 2000;
inline constexpr int kEventMouseLeave = 2001;
inline constexpr int kEventClick = 2002;
inline constexpr int kEventRightClick = 2003;
inline constexpr int kEventLayout = 2004;  // recompute hostOrigin and hostBounds
inline constexpr int kEventReset = 2005;   // after destruction: back to not created

// Class codes (UiControl::Kind).
inline constexpr int kKindTextButton = 1;
inline constexpr int kKindButton = 2;
inline constexpr int kKindPicture = 4;
inline constexpr int kKindPanel = 5;
inline constexpr int kKindLabel = 8;
inline constexpr int kKindCheckBox = 9;
inline constexpr int kKindScrollBar = 10;
inline constexpr int kKindIconGrid = 11;
inline constexpr int kKindProgressBar = 13;
inline constexpr int kKindEdit = 14;
inline constexpr int kKindCategoryList = 18;
inline constexpr int kKindCombo = 19;
inline constexpr int kKindSlider = 20;
inline constexpr int kKindTitleBar = 21;

// Private messages of a host window (WM_USER + 1 ... + 6); safe to post from any thread
// as long as pointer arguments outlive their delivery.
inline constexpr unsigned kMsgBackImage = 1025;     // wparam: picture
inline constexpr unsigned kMsgBackColour = 1026;    // lparam: colour (ARGB)
inline constexpr unsigned kMsgControlEvent = 1027;  // wparam: control, lparam: UiEventRecord*
inline constexpr unsigned kMsgRefresh = 1028;
inline constexpr unsigned kMsgAlpha = 1029;    // lparam: alpha
inline constexpr unsigned kMsgCompose = 1030;  // wparam: 1 = do not present, lparam: UiRect*

// The record message 1027 carries.
struct UiEventRecord {
  int event = 0;
  std::intptr_t wparam = 0;
  std::intptr_t lparam = 0;
};

// System timer identities on a host window.
inline constexpr std::uintptr_t kTimerTooltip = 1;
inline constexpr std::uintptr_t kTimerBackgroundFade = 88;
inline constexpr std::uintptr_t kTimerBackCanvas = 90;
inline constexpr std::uintptr_t kTimerCrossFadeBase = 888;  // + slot index 1..15

// Caption flags of the title bar.
inline constexpr std::uint32_t kCaptionIcon = 4;
inline constexpr std::uint32_t kCaptionTitle = 8;
inline constexpr std::uint32_t kCaptionClose = 16;
inline constexpr std::uint32_t kCaptionMaximise = 32;
inline constexpr std::uint32_t kCaptionMinimise = 64;
inline constexpr std::uint32_t kCaptionMenu = 128;
inline constexpr std::uint32_t kCaptionSettings = 256;
inline constexpr std::uint32_t kCaptionSkin = 512;
inline constexpr std::uint32_t kCaptionAll = 0x3FC;

}  // namespace voru
