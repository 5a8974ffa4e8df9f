// Where the main window opens, and what is stored when it closes.
//
// The stored rectangle follows the settings rule first (config::PlaceMainWindow: at least
// 800 x 600, a left or top below 1 centres that axis on the screen). The monitors are then
// consulted, because the rectangle may have been stored on a monitor that is gone: when too
// little of the title bar would lie on any monitor's work area to grab it, the window is
// centred on the primary work area; a size larger than the work area it opens on shrinks to
// it, never below 800 x 600. The rule itself is a pure function over the work areas (tests feed
// it monitors); the wrappers ask the system. UI thread for the wrappers.
#pragma once

#include <windows.h>

#include <span>

#include "data/config.h"

namespace voru {

// How much of the title bar must lie on one work area: a piece this wide and this high.
inline constexpr int kGrabbableTitleWidth = 120;
inline constexpr int kGrabbableTitleHeight = 20;
inline constexpr int kTitleBarHeight = 30;

// `workAreas` are the monitors' work areas; `primary` is the primary monitor's. `screen` is the
// primary screen's size, which the settings rule centres on.
config::WindowBounds PlaceOnMonitors(const config::WindowBounds& stored, SIZE screen,
                                     std::span<const RECT> workAreas, const RECT& primary);

// The placement of the stored rectangle on this system's monitors. The stored rectangle is in
// units of 96 DPI whatever the display's scale: with a scale the monitors are measured in the
// same units (their pixels divided by it), so the rules hold as at 100 %, and the result is in
// units too.
config::WindowBounds MainWindowPlacement(float scale = 1.0f);
// The window's restored rectangle in screen coordinates: what it would have when neither
// minimised nor maximised. False when the window is gone. With a scale, in units of 96 DPI
// (the pixels divided by it), as it is stored.
bool RestoredWindowRect(HWND hwnd, RECT* rect, float scale = 1.0f);

}  // namespace voru
