// Launching items, observed as real processes: the recorder (recorder/main.cpp) is copied into
// a folder whose path holds blanks and Chinese and started as the item, and it stands in for
// the downloader (download.exe beside the test program). Also leaving after a launch, and the
// desktop shortcut made through the real item menu. Each started process costs seconds under
// Wine, so each case starts at most one.
#include <gtest/gtest.h>

#include <optional>

#include "panel/item_commands.h"
#include "panel/launch.h"
#include "panel_fixture.h"
#include "runtime/gbk_path.h"
#include "runtime/system.h"
#include "shell/shortcuts.h"

namespace voru::panel_test {
namespace {

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// What the recorder wrote: its own path, its working folder and its arguments.
struct Record {
  std::string program;
  std::string folder;
  std::vector<std::string> arguments;
};

std::string FromUtf8(std::string_view text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return Narrow(wide);
}

// An uninstall entry with a DisplayIcon value, removed with its key when the guard goes.
class UninstallEntry {
 public:
  UninstallEntry(HKEY root, RegistryView view, std::string key, const std::string& displayIcon)
      : root_(root), view_(view), key_(kUninstallKey + std::move(key)) {
    written_ = RegistryWriteText(root_, key_, "DisplayIcon", displayIcon, view_);
  }
  ~UninstallEntry() {
    const REGSAM wow = view_ == RegistryView::k64   ? KEY_WOW64_64KEY
                       : view_ == RegistryView::k32 ? KEY_WOW64_32KEY
                                                    : 0;
    RegDeleteKeyExW(root_, Widen(key_).c_str(), wow, 0);
  }
  UninstallEntry(const UninstallEntry&) = delete;
  UninstallEntry& operator=(const UninstallEntry&) = delete;
  bool Written() const { return written_; }

 private:
  HKEY root_;
  RegistryView view_;
  std::string key_;
  bool written_ = false;
};

class PanelLaunches : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_GE(StartedProcesses(), 0) << "the test program cannot count its processes";
    recordFile_ = files_ / "record.txt";
    SetEnvironmentVariableW(L"VORU_RECORD_FILE", Widen(recordFile_).c_str());
    ASSERT_TRUE(CreateFolder(files_ / "程序 目录"));
    program_ = files_ / "程序 目录\\记录 程序.exe";
    ASSERT_TRUE(
        CopyFileW(Widen(AnchorPath("panel_recorder.exe")).c_str(), Widen(program_).c_str(), FALSE));
    SetLaunchObserverForTesting([this](bool started) { verdicts_.push_back(started); });
    WriteCategories({{"工具", 0, "launch1.dat"}, {"文档", 0, "launch2.dat"}});
  }
  void TearDown() override {
    SetLaunchObserverForTesting(nullptr);
    SetEnvironmentVariableW(L"VORU_RECORD_FILE", nullptr);
    SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", nullptr);
    PanelTest::TearDown();
  }

  // The shell's verdict on the next launch.
  std::optional<bool> NextVerdict() {
    const size_t seen = seen_;
    if (!PumpUntil([&] { return verdicts_.size() > seen; }, "the launch's verdict")) return {};
    return verdicts_[seen_++];
  }
  // Waits for the recorder's record (a new one: the file is removed before each launch).
  std::optional<Record> WaitForRecord() {
    if (!PumpUntil([&] { return FileExists(recordFile_); }, "the recorder's record")) return {};
    std::string bytes;
    if (!ReadWholeFile(recordFile_, &bytes)) return {};
    DeleteFileAt(recordFile_);
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
      const size_t end = bytes.find('\n', start);
      lines.push_back(FromUtf8(std::string_view(bytes).substr(start, end - start)));
      start = end == std::string::npos ? bytes.size() : end + 1;
    }
    if (lines.size() < 2) return {};
    return Record{lines[0], lines[1], {lines.begin() + 2, lines.end()}};
  }

  TestFolder files_;
  std::string recordFile_;
  std::string program_;
  std::vector<bool> verdicts_;
  size_t seen_ = 0;
};

TEST_F(PanelLaunches, ADoubleClickStartsTheProgramWithItsCommandLineInItsFolder) {
  ASSERT_TRUE(AppendListItem(1, MakeItem("记录", program_, "-q")));
  OpenPanel(1);
  DoubleClickAt(CellCentre(1));
  EXPECT_EQ(NextVerdict(), true);
  const std::optional<Record> record = WaitForRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->program, program_);
  EXPECT_EQ(record->folder, files_ / "程序 目录");
  EXPECT_EQ(record->arguments, std::vector<std::string>{"-q"});
}

// An installed program is found in the 64-bit view, the 32-bit view and the user's own entries;
// the item's path becomes the program for good.
TEST_F(PanelLaunches, AnInstalledProgramIsFoundInEachRegistryPlaceAndStoredForGood) {
  const struct Case {
    const char* where;
    HKEY root;
    RegistryView view;
    std::string displayIcon;
  } cases[] = {
      {"64-bit view", HKEY_LOCAL_MACHINE, RegistryView::k64, "\"" + program_ + "\",0"},
      {"32-bit view", HKEY_LOCAL_MACHINE, RegistryView::k32, program_ + ",-101"},
      {"the user's own", HKEY_CURRENT_USER, RegistryView::kOwn, "\"" + program_ + "\""},
  };
  OpenPanel(1);
  int position = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string key = "VoruPanelTest_" + std::to_string(++position);
    const UninstallEntry entry(c.root, c.view, key, c.displayIcon);
    ASSERT_TRUE(entry.Written());
    ASSERT_TRUE(CopyItemTo(1, MakeItem(key, "reg=" + key, "--from-registry"), true));
    const int processes = StartedProcesses();
    ASSERT_TRUE(LaunchItem(1, position));
    EXPECT_EQ(NextVerdict(), true);
    const std::optional<Record> record = WaitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->program, program_);
    EXPECT_EQ(record->arguments, std::vector<std::string>{"--from-registry"});
    EXPECT_EQ(StartedProcesses(), processes + 1) << "the program only, no downloader";
    EXPECT_EQ(ItemPath(1, position), program_);
  }
}

// A program that is not installed starts the downloader by its full path, with exactly the
// item's download address and name, however they are quoted; an address that is not http(s)
// starts nothing.
TEST_F(PanelLaunches, AMissingProgramStartsTheDownloaderWithItsAddressAndName) {
  const std::string name = "带 空格的 \"引号\" 名\\";
  const struct Case {
    std::string remark;
    bool downloads;
  } cases[] = {
      {"https://example.com/下 载?a=1&b=\"2\"", true},
      {"ftp://example.com/setup.exe", false},
      {"C:\\Windows\\notepad.exe", false},
  };
  OpenPanel(1);
  int position = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remark);
    ASSERT_TRUE(CopyItemTo(1, MakeItem(name, "reg=VoruPanelTest_Absent", "", c.remark), true));
    const int processes = StartedProcesses();
    ASSERT_TRUE(LaunchItem(1, ++position));
    EXPECT_EQ(NextVerdict(), false) << "\"reg=...\" itself is no program";
    EXPECT_EQ(StartedProcesses(), processes + (c.downloads ? 1 : 0));
    EXPECT_EQ(ItemPath(1, position), "reg=VoruPanelTest_Absent");
    if (!c.downloads) continue;
    const std::optional<Record> record = WaitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->program, AnchorPath("download.exe"));
    EXPECT_EQ(record->arguments, (std::vector<std::string>{c.remark, name}));
  }
}

TEST_F(PanelLaunches, LeavingAfterALaunchClosesThePanelOnlyWhenTheLaunchWorked) {
  const struct Case {
    const char* what;
    bool exists;
  } cases[] = {{"a program that starts", true}, {"a path that is gone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    config::SetLeaveAfterLaunch(true);
    const std::string path = c.exists ? program_ : files_ / "不在 这里.exe";
    ASSERT_TRUE(CopyItemTo(1, MakeItem("程序", path), false));
    OpenPanel(1);
    ASSERT_TRUE(LaunchItem(1, ItemGrid().Count()));
    EXPECT_EQ(NextVerdict(), c.exists);
    PumpPending();
    EXPECT_EQ(MainForm().IsLoaded(), !c.exists);
    if (c.exists) {
      EXPECT_TRUE(WaitForRecord());
    }
    ClosePanel();
  }
}

// The desktop shortcut starts the organizer with the item's path and command line as two
// arguments, even when the path holds blanks; a document gets a refusal and no shortcut.
TEST_F(PanelLaunches, ADesktopShortcutReopensTheProgramThroughTheOrganizer) {
  const std::string desktop = files_ / "桌面";
  ASSERT_TRUE(CreateFolder(desktop));
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(desktop).c_str());
  const std::string document = files_ / "说明 文字.txt";
  ASSERT_TRUE(WriteWholeFile(document, "x"));
  ASSERT_TRUE(AppendListItem(1, MakeItem("记录 程序", program_, "-q \"a b\"")));
  ASSERT_TRUE(AppendListItem(1, MakeItem("说明", document)));
  OpenPanel(1);
  const auto chooseShortcut = [](int item) {
    RightClickAt(CellCentre(item));
    ASSERT_TRUE(ItemMenu().IsOpen());
    MenuKey(1, 'N');  // "发送到(N)"
    ASSERT_NE(ItemMenu().LevelWindow(3), nullptr);
    MenuClick(3, MenuEntry(3, kDesktopShortcut));
  };
  {
    BoxAnswerer boxes(BoxAnswerer::Click("确认"));
    chooseShortcut(1);
    EXPECT_EQ(boxes.Boxes(), 0);
  }
  const ShortcutInfo shortcut = ReadShortcut(desktop + "\\记录 程序.lnk");
  EXPECT_EQ(shortcut.targetPath, AnchorPath(RunningFileName()));
  EXPECT_EQ(SplitCommandLine(L"voru.exe " + Widen(shortcut.arguments)),
            (std::vector<std::string>{program_, "-q \"a b\""}));

  BoxAnswerer boxes(BoxAnswerer::Click("确认"));
  chooseShortcut(2);
  EXPECT_EQ(boxes.Boxes(), 1);
  EXPECT_TRUE(boxes.Showed("非应用程序不能创建桌面快捷方式!"));
  EXPECT_FALSE(FileExists(desktop + "\\说明.lnk"));
}

}  // namespace
}  // namespace voru::panel_test
