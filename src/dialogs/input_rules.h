// The checks every value passes before a dialog stores it, and where dialogs open.
//
// Fields. Texts come from edit boxes, where Enter and a paste can bring line breaks and tabs,
// and go into the store, so each field has a length in GBK bytes and single-line fields hold
// no byte below 0x20. Titles and names may hold any other character ('\', ':', '?'...): they are
// stored as they are and never become a path. A check answers with the message for the user
// (naming the field and the rule), empty when the text passes.
//
// Pictures. An icon the user picks is read once within the limits of shell/picture_limits.h and
// squashed to the icon's size; a file that gives no picture is refused with a message rather
// than stored without an icon.
//
// Placement. A dialog's rectangle is moved into the work area of one monitor, so a window
// placed beside the pointer or over the main window never opens off screen. The settings
// window uses these too. UI thread only (the checks themselves run anywhere).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace voru {

class Form;
class UiWindow;

enum class Field {
  kCategoryTitle,    // 1..64 bytes, one line
  kCategoryAddress,  // a web category's address: 1..2,048 bytes, one line, no double quote
  kItemName,         // 1..128 bytes, one line
  kTarget,           // 1..2,048 bytes, one line
  kCommandLine,      // up to 2,048 bytes, one line
  kWebSite,          // up to 2,048 bytes, one line
  kRemark,           // up to 8,192 bytes, line breaks allowed
};

// The message that refuses `text` for the field; empty when it passes.
std::string CheckField(Field field, std::string_view text);

// What a picked icon picture gave: its squashed copy, or the message that refuses it.
struct IconPicture {
  std::vector<std::uint8_t> bytes;
  std::string problem;
};
// Reads the picture file (a GBK path) and makes its width x height copy. A file above the size
// limit is refused unread, a picture above the pixel limit before decoding, and anything that
// gives no copy (not a picture, an icon file, damaged) with "不是可用的图片文件".
IconPicture LoadIconPicture(std::string_view path, int width, int height);
// Whether the path's extension is one of the pictures the choosers offer.
bool HasPictureExtension(std::string_view path);

// `rect` moved (not resized, unless it is larger) into the work area of the monitor nearest
// to `point`.
RECT KeepInWorkArea(RECT rect, POINT point);
// Sizes and distances are in units of 96 DPI, turned into the display's pixels (the system's
// scale beside the pointer, the window's over a window); the corners come back in pixels.
// The top left corner of a width x height window beside the pointer: its right edge 22 units
// right of it and its top 15 below, kept in the pointer's monitor.
POINT PlaceBesidePointer(int width, int height);
// The top left corner of a width x height window centred over `window` (half of each size
// difference, truncated), kept in the work area of that window's monitor.
POINT CentreOver(HWND window, int width, int height);
// Places a dialog's loaded `form` (width x height) centred over the main window and attaches
// `host` with the main window's background picture, colour and transparency, the dialogs'
// frame, and a caption with icon, title and close box; not resizable.
void AttachOverMainWindow(Form& form, UiWindow& host, int width, int height);

}  // namespace voru
