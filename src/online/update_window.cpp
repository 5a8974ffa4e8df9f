/*
 * Drives one reusable window through a check, a download and the start of an installer. Open
 * raises opening_ and loads the form; OnCreated builds the waiting view and hands a CheckJob to a
 * worker, whose answer comes back as ShowNewer or ShowNotNewer. A press of the button starts the
 * download, whose worker also verifies the file before DownloadEnded arms the timer that leads to
 * StartInstaller. Workers reach the window's controls through PostForOpening, which compares
 * opening_ on the UI thread. The flags downloading_ and verified_ belong to the UI thread and
 * guard against a second download and an unchecked start.
 */
#include "online/update_window.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>

#include "data/config.h"
#include "online/update_check.h"
#include "online/verify.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

constexpr char kFetching[] = "正在获取";
constexpr char kUpdateNow[] = "立即更新";
constexpr char kDownloadingText[] = "正在下载";
constexpr std::uint32_t kCloseButtonOnly = 16;
constexpr Argb kHeadingColour = 0xFF0060C0;  // red 0, green 96, blue 192
constexpr Argb kTextColour = 0xFF1F3B5C;

// The size of a file, 0 when there is none.
std::uint64_t SizeOfFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  // The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
  // undefined. High 1 and low 5 give 4294967301.
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace

// Copies of what the worker needs, so that it never reads opening_ or setup_ while the UI thread
// may change them. OnCreated allocates it and CheckForUpdate frees it.
struct UpdateWindow::CheckJob {
  UpdateWindow* window;
  int opening;
  double releaseDate;
};

UpdateWindow::UpdateWindow() : form_(kWidth, kHeight, "") {
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onTimer = [this](Form&, int timer) { OnTimer(timer); };
  form_.onWillBeDestroyed = [this](Form&) { OnWillBeDestroyed(); };
}

bool UpdateWindow::Open(bool visible, bool modal) {
  Close();
  // Raised before Load, so that the check started in OnCreated carries this opening's number.
  // Numbers may be skipped, because only equality is ever tested.
  ++opening_;
  return form_.Load(modal, setup_.mainWindow, visible);
}

void UpdateWindow::Close() {
  if (form_.IsLoaded()) form_.Destroy();
}

void UpdateWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  // 1: centred over the main window.
  form_.CentreOver(setup_.mainWindow);
  // 2: downloads go to temp\.
  CreateFolder(AnchorPath("temp"));
  // 3: the main window's look.
  frameSkin_ = LoadImageFromFile(AnchorPath("res\\SkinWindowStyle1.png"));
  UiAttachOptions skin;
  skin.frameSkin = frameSkin_.get();
  skin.captionFlags = kCloseButtonOnly;
  skin.resizable = false;
  // Without a host on the main window there is no background to borrow, and the window is drawn
  // fully opaque.
  if (UiWindow* mainHost = UiWindow::FromHwnd(setup_.mainWindow)) {
    skin.backImage = mainHost->BackImage();
    skin.backColour = mainHost->BackColour();
    skin.alpha = mainHost->Alpha();
  } else {
    skin.alpha = 255;
  }
  host_.Attach(hwnd, skin);
  // 4: the spinner and the status line. The spinner has no frame of its own: a blank frame
  // picture keeps the picture box from drawing its built-in one.
  const UiSize client = host_.ClientSize();
  // Made once and kept for later openings; OnWillBeDestroyed leaves it alone.
  if (!blankFrame_) blankFrame_ = NewBitmap(3, 3);
  // Both controls are centred by their own width: in a client area 380 wide the spinner starts at
  // x = 154 and the status line at x = 60.
  animation_.Create(hwnd, "动画", (client.width - 72) / 2, 50, 72, 72, nullptr, std::nullopt, false,
                    0, blankFrame_.get(), false, "");
  status_.Create(hwnd, "状态", (client.width - 260) / 2, 130, 260, 30, kFetching, false,
                 UiLabel::kCentre, UiLabel::kCentre, 0, PlainTextStyle(14, kTextColour), "");
  // A reopened window starts again at frame 1 without dots. This follows the creation of
  // animation_, because ShowFrame sets the picture only on a control that exists.
  frame_ = 1;
  dots_.clear();
  ShowFrame(frame_);
  // 5, 6: the timers, and the check on its worker.
  form_.TimerPeriod(kAnimationTimer, kAnimationMs);
  form_.TimerPeriod(kDotsTimer, kDotsMs);
  // Ownership of the job passes to the worker here.
  StartWorkerThread(&UpdateWindow::CheckForUpdate,
                    reinterpret_cast<uintptr_t>(new CheckJob{this, opening_, setup_.releaseDate}));
}

void UpdateWindow::OnWillBeDestroyed() {
  // Late work of this opening is dropped from now on; nothing runs after the window is gone.
  ++opening_;
  download_.Cancel();
  download_ = {};
  downloading_ = false;
  // An installer timer that still fires after this finds nothing to start.
  verified_ = false;
  // The controls go before the pictures below, because animation_ was given only a raw pointer to
  // the image that frameImage_ owns.
  for (UiControl* control : std::initializer_list<UiControl*>{&animation_, &status_, &heading_,
                                                              &notes_, &button_, &progress_})
    control->Destroy();
  frameImage_.reset();
  frameSkin_.reset();
}

// Runs on the worker and ends in exactly one post: a later published date leads to ShowNewer, an
// equal or earlier one to ShowNotNewer(false), and no date at all to ShowNotNewer(true).
void UpdateWindow::CheckForUpdate(uintptr_t parameter) {
  const std::unique_ptr<CheckJob> job(reinterpret_cast<CheckJob*>(parameter));
  const std::optional<double> published = FetchPublishedDate();
  if (published && CompareDates(*published, job->releaseDate) > 0) {
    // Missing notes don't hide the new version; the window then shows an empty notes box.
    const std::string notes = FetchReleaseNotes().value_or(std::string());
    job->window->PostForOpening(job->opening, [notes](UpdateWindow& w) { w.ShowNewer(notes); });
    return;
  }
  const bool failed = !published;
  job->window->PostForOpening(job->opening, [failed](UpdateWindow& w) { w.ShowNotNewer(failed); });
}

void UpdateWindow::PostForOpening(int opening, std::function<void(UpdateWindow&)> work) {
  PostToUi([this, opening, work = std::move(work)] {
    // Tested when the work runs, not when it is posted, so a window closed in between is noticed.
    // Work tagged 4 is dropped once opening_ is 5.
    if (opening_ == opening && form_.IsLoaded()) work(*this);
  });
}

void UpdateWindow::ShowNewer(const std::string& notes) {
  const HWND hwnd = form_.Hwnd();
  // The timers stop before their controls are destroyed, so no further tick loads a frame for a
  // spinner that is gone.
  form_.TimerPeriod(kAnimationTimer, 0);
  form_.TimerPeriod(kDotsTimer, 0);
  animation_.Destroy();
  status_.Destroy();
  frameImage_.reset();
  const UiSize client = host_.ClientSize();
  // The rest is laid out from the client size. At 380 by 286 the notes cover y 60 to 246, the
  // button starts at y 253 and the progress bar beside it at y 254.
  const int w = client.width, h = client.height;
  UiEditOptions box;
  box.multiLine = true;
  box.inputMode = UiEdit::kModeReadOnly;
  box.margins = UiEditMargins{2, 2, 2, 2};
  notes_.CreateEdit(hwnd, "说明", 10, 60, w - 20, h - 100, notes, PlainTextStyle(13, kTextColour),
                    box);
  Gdiplus::GpImage* buttonSkin =
      setup_.buttonSkin ? setup_.buttonSkin : EmbeddedPicture(Picture::kTextButton);
  button_.Create(hwnd, "更新钮", 10, h - 33, 90, 28, kUpdateNow, {}, std::nullopt, false,
                 buttonSkin, "", PlainTextStyle(13, setup_.buttonSkin ? 0xFFFFFFFF : kTextColour),
                 false);
  button_.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    OnUpdateClicked();
    return 0;
  });
  progress_.CreateProgressBar(hwnd, "进度", 110, h - 32, 240, 20, 0, 1, 100, 0);
  heading_.Create(hwnd, "标题", 10, 38, w - 20, 30, "发现新版本!", false, UiLabel::kNear,
                  UiLabel::kCentre, 0, PlainTextStyle(15, kHeadingColour, 1), "");
  // Shown last, so that a window loaded hidden appears with its controls already in place.
  form_.Show();
}

void UpdateWindow::ShowNotNewer(bool failed) {
  // Visibility tells the two kinds of opening apart. A hidden one closes without a word, even when
  // the check failed.
  if (!IsWindowVisible(form_.Hwnd())) {
    form_.Close();  // the silent check at start
    return;
  }
  form_.TimerPeriod(kAnimationTimer, 0);
  form_.TimerPeriod(kDotsTimer, 0);
  status_.Caption(failed ? "无法检查更新，请检查网络设置" : "当前是最新版本");
  animation_.Destroy();
  frameImage_.reset();
}

void UpdateWindow::ShowFrame(int n) {
  UiImage next =
      LoadImageFromFile(AnchorPath("res\\RLogin\\floatpanel.acc." + std::to_string(n) + ".png"));
  if (animation_.IsCreated()) animation_.Image(next.get());
  frameImage_ = std::move(next);  // the previous frame is released once the new one shows
}

void UpdateWindow::OnTimer(int timer) {
  switch (timer) {
    case kInstallerTimer:
      // Stopped first, so that the installer is started once and not again on each period.
      form_.TimerPeriod(kInstallerTimer, 0);
      StartInstaller();
      break;
    case kAnimationTimer:
      // Steps through 1 to kFrames and wraps: 3 gives 4, and 7 gives 7 % 7 + 1 = 1.
      frame_ = frame_ % kFrames + 1;
      ShowFrame(frame_);
      break;
    case kDotsTimer:
      dots_ += ".";
      // The tail cycles through one, two and three dots; a fourth falls back to one.
      if (dots_ == "....") dots_ = ".";
      if (status_.IsCreated()) status_.Caption(kFetching + dots_);
      break;
    default:
      break;
  }
}

void UpdateWindow::OnUpdateClicked() {
  // The flag also stays set after a successful download, so a press during the installer delay
  // does nothing.
  if (downloading_ || !button_.IsCreated()) return;  // a download is running
  downloading_ = true;
  verified_ = false;
  progressUpdates_ = 0;
  button_.Caption(kDownloadingText);
  // A ".part" left by a failed download is resumed.
  const std::uint64_t resume = SizeOfFile(AnchorPath(PartialPath(kInstallerPath)));
  const int opening = opening_;
  // Shared, so that copies of the callback use one counter. It starts at -1 so that 0 percent
  // counts as new.
  auto lastPercent = std::make_shared<std::atomic<int>>(-1);
  download_ = StartInstallerDownload(
      resume,
      [this, opening, lastPercent](const DownloadProgress& p) {
        // On the download's worker: only a new whole percent reaches the UI thread.
        const std::optional<int> percent = WholePercent(p.received, p.total);
        // exchange stores the new percent and returns the old one: 41 after 40 is posted, a second
        // 41 is not.
        if (!percent || lastPercent->exchange(*percent) == *percent) return;
        PostForOpening(opening, [value = *percent](UpdateWindow& w) {
          ++w.progressUpdates_;
          w.progress_.Value(value);
        });
      },
      [this, opening](int result) {
        // On the download's worker, after the rename: nothing runs unverified.
        bool verified = false;
        if (result == kDownloadDone) {
          const std::string installer = AnchorPath(kInstallerPath);
          const std::string sha256 = FetchInstallerSha256();
          // VerifyDownloadedProgram skips the hash when given an empty one, so a hash that could
          // not be fetched must be refused here.
          verified = !sha256.empty() &&
                     VerifyDownloadedProgram(installer, sha256, config::UpdatePublisher());
          // Needed for the empty hash, where VerifyDownloadedProgram is not called and so cannot
          // delete the file itself.
          if (!verified) DeleteFileAt(installer);
        }
        PostForOpening(opening,
                       [result, verified](UpdateWindow& w) { w.DownloadEnded(result, verified); });
        // The result is stored before the count rises, so a reader who sees the new count also
        // finds its result.
        lastResult_ = result;
        ++downloadsEnded_;
      });
}

void UpdateWindow::DownloadEnded(int result, bool verified) {
  ++progressUpdates_;
  download_ = {};
  if (result == kDownloadDone && verified) {
    verified_ = true;
    progress_.Value(100);
    // Until this timer fires, closing the window still prevents the start, because
    // OnWillBeDestroyed clears verified_. downloading_ stays true meanwhile.
    form_.TimerPeriod(kInstallerTimer, kInstallerDelayMs);
    return;
  }
  downloading_ = false;
  button_.Caption(kUpdateNow);
  Message(result == kDownloadDone ? "更新文件未通过校验，已删除" : "下载失败，请检查网络设置");
}

void UpdateWindow::StartInstaller() {
  if (!verified_) return;
  // Used up at once: one verification allows one start.
  verified_ = false;
  // With no separate program name, CreateProcessW reads the program from this line and would split
  // an unquoted path at its spaces. It may also write to the buffer, so the string is not const.
  std::wstring line = L"\"" + Widen(AnchorPath(kInstallerPath)) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  // Without this flag wShowWindow is ignored.
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNOACTIVATE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    // The window stays open and the button works again; the next press starts a new download.
    downloading_ = false;
    button_.Caption(kUpdateNow);
    return;
  }
  // Not waited for: the program ends so that the installer can replace it.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Posted rather than sent, so this timer handler returns before the main window begins to close.
  if (setup_.mainWindow) PostMessageW(setup_.mainWindow, WM_CLOSE, 0, 0);
}

void UpdateWindow::Message(std::string_view text) {
  ShowMessageBox(form_.Hwnd(), text, "错误", kBoxIconInformation, kBoxButtonsOk,
                 setup_.messageFrame, setup_.icon, messageObserver_);
}

UpdateWindow& TheUpdateWindow() {
  static auto* window = new UpdateWindow;  // lives as long as the process: workers post to it
  return *window;
}

void SetUpdateWindowSetup(const UpdateWindowSetup& setup) {
  // Belongs before the first opening: with the default release date of 0, any later published date
  // would count as newer.
  TheUpdateWindow().SetSetup(setup);
}

void LoadUpdateWindowHidden() {
  TheUpdateWindow().Open(false, false);
}

void CheckForUpdateFromMenu() {
  TheUpdateWindow().Open(true, true);
}

}  // namespace voru
