// ShowMessageBox: the toolkit's own modal message box, skinned like the program's windows.
//
// A small framed window with a symbol picture, the message and one or two text buttons,
// centred over its owner and kept inside the work area of the owner's monitor. It beeps with
// the sound of its icon type, disables its owner while it is up (and puts back the owner's
// state afterwards), and waits in a nested message loop in which every other window of the
// thread goes on receiving its messages (timers, work posted to the UI thread). The loop ends
// when a button or the close button gives a result, when the box's window is destroyed by
// something else (result 1), or when a WM_QUIT arrives (result 1; the quit is posted again for
// the outer loop). Enter presses the focused button; Escape acts like the close button.
//
// The frame picture and the window icon come from the caller, so the toolkit knows nothing of
// the program's files or resources. Every object of a box (window, host, controls, symbol
// picture) is made by the call and destroyed before it returns. UI thread only; boxes may nest.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "ui/draw/gdiplus_handles.h"

namespace voru {

// Icon values: the box's symbol picture and sound. Other values: no picture, no sound.
inline constexpr int kBoxIconError = 16;
inline constexpr int kBoxIconQuestion = 32;
inline constexpr int kBoxIconWarning = 48;
inline constexpr int kBoxIconInformation = 64;

// Button sets: 0 "确认"; 1 "确认" and "取消"; 4 "是" and "否"; 5 "是"; 6 "否". Other values:
// no button (only the close button or Escape ends the box).
inline constexpr int kBoxButtonsOk = 0;
inline constexpr int kBoxButtonsOkCancel = 1;
inline constexpr int kBoxButtonsYesNo = 4;
inline constexpr int kBoxButtonsYes = 5;
inline constexpr int kBoxButtonsNo = 6;

// Results.
inline constexpr int kBoxResultOk = 0;
inline constexpr int kBoxResultCancel = 1;  // also the close button, Escape, and a box ended
                                            // from outside
inline constexpr int kBoxResultYes = 5;
inline constexpr int kBoxResultNo = 6;

// The box's window class, its buttons' names ("Qsi_信息框_" + caption) and the window property
// that carries the result while the box is up (GBK names; the property's value is the result).
inline constexpr wchar_t kMessageBoxClass[] = L"QsuWindow";
inline constexpr wchar_t kMessageBoxResultProperty[] = L"信息框返回";

// Called with the box's window once the box is built and shown, before it waits.
using MessageBoxCreated = std::function<void(HWND box)>;

// Shows the box and returns the result. `owner` counts only when it is a window of the calling
// thread; otherwise the box is centred on the screen and disables nothing. `frame` (borrowed)
// is the box's frame picture, null for the toolkit's built-in message frame; `windowIcon`
// (borrowed) is the icon the box's window carries. `text` and `caption` are GBK.
int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption,
                   int icon = kBoxIconInformation, int buttons = kBoxButtonsOk,
                   Gdiplus::GpImage* frame = nullptr, HICON windowIcon = nullptr,
                   const MessageBoxCreated& afterCreation = {});

}  // namespace voru
