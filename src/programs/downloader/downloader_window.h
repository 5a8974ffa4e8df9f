// DownloaderWindow: the downloader program's window (380 x 150, "下载 " + name): the name, a
// progress bar, "已下载 x.x MB / y.y MB", and the buttons "取消", "重试" and "关闭".
//
// It fetches the order's address with StartDownload into temp\downloads\ (the file name from
// LocalFileName, so nothing lands outside that folder). A complete file is checked on the
// download's worker: it must be a program ("MZ") or an installer package (D0 CF 11 E0) and
// gets that extension; with a hash from the order it must match it (the hash is taken from the
// bytes while they arrive, or read back from the file when they did not cover all of it, as
// after a resume), otherwise its signature must chain to a trusted root. A verified file is run
// (the runner: ShellExecuteExW "open" by its full path, shown normally) and the window ends with
// code 0; a file that fails is deleted and the window says so. A failed transfer keeps its ".part"
// file, and "重试" resumes it with a Range request. Exit codes: 0 ran, 1 failed (closed after a
// failure), 2 cancelled.
//
// Results of the worker reach the window through PostToUi, tagged with the attempt they belong
// to; a result of an older attempt or of a closed window is dropped, one that comes before Open
// made the window (the program starts the transfer first) waits for it. Progress reaches the
// window at most every 50 ms, and the end shows the last figures. The window carries the
// address's key (a window property) so that a second copy of the program for the same address
// can find it. UI thread only, except where noted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "download_names.h"
#include "online/download.h"
#include "runtime/form.h"
#include "ui/controls/label.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/text_button.h"
#include "ui/core/window.h"

namespace voru::downloader {

class DownloaderWindow {
 public:
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 150;
  static constexpr wchar_t kClassName[] = L"VoruDownloader";
  // The window property holding the address's key (the first bytes of its SHA-256).
  static constexpr wchar_t kKeyProperty[] = L"VoruDownloadKey";
  static constexpr char kCancel[] = "取消";
  static constexpr char kRetry[] = "重试";
  static constexpr char kClose[] = "关闭";
  static constexpr char kRefused[] = "下载的文件未通过安全校验，已删除";
  static constexpr char kFailed[] = "下载失败，可以重试";
  static constexpr char kRunFailed[] = "无法运行下载的程序";

  enum class Stage { kIdle, kDownloading, kChecking, kFailed, kRefused, kRan, kCancelled };
  enum ExitCode : int { kExitRan = 0, kExitFailed = 1, kExitCancelled = 2, kExitBadLine = 3 };

  using Runner = std::function<bool(const std::string& path)>;
  static bool RunProgram(const std::string& path);
  // The key of an address: the first 8 bytes of its SHA-256, as a window property holds it.
  static std::uintptr_t AddressKey(std::string_view url);
  // The mutex that lets one downloader run per address.
  static std::wstring MutexName(std::string_view url);

  explicit DownloaderWindow(DownloadOrder order, Runner runner = &RunProgram);
  DownloaderWindow(const DownloaderWindow&) = delete;
  DownloaderWindow& operator=(const DownloaderWindow&) = delete;

  // Starts the download before the window is made, once the UI queue exists, so that COM and
  // the toolkit start while it connects; what it reports meanwhile waits for Open. Open starts
  // the download when it has not begun.
  void StartFetching();
  // Opens the window and starts the download; false when the window cannot be made. A download
  // that ended before may close the window again before Open returns.
  bool Open();
  void Close() { form_.Destroy(); }
  // Called with the exit code once the window is gone.
  std::function<void(int code)> onEnded;

  HWND Hwnd() const { return form_.Hwnd(); }
  UiWindow& Host() { return host_; }
  Stage CurrentStage() const { return stage_; }
  int Code() const { return code_; }
  // Relative to the program's folder: "temp\downloads\<name>".
  const std::string& Target() const { return target_; }
  UiLabel& NameLabel() { return nameLabel_; }
  UiLabel& SizeLabel() { return sizeLabel_; }
  UiLabel& StatusLabel() { return statusLabel_; }
  UiProgressBar& Progress() { return progress_; }
  UiTextButton& CancelButton() { return cancel_; }
  UiTextButton& RetryButton() { return retry_; }
  UiTextButton& CloseButton() { return close_; }

  // "已下载 x.x MB / y.y MB" (without the total when it is unknown).
  static std::string SizeText(std::uint64_t received, std::uint64_t total);

 private:
  struct Check;
  void OnCreated();
  void OnWillBeDestroyed();
  // Starts fetching from `offset` (a resume when above 0); the window need not exist yet.
  void StartTransfer(std::uint64_t offset);
  // The look of a running transfer: no status text, only "取消".
  void ShowDownloading();
  // On the worker: the kind, the extension, the hash or signature; the path run, or empty.
  // `arrived` is the file's SHA-256 taken while it arrived, or empty when it must be read.
  static std::string CheckFile(const std::string& path, const std::string& sha256,
                               const std::string& arrived);
  void Post(int attempt, std::function<void(DownloaderWindow&)> work);
  void ShowProgress(std::uint64_t received, std::uint64_t total);
  void Finish(int result, const std::string& verified);
  void Fail(Stage stage, const char* text);
  void OnButton(UiControl* sender);

  DownloadOrder order_;
  Runner runner_;
  Form form_;
  UiWindow host_;
  UiLabel nameLabel_;
  UiProgressBar progress_;
  UiLabel sizeLabel_;
  UiLabel statusLabel_;
  UiTextButton cancel_;
  UiTextButton retry_;
  UiTextButton close_;
  std::string target_;
  DownloadHandle download_;
  Stage stage_ = Stage::kIdle;
  int code_ = kExitCancelled;
  int attempt_ = 0;
  bool opened_ = false;  // Open made the window (and it may be gone again)
  std::vector<std::function<void(DownloaderWindow&)>> early_;  // reported before Open
};

}  // namespace voru::downloader
