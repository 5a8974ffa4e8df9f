// Keeps the Run values of the registry as they were: saves the per-user value and both views
// of the per-machine one at construction and puts them back at destruction. At its next start
// Wine runs whatever these values name, so no test may leave one behind.
#pragma once

#include <string>

#include "data/autostart.h"
#include "runtime/system.h"

namespace voru::testing_support {

class RunValuesGuard {
 public:
  RunValuesGuard() {
    for (Saved& s : saved_) {
      s.existed = RegistryValueExists(s.root, kRunKey, kRunValueName, s.view);
      if (s.existed) s.text = RegistryReadText(s.root, kRunKey, kRunValueName, s.view);
    }
  }
  RunValuesGuard(const RunValuesGuard&) = delete;
  RunValuesGuard& operator=(const RunValuesGuard&) = delete;
  ~RunValuesGuard() {
    for (const Saved& s : saved_) {
      if (s.existed)
        RegistryWriteText(s.root, kRunKey, kRunValueName, s.text, s.view);
      else
        RegistryDeleteValue(s.root, kRunKey, kRunValueName, s.view);
    }
  }
  // Removes every Run value, so that a test starts from "off".
  static void ClearAll() {
    RegistryDeleteValue(HKEY_CURRENT_USER, kRunKey, kRunValueName);
    RegistryDeleteValue(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, RegistryView::k64);
    RegistryDeleteValue(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, RegistryView::k32);
  }

 private:
  struct Saved {
    HKEY root;
    RegistryView view;
    bool existed = false;
    std::string text;
  };
  Saved saved_[3] = {{HKEY_CURRENT_USER, RegistryView::kOwn, false, {}},
                     {HKEY_LOCAL_MACHINE, RegistryView::k64, false, {}},
                     {HKEY_LOCAL_MACHINE, RegistryView::k32, false, {}}};
};

}  // namespace voru::testing_support
