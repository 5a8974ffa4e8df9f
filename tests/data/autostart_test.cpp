// Starting with Windows through the real registry: the quoted per-user value, per-machine values
// in either view that read as on and are removed, and a per-machine value that cannot be removed
// (a fake delete, as a user without administrator rights meets it).
#include "data/autostart.h"

#include <gtest/gtest.h>

#include "run_values_guard.h"
#include "runtime/files.h"

namespace voru {
namespace {

using testing_support::RunValuesGuard;

class Autostart : public ::testing::Test {
 protected:
  void SetUp() override { RunValuesGuard::ClearAll(); }
  void TearDown() override { SetMachineValueDeleteForTesting(nullptr); }
  static bool MachineValue(RegistryView view) {
    return RegistryValueExists(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, view);
  }
  static bool UserValue() { return RegistryValueExists(HKEY_CURRENT_USER, kRunKey, kRunValueName); }

  RunValuesGuard guard_;
};

TEST_F(Autostart, TurningOnWritesTheQuotedPathForThisUserOnly) {
  EXPECT_FALSE(AutostartIsOn());
  ASSERT_TRUE(EnableAutostart());
  EXPECT_TRUE(AutostartIsOn());
  const std::string command = RegistryReadText(HKEY_CURRENT_USER, kRunKey, kRunValueName);
  EXPECT_EQ(command, "\"" + ProgramFolder() + "\\" + RunningFileName() + "\"");
  EXPECT_EQ(command, AutostartCommand());
  EXPECT_FALSE(MachineValue(RegistryView::k64));
  EXPECT_FALSE(MachineValue(RegistryView::k32));

  EXPECT_TRUE(DisableAutostart().Nothing());
  EXPECT_FALSE(UserValue());
  EXPECT_FALSE(AutostartIsOn());
}

TEST_F(Autostart, APerMachineValueInEitherViewReadsAsOnAndIsRemoved) {
  for (RegistryView view : {RegistryView::k64, RegistryView::k32}) {
    SCOPED_TRACE(view == RegistryView::k64 ? "64-bit view" : "32-bit view");
    ASSERT_TRUE(RegistryWriteText(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, "C:\\old.exe", view));
    EXPECT_TRUE(AutostartIsOn());
    EXPECT_TRUE(DisableAutostart().Nothing());
    EXPECT_FALSE(MachineValue(view));
    EXPECT_FALSE(AutostartIsOn());
  }
}

bool FakeDeniedDelete(HKEY, std::string_view, std::string_view, RegistryView) {
  return false;
}

TEST_F(Autostart, FakeDeniedPerMachineDeleteIsReportedAndThePerUserValueStillGoes) {
  SetMachineValueDeleteForTesting(&FakeDeniedDelete);
  ASSERT_TRUE(EnableAutostart());
  ASSERT_TRUE(RegistryWriteText(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, "C:\\old.exe",
                                RegistryView::k32));
  const AutostartLeft left = DisableAutostart();
  EXPECT_TRUE(left.machineValue);
  EXPECT_FALSE(left.userValue);
  EXPECT_FALSE(UserValue());
  // What stayed still reads as on: the switch shows the truth next time.
  EXPECT_TRUE(AutostartIsOn());
}

TEST_F(Autostart, NothingToRemoveIsNoFailure) {
  SetMachineValueDeleteForTesting(&FakeDeniedDelete);  // never asked: no value exists
  EXPECT_TRUE(DisableAutostart().Nothing());
}

}  // namespace
}  // namespace voru
