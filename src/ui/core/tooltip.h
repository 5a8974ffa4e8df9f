// The tooltip: one per process, fading in beside the pointer over a control with tooltip text.
//
// Entering a control arms it (600 ms on timer 1 of the host window). The first tick measures the
// text as it will be drawn and makes a layered popup of class "Qsu_Tooltip", owned by the host,
// just large enough for it: one line up to 400 pixels wide, wrapped beyond, so that no text is
// ever cut off. The text keeps the control's font but is drawn 14 pixels high, plain, in the
// tooltip's own dark colour, since a control's caption colour (white on a blue button) may be
// unreadable on the tooltip's near-white background. Every tick places the tooltip by the pointer
// inside the work area of the pointer's monitor, and five 50 ms steps raise its alpha to 255.
// Leaving the control or pressing it removes the tooltip. UI thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "ui/draw/canvas.h"
#include "ui/draw/colour.h"
#include "ui/draw/text_style.h"

namespace voru {

inline constexpr wchar_t kTooltipClass[] = L"Qsu_Tooltip";
inline constexpr Argb kTooltipTextColour = 0xFF2C3A50;

// How the tooltip draws the text of a control with the given style: the control's font (name
// and style bits), 14 pixels, in the tooltip's colour, without glow or outline.
TextStyle TooltipTextStyle(const TextStyle& ownerStyle);

// Does nothing for empty text; otherwise hides any tooltip and arms a new one.
void ShowTooltip(HWND host, std::string_view text, const TextStyle& style);
void HideTooltip();
// One step of the tooltip's timer: the first makes the window, every one places it by the
// pointer and raises its alpha by 51 until it is fully shown. The host window's timer 1 calls
// it; tests step the tooltip through it.
void TooltipTick();

// The tooltip window while one exists, else null.
HWND TooltipWindow();
// The host window the tooltip is armed or shown for, else null.
HWND TooltipHost();
// The alpha the tooltip was last shown with: 0 while armed, 255 once fully shown.
int TooltipAlpha();
// The tooltip's picture while it fades in; an empty canvas before and after (tests).
const UiCanvas& TooltipCanvas();

}  // namespace voru
