// Starting with Windows: the value "岚舟助手" of the Run key.
//
// The program writes only the per-user value (HKEY_CURRENT_USER), which needs no administrator.
// A per-machine value (HKEY_LOCAL_MACHINE, in the 64-bit or the 32-bit registry view), as an
// older version or an administrator may have written it, still counts as on; turning autostart
// off removes every value it can and says what stayed. The value holds the program's path in
// quotes, so that a path with blanks ("C:\Program Files\...") is not cut at the first blank;
// only the value's existence is ever read. Any thread.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "runtime/system.h"

namespace voru {

inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValueName[] = "岚舟助手";

// On when the per-user value exists, or the per-machine one in either view.
bool AutostartIsOn();
// What the per-user value holds: "\"" + program folder + "\" + running file name + "\"".
std::string AutostartCommand();
// Writes the per-user value; false when it could not be written.
bool EnableAutostart();

// What turning autostart off could not remove.
struct AutostartLeft {
  bool userValue = false;
  bool machineValue = false;  // in at least one view; removing it needs an administrator
  bool Nothing() const { return !userValue && !machineValue; }
};
AutostartLeft DisableAutostart();

// The per-machine delete, replaceable so that tests can make it fail as it does for a user
// without administrator rights; null restores the registry's own.
using RegistryDeleteFunction = bool (*)(HKEY root, std::string_view key, std::string_view name,
                                        RegistryView view);
void SetMachineValueDeleteForTesting(RegistryDeleteFunction deleteValue);

}  // namespace voru
