// The organizer as the dialogs above it see it (the category, details, About and settings
// windows): the main window they belong to, what it shows, the shared pictures, and how the
// strip and the grid follow a change the dialogs have stored. The dialogs include this header
// only; the panel never includes theirs (the program wires the panel's hooks to them).
//
// After every change the strip, the grid and CurrentCategory agree with the store: a removal
// shows the current category afresh, whatever the strip's selection did. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel/panel_message.h"
#include "ui/core/window.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/text_style.h"

namespace voru {

// The main window (null while it is not loaded) and its host.
HWND OrganizerWindow();
UiWindow& OrganizerHost();
// The shared pictures: "res\button (3).png", else the toolkit's own push button; and
// "res\SkinWindowStyle.png", null when missing (the toolkit's frame then).
Gdiplus::GpImage* DialogButtonSkin();
Gdiplus::GpImage* DialogFrameSkin();
// "res\Selectpage.png", the strips' shared selection skin (null when missing).
Gdiplus::GpImage* SelectionSkin();
// Registers or removes the boss key with the stored combination at once; false when the
// combination is taken or the main window is missing.
bool ApplyBossKey(bool on);
// The captions on DialogButtonSkin: white on the skin's blue, the default style on the toolkit's.
TextStyle DialogButtonStyle();

// The shown category's position (0 none) and the grid's selected item (0 none) with its caption.
int ShownCategory();
int SelectedItem();
std::string ShownItemName(int position);

// A category appended to the store: appended to the strip.
void ShowAddedCategory(std::span<const std::uint8_t> icon, std::string_view title);
// A category changed in the store: a non-empty title or icon replaces the strip entry's.
void ShowChangedCategory(int category, std::string_view title, std::span<const std::uint8_t> icon);
// A category removed from the store (later ones moved up): out of the strip, and a current
// category shown afresh: the one before the removed current one (or the first), the same one
// at its new position when another was removed, none when none is left.
void ShowRemovedCategory(int category);
// An item of the list store `listText` changed: the grid follows when it shows that list.
void ShowChangedItem(std::string_view listText, int position, std::string_view name,
                     std::span<const std::uint8_t> icon);
// Closes the web page of a web category, when one is shown.
void CloseWebPage();

// The store's files are about to be replaced as a whole (a restore): every load stops, the web
// page closes and the grid empties, so that nothing of the panel keeps a store open.
void ReleaseShownCategories();
// The store's files were replaced: the strip is filled afresh and the category at the position
// shown before (else the first) is shown; none when no category is left.
void ShowReloadedCategories();

}  // namespace voru
