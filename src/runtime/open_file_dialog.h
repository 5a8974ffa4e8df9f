// The system's open-file dialog, for the windows that let the user pick a picture or a program.
//
// ChooseFileToOpen shows the dialog modally over its owner and hands back the chosen file as a
// GBK path. The dialog itself sits behind a replaceable function (SetOpenFileChooser), so
// window tests script the answer without a real dialog. UI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace voru {

// What the caller asks for, already widened: the filter is split into (description, pattern)
// pairs after widening, because 0x7C ('|') can be the second byte of a GBK character.
struct OpenFileRequest {
  HWND owner = nullptr;
  std::wstring folder;  // the folder the dialog opens in; empty: the system's choice
  std::wstring title;
  std::vector<std::pair<std::wstring, std::wstring>> filters;
};

// The answer of a chooser.
struct OpenFileAnswer {
  enum class Outcome { chosen, cancelled, failed };
  Outcome outcome = Outcome::cancelled;
  std::wstring path;   // when chosen
  unsigned error = 0;  // when failed: the dialog's extended error code
};

using OpenFileChooser = std::function<OpenFileAnswer(const OpenFileRequest&)>;

// Shows the chooser and returns the chosen file as a GBK path, or empty when the user
// cancelled, the dialog failed or the path cannot be named in GBK (its short form is used when
// that can; otherwise empty: never a path with '?'). In the last two cases `problem`, when
// given, receives the message for the user (GBK); the caller shows it in its own message box,
// since this layer draws none. A cancel leaves `problem` empty.
// `title` defaults to "打开文件" and `filter` to "所有文件(*.*)|*.*" when empty. The process's
// current folder is the same afterwards. Only one chooser runs per owner at a time: a second
// call while one is open returns empty at once. When the owner window is gone by the time the
// chooser returns, the result is dropped (empty).
std::string ChooseFileToOpen(HWND owner, const std::string& folder, const std::string& title,
                             const std::string& filter, std::string* problem = nullptr);

// Replaces the chooser (tests); an empty function restores the system's dialog.
void SetOpenFileChooser(OpenFileChooser chooser);

// The system's dialog itself (GetOpenFileNameW), the default chooser.
OpenFileAnswer ShowSystemOpenFileDialog(const OpenFileRequest& request);

}  // namespace voru
