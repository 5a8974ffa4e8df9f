// The tooltip: one per process, fading in below the pointer over a control with tooltip text.
//
// Entering a control arms it (600 ms on timer 1 of the host window); the first tick makes a
// layered popup of class "Qsu_Tooltip", owned by the host, sized 7 pixels per text byte plus
// 10 by 22, and five 50 ms steps raise its alpha to 255. Leaving the control or pressing it
// removes the tooltip. UI thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "ui/draw/text_style.h"

namespace voru {

inline constexpr wchar_t kTooltipClass[] = L"Qsu_Tooltip";

// Does nothing for empty text; otherwise hides any tooltip and arms a new one.
void ShowTooltip(HWND host, std::string_view text, const TextStyle& style);
void HideTooltip();
// The tooltip window while one exists, else null (tests).
HWND TooltipWindow();
// The host window the tooltip is armed or shown for, else null.
HWND TooltipHost();

}  // namespace voru
