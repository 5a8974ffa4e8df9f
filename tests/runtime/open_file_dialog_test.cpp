// The open-file chooser: the system's real dialog under Wine, answered by a timer that finds it
// by its title, and the replaceable chooser for what the real dialog cannot be made to do.
#include "runtime/open_file_dialog.h"

#include <windows.h>

#include <dlgs.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/files.h"
#include "runtime/text.h"
#include "test_folder.h"

namespace voru {
namespace {

OpenFileAnswer Answer(OpenFileAnswer::Outcome outcome, std::wstring path = {}, unsigned error = 0) {
  OpenFileAnswer answer;
  answer.outcome = outcome;
  answer.path = std::move(path);
  answer.error = error;
  return answer;
}

// What the timer does to the dialog once it finds it.
struct DialogScript {
  std::wstring title;
  std::wstring typedName;    // typed into the file-name field before OK; empty: cancel
  std::wstring typeBoxText;  // read from the file-type box
  bool found = false;
};
DialogScript* activeScript = nullptr;

void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  DialogScript& script = *activeScript;
  HWND dialog = FindWindowW(L"#32770", script.title.c_str());
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, timer);
  script.found = true;
  wchar_t text[256] = {};
  GetDlgItemTextW(dialog, cmb1, text, 256);
  script.typeBoxText = text;
  if (script.typedName.empty()) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // The explorer-style dialog names its file-name field cmb13 (an edit inside a combo); the
  // old style names it edt1.
  HWND field = GetDlgItem(dialog, cmb13);
  if (!field) field = GetDlgItem(dialog, edt1);
  ASSERT_NE(field, nullptr);
  SetWindowTextW(field, script.typedName.c_str());
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

class OpenFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateWindowW(L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
  }
  void TearDown() override {
    SetOpenFileChooser({});
    if (IsWindow(owner_)) DestroyWindow(owner_);
  }
  // Runs the real dialog with a timer that answers it as `script` says.
  std::string RunRealDialog(DialogScript& script, const std::string& folder,
                            const std::string& title, const std::string& filter,
                            std::string* problem = nullptr) {
    activeScript = &script;
    SetTimer(nullptr, 0, 50, AnswerDialog);
    std::string path = ChooseFileToOpen(owner_, folder, title, filter, problem);
    activeScript = nullptr;
    return path;
  }
  std::string CurrentFolder() {
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    return Narrow(folder);
  }
  HWND owner_ = nullptr;
};

TEST_F(OpenFileDialogTest, CancelGivesEmptyAndKeepsTheCurrentFolder) {
  TestFolder folder;
  const std::string before = CurrentFolder();
  DialogScript script;
  script.title = L"选择图标";
  std::string problem = "stale";
  EXPECT_EQ(RunRealDialog(script, folder.path(), "选择图标", "图片文件|*.png;*.jpg", &problem), "");
  EXPECT_TRUE(script.found);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(CurrentFolder(), before);
  // The type box shows the filter's first description.
  EXPECT_EQ(Narrow(script.typeBoxText), "图片文件");
}

TEST_F(OpenFileDialogTest, TypedFileInAChineseFolderComesBackAsGbk) {
  TestFolder folder;
  CreateFolder(folder / "图片");
  const std::string file = folder / "图片\\蓝天.png";
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  const std::string before = CurrentFolder();
  DialogScript script;
  script.title = L"打开文件";
  script.typedName = Widen(file);
  EXPECT_EQ(RunRealDialog(script, folder.path(), "", ""), file);
  EXPECT_TRUE(script.found);
  EXPECT_EQ(CurrentFolder(), before);
  // The defaults: title "打开文件" (found above) and the all-files filter.
  EXPECT_EQ(Narrow(script.typeBoxText), "所有文件(*.*)");
}

TEST_F(OpenFileDialogTest, FilterIsSplitAfterWidening) {
  // 0x7C ("|") can be the trail byte of a GBK character: "亅" is 0x81 0x7C.
  OpenFileRequest seen;
  SetOpenFileChooser([&](const OpenFileRequest& request) {
    seen = request;
    return Answer(OpenFileAnswer::Outcome::cancelled);
  });
  ChooseFileToOpen(owner_, "", "标题", "亅表(*.x)|*.x|全部|*.*|孤单");
  ASSERT_EQ(seen.filters.size(), 2u);
  EXPECT_EQ(Narrow(seen.filters[0].first), "亅表(*.x)");
  EXPECT_EQ(seen.filters[0].second, L"*.x");
  EXPECT_EQ(Narrow(seen.filters[1].first), "全部");
  EXPECT_EQ(seen.owner, owner_);
  EXPECT_EQ(Narrow(seen.title), "标题");
}

TEST_F(OpenFileDialogTest, AnswersOfTheChooser) {
  TestFolder folder;
  ASSERT_TRUE(WriteWholeFile(folder / "a.png", "x"));
  // A name GBK cannot hold (a Korean syllable), on disk.
  std::wstring wideFolder = Widen(folder.path());
  std::wstring foreign = wideFolder + L"\\\xD55C.png";
  HANDLE created =
      CreateFileW(foreign.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  CloseHandle(created);
  wchar_t shortForm[MAX_PATH] = {};
  const bool hasShortForm = GetShortPathNameW(foreign.c_str(), shortForm, MAX_PATH) > 0 &&
                            Narrow(shortForm).find('?') == std::string::npos;

  struct Case {
    const char* what;
    OpenFileAnswer answer;
    bool expectPath;
    bool expectProblem;
  };
  const Case cases[] = {
      {"chosen", Answer(OpenFileAnswer::Outcome::chosen, Widen(folder / "a.png")), true, false},
      {"cancelled", Answer(OpenFileAnswer::Outcome::cancelled), false, false},
      {"failed", Answer(OpenFileAnswer::Outcome::failed, L"", 0x3003), false, true},
  };
  for (const Case& c : cases) {
    SetOpenFileChooser([&](const OpenFileRequest&) { return c.answer; });
    std::string problem;
    const std::string path = ChooseFileToOpen(owner_, folder.path(), "", "", &problem);
    EXPECT_EQ(path, c.expectPath ? folder / "a.png" : "") << c.what;
    EXPECT_EQ(!problem.empty(), c.expectProblem) << c.what;
  }

  // Outside GBK: the short form when the volume has one, otherwise a refusal; never a '?'.
  SetOpenFileChooser(
      [&](const OpenFileRequest&) { return Answer(OpenFileAnswer::Outcome::chosen, foreign); });
  std::string problem;
  const std::string path = ChooseFileToOpen(owner_, folder.path(), "", "", &problem);
  EXPECT_EQ(path.find('?'), std::string::npos) << path;
  if (hasShortForm) {
    EXPECT_EQ(path, Narrow(shortForm));
    EXPECT_EQ(problem, "");
  } else {
    EXPECT_EQ(path, "");
    EXPECT_NE(problem, "");
  }
  DeleteFileW(foreign.c_str());
}

TEST_F(OpenFileDialogTest, OneChooserPerOwnerAndNoResultForAClosedOwner) {
  int calls = 0;
  std::string nested = "unset";
  SetOpenFileChooser([&](const OpenFileRequest&) {
    ++calls;
    // A second request from the same window while the first is open is turned away.
    if (calls == 1) nested = ChooseFileToOpen(owner_, "", "", "");
    return Answer(OpenFileAnswer::Outcome::chosen, L"C:\\windows\\win.ini");
  });
  EXPECT_EQ(ChooseFileToOpen(owner_, "", "", ""), "C:\\windows\\win.ini");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(nested, "");

  // The owner closes while the dialog is open: the answer is dropped.
  SetOpenFileChooser([&](const OpenFileRequest& request) {
    DestroyWindow(request.owner);
    return Answer(OpenFileAnswer::Outcome::chosen, L"C:\\windows\\win.ini");
  });
  EXPECT_EQ(ChooseFileToOpen(owner_, "", "", ""), "");
}

}  // namespace
}  // namespace voru
