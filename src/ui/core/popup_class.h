// The window class of the toolkit's popups ("Qsu_Tooltip", "Qsu_Menu", "Qsu_Icon", later
// "Qsi_Combine"), registered on first use.
//
// Every popup class is the same plain class: the system's default window procedure, the
// program's icon (resource 129), the arrow cursor and double clicks; each popup binds its own
// object to its windows after creation. UI thread only.
#pragma once

namespace voru {

// Registers the class once per process; true when it exists afterwards.
bool RegisterPopupClass(const wchar_t* className);

}  // namespace voru
