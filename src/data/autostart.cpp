#include "data/autostart.h"

#include "runtime/files.h"

namespace voru {
namespace {

constexpr RegistryView kMachineViews[] = {RegistryView::k64, RegistryView::k32};

RegistryDeleteFunction& MachineDelete() {
  static RegistryDeleteFunction deleteValue = nullptr;
  return deleteValue;
}

bool DeleteMachineValue(RegistryView view) {
  const RegistryDeleteFunction seam = MachineDelete();
  return seam ? seam(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, view)
              : RegistryDeleteValue(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, view);
}

}  // namespace

bool AutostartIsOn() {
  if (RegistryValueExists(HKEY_CURRENT_USER, kRunKey, kRunValueName)) return true;
  for (RegistryView view : kMachineViews)
    if (RegistryValueExists(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, view)) return true;
  return false;
}

std::string AutostartCommand() {
  return "\"" + ProgramFolder() + "\\" + RunningFileName() + "\"";
}

bool EnableAutostart() {
  return RegistryWriteText(HKEY_CURRENT_USER, kRunKey, kRunValueName, AutostartCommand());
}

AutostartLeft DisableAutostart() {
  AutostartLeft left;
  if (RegistryValueExists(HKEY_CURRENT_USER, kRunKey, kRunValueName))
    left.userValue = !RegistryDeleteValue(HKEY_CURRENT_USER, kRunKey, kRunValueName);
  for (RegistryView view : kMachineViews) {
    if (RegistryValueExists(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, view) &&
        !DeleteMachineValue(view))
      left.machineValue = true;
  }
  return left;
}

void SetMachineValueDeleteForTesting(RegistryDeleteFunction deleteValue) {
  MachineDelete() = deleteValue;
}

}  // namespace voru
