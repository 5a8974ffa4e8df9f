// The update window: looks for a newer version on the storage server, shows its release notes,
// downloads its installer with a live progress bar, and runs the installer once it is verified.
//
// It opens in two ways. At every start the main window loads it hidden (LoadUpdateWindowHidden):
// the check runs silently and the window shows itself only when a newer version exists. The
// menu entry "检查更新" (CheckForUpdateFromMenu) closes any open update window and opens it again
// modally and visible, so the user also learns that this is the latest version, or that the
// server could not be reached.
//
// The check and the download run on workers (StartWorkerThread); whatever they change on the
// window is posted to the UI thread (PostToUi) tagged with the number of the window's opening,
// and a change for a window that has been closed or opened again since is dropped. The
// download's progress is posted only when its whole percent changes. A finished download is
// verified on its worker (the published SHA-256 and the signature, VerifyDownloadedProgram);
// timer 1 then starts the verified installer, not waited for and shown without activation,
// and closes the main window. A failed, refused or unverified download runs nothing and says
// so; the update button returns, and the next press resumes from the ".part" file. Closing the
// window cancels its download.
//
// The form object and its controls live for the whole process; the window borrows the main
// window's background picture and alpha, the dialog button skin and the message frame from the
// program (UpdateWindowSetup). UI thread only, except where a comment says otherwise.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "online/download.h"
#include "runtime/form.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/message_box.h"
#include "ui/controls/picture.h"
#include "ui/controls/progress_bar.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"
#include "ui/text/edit.h"

namespace voru {

// What the window borrows from the program; set once at start.
struct UpdateWindowSetup {
  // Centred over; its host's background picture and alpha; closed after the installer starts.
  HWND mainWindow = nullptr;
  double releaseDate = 0;                    // this build's release date (OLE date)
  Gdiplus::GpImage* buttonSkin = nullptr;    // the update button's skin; null: built-in look
  Gdiplus::GpImage* messageFrame = nullptr;  // the frame of its message boxes
  HICON icon = nullptr;                      // the icon of its message boxes
};

class UpdateWindow {
 public:
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 286;
  static constexpr int kInstallerTimer = 1;
  static constexpr int kAnimationTimer = 2;
  static constexpr int kDotsTimer = 3;
  static constexpr int kAnimationMs = 100;
  static constexpr int kDotsMs = 500;
  static constexpr int kInstallerDelayMs = 500;
  static constexpr int kFrames = 7;  // res\RLogin\floatpanel.acc.1.png ... .7.png

  UpdateWindow();
  UpdateWindow(const UpdateWindow&) = delete;
  UpdateWindow& operator=(const UpdateWindow&) = delete;

  void SetSetup(const UpdateWindowSetup& setup) { setup_ = setup; }
  // Opens the window (a window already open is closed first) and starts the check; a modal
  // open returns when the window has closed. False when the window could not be made.
  bool Open(bool visible, bool modal);
  void Close();

  // The form's events; tests step the timers through OnTimer.
  void OnTimer(int timer);
  void OnUpdateClicked();

  // Read access for tests.
  Form& form() { return form_; }
  UiWindow& host() { return host_; }
  UiPicture& animation() { return animation_; }
  UiLabel& status() { return status_; }
  UiLabel& heading() { return heading_; }
  UiEdit& notes() { return notes_; }
  UiButton& updateButton() { return button_; }
  UiProgressBar& progress() { return progress_; }
  int Opening() const { return opening_; }
  int AnimationFrame() const { return frame_; }
  bool Downloading() const { return downloading_; }
  // Progress changes applied on the UI thread since the last download started, the
  // completion included.
  int ProgressUpdates() const { return progressUpdates_; }
  // Downloads whose worker has finished (verification included), and the last one's result;
  // any thread.
  int DownloadsEnded() const { return downloadsEnded_.load(); }
  int LastDownloadResult() const { return lastResult_.load(); }

  // Test seam: called with each message box the window shows, once it is up.
  void SetMessageObserver(MessageBoxCreated observer) { messageObserver_ = std::move(observer); }

 private:
  struct CheckJob;
  static void CheckForUpdate(uintptr_t job);

  void OnCreated();
  void OnWillBeDestroyed();
  // Runs `work` on the UI thread if this opening is still the window's (any thread).
  void PostForOpening(int opening, std::function<void(UpdateWindow&)> work);
  void ShowNewer(const std::string& notes);
  void ShowNotNewer(bool failed);
  void ShowFrame(int n);
  void DownloadEnded(int result, bool verified);
  void StartInstaller();
  void Message(std::string_view text);

  Form form_;
  UiWindow host_;
  UpdateWindowSetup setup_;
  UiImage frameSkin_;
  UiImage blankFrame_;  // the spinner's frame picture: nothing drawn
  UiImage frameImage_;  // the animation's current frame
  UiPicture animation_;
  UiLabel status_;
  UiLabel heading_;
  UiEdit notes_;
  UiButton button_;
  UiProgressBar progress_;
  int opening_ = 0;
  bool visible_ = false;
  int frame_ = 1;
  std::string dots_;
  bool downloading_ = false;
  bool verified_ = false;
  int progressUpdates_ = 0;
  DownloadHandle download_;
  MessageBoxCreated messageObserver_;
  std::atomic<int> downloadsEnded_{0};
  std::atomic<int> lastResult_{-1};
};

// The program's one update window.
UpdateWindow& TheUpdateWindow();
void SetUpdateWindowSetup(const UpdateWindowSetup& setup);
// Step 11 of the main window's creation: the silent check.
void LoadUpdateWindowHidden();
// "检查更新": the window again, modal and visible.
void CheckForUpdateFromMenu();

}  // namespace voru
