// The window class of the toolkit's popups: the tooltip now, the popup menus and drop-downs
// later.
//
// A popup is a layered top-level window owned by a host window and painted only through
// UpdateLayeredWindow, so its class asks for little: the default window procedure, the arrow
// cursor, the program's icon (resource 129), the button-face brush and double clicks. Each class
// name is registered once in the program's module, by the first popup that needs it, and stays
// registered for the life of the process. UI thread only.
#pragma once

namespace voru {

// True when the class exists afterwards (registered now or before).
bool RegisterPopupClass(const wchar_t* name);

}  // namespace voru
