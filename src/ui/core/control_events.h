// The event numbers a control receives through UiControl::HandleMessage.
//
// Windows message numbers where one exists, the toolkit's own from 2000. Plain constants.
#pragma once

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

}  // namespace voru
