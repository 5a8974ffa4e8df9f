#include "downloader_window.h"

#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "online/arriving_hash.h"
#include "online/verify.h"
#include "runtime/files.h"
#include "runtime/stage_log.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "ui/core/control_events.h"
#include "ui/draw/text_style.h"

namespace voru::downloader {
namespace {

constexpr char kFolder[] = "temp\\downloads";
constexpr std::uint32_t kCloseButtonOnly = 16;
constexpr Argb kTextColour = 0xFF1F3B5C;
constexpr Argb kWarningColour = 0xFFC03020;
// Each update redraws and presents the window, whose calls compete with the transfer's own:
// a few a second show the progress as well as a hundred do.
constexpr std::uint64_t kProgressEveryMs = 50;

std::uint64_t SizeOfFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A missing file counts as 0 bytes, which makes a retry start from the beginning.
  if (!GetFileAttributesExW(Widen(AnchorPath(path)).c_str(), GetFileExInfoStandard, &data))
    return 0;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::string FirstBytes(const std::string& path) {
  std::string bytes;
  UniqueFile file(CreateFileW(Widen(AnchorPath(path)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr));
  char head[8] = {};
  DWORD read = 0;
  // A short file gives fewer bytes and a failed read none; KindExtension then finds no kind and
  // CheckFile refuses the file.
  if (file && ReadFile(file.get(), head, sizeof head, &read, nullptr)) bytes.assign(head, read);
  return bytes;
}

}  // namespace

bool DownloaderWindow::RunProgram(const std::string& path) {
  // The shell's open verb starts a program and hands an installer package to the system's
  // installer. This process ends right after, so the verb must be done before it returns.
  const std::wstring file = Widen(AnchorPath(path));
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  // With the shell's own error boxes off, the return value is the only sign of a failure.
  run.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  run.lpVerb = L"open";
  run.lpFile = file.c_str();
  run.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&run) != FALSE;
}

std::uintptr_t DownloaderWindow::AddressKey(std::string_view url) {
  const std::string hex = Sha256OfText(url);
  // Fifteen hex digits are 60 bits and fit strtoull; a 32-bit build keeps the low half. The final
  // "| 1" rules out zero, which as a window property could not be told from a missing one.
  return static_cast<std::uintptr_t>(std::strtoull(hex.substr(0, 15).c_str(), nullptr, 16)) | 1;
}

std::wstring DownloaderWindow::MutexName(std::string_view url) {
  // The hash gives a name of fixed length without backslashes, which a mutex name may not hold
  // after its "Local\" prefix.
  return L"Local\\VoruDownloader_" + Widen(Sha256OfText(url));
}

std::string DownloaderWindow::SizeText(std::uint64_t received, std::uint64_t total) {
  char text[96];
  const double mib = 1024.0 * 1024.0;
  // A total of 0 means the size is not known, so only the received part is shown; 1572864 of
  // 3145728 bytes reads 1.5 MB / 3.0 MB.
  if (total > 0)
    std::snprintf(text, sizeof text, "已下载 %.1f MB / %.1f MB", received / mib, total / mib);
  else
    std::snprintf(text, sizeof text, "已下载 %.1f MB", received / mib);
  return text;
}

// The title reads order_.name, because the parameter has been moved from by then; order_ must
// therefore stay declared before form_.
DownloaderWindow::DownloaderWindow(DownloadOrder order, Runner runner)
    : order_(std::move(order)),
      runner_(std::move(runner)),
      form_(kWidth, kHeight, "下载 " + order_.name) {
  form_.SetClassName(kClassName);
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onWillBeDestroyed = [this](Form&) { OnWillBeDestroyed(); };
  target_ = std::string(kFolder) + "\\" + LocalFileName(order_.url, order_.name);
}

void DownloaderWindow::StartFetching() {
  if (stage_ == Stage::kIdle) StartTransfer(0);
}

bool DownloaderWindow::Open() {
  // The transfer begins at once, when it has not yet: making the window takes as long as a good
  // share of it.
  StartFetching();
  const bool made = form_.Load() && form_.IsLoaded();
  opened_ = true;
  if (!made) return false;
  // What the transfer reported before the window was there, in its order (its end may close
  // the window again at once).
  std::vector<std::function<void(DownloaderWindow&)>> early = std::move(early_);
  early_.clear();
  for (auto& work : early)
    if (form_.IsLoaded()) work(*this);
  return true;
}

void DownloaderWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  SetPropW(hwnd, kKeyProperty, reinterpret_cast<HANDLE>(AddressKey(order_.url)));
  UiAttachOptions look;
  look.captionFlags = kCloseButtonOnly;
  look.resizable = false;
  host_.Attach(hwnd, look);
  host_.SetCaptionHandler([this](HWND, int) {
    Close();
    return 0;
  });
  const TextStyle text = PlainTextStyle(12, kTextColour);
  nameLabel_.Create(hwnd, "名称", 12, 36, kWidth - 24, 18, order_.name, false, UiLabel::kNear,
                    UiLabel::kCentre, 0, PlainTextStyle(13, kTextColour, 1), "");
  progress_.CreateProgressBar(hwnd, "进度", 12, 58, kWidth - 24, 12, 0, 0, 100, 0);
  sizeLabel_.Create(hwnd, "大小", 12, 74, kWidth - 24, 18, SizeText(0, 0), false, UiLabel::kNear,
                    UiLabel::kCentre, 0, text, "");
  statusLabel_.Create(hwnd, "状态", 12, 92, kWidth - 24, 18, "", false, UiLabel::kNear,
                      UiLabel::kCentre, 0, PlainTextStyle(12, kWarningColour), "");
  const auto bind = [this](UiTextButton& button) {
    button.BindEvent(kEventClick, [this](UiControl* sender, std::intptr_t, std::intptr_t) {
      OnButton(sender);
      return 0;
    });
  };
  cancel_.Create(hwnd, "按钮_取消", kWidth - 84, 114, 72, 26, kCancel, {}, std::nullopt, "", text,
                 true);
  retry_.Create(hwnd, "按钮_重试", kWidth - 162, 114, 72, 26, kRetry, {}, std::nullopt, "", text,
                false);
  close_.Create(hwnd, "按钮_关闭", kWidth - 84, 114, 72, 26, kClose, {}, std::nullopt, "", text,
                false);
  bind(cancel_);
  bind(retry_);
  bind(close_);
  ShowDownloading();
}

void DownloaderWindow::OnWillBeDestroyed() {
  ++attempt_;  // whatever the worker still posts is dropped
  download_.Cancel();
  download_ = {};
  RemovePropW(form_.Hwnd(), kKeyProperty);
  for (UiControl* c : std::initializer_list<UiControl*>{&nameLabel_, &progress_, &sizeLabel_,
                                                        &statusLabel_, &cancel_, &retry_, &close_})
    c->Destroy();
  // A window closed while work is under way counts as cancelled; a run, failed or refused download
  // keeps the code it has.
  if (stage_ == Stage::kDownloading || stage_ == Stage::kChecking || stage_ == Stage::kIdle) {
    stage_ = Stage::kCancelled;
    code_ = kExitCancelled;
  }
  if (onEnded) onEnded(code_);
}

void DownloaderWindow::Post(int attempt, std::function<void(DownloaderWindow&)> work) {
  PostToUi([this, attempt, work = std::move(work)] {
    if (attempt != attempt_) return;
    if (form_.IsLoaded())
      work(*this);
    else if (!opened_)
      early_.push_back(std::move(work));  // Open runs it once the window is made
  });
}

void DownloaderWindow::ShowDownloading() {
  statusLabel_.Caption("");
  cancel_.Visible(true);
  retry_.Visible(false);
  close_.Visible(false);
}

void DownloaderWindow::StartTransfer(std::uint64_t offset) {
  CreateFolder(AnchorPath(kFolder));
  const int attempt = ++attempt_;
  stage_ = Stage::kDownloading;
  DownloadRequest request;
  request.url = order_.url;
  request.path = target_;
  request.resumeOffset = offset;
  // The newest figures, shown at most every kProgressEveryMs and at the UI thread's own pace:
  // at most one update waits in the queue, and it shows whatever is newest when its turn comes,
  // so a fast transfer never leaves a backlog of stale updates in front of its end. The end
  // shows the last figures, whatever the updates before it missed.
  struct Latest {
    std::atomic<std::uint64_t> received{0}, total{0};
    std::atomic<bool> queued{false};
    std::uint64_t nextAt = 0;  // the worker's: the elapsed milliseconds of the next update
  };
  auto latest = std::make_shared<Latest>();
  request.progress = [this, attempt, latest](const DownloadProgress& p) {
    latest->total.store(p.total, std::memory_order_relaxed);
    latest->received.store(p.received, std::memory_order_relaxed);
    if (p.elapsedMs < latest->nextAt) return;
    latest->nextAt = p.elapsedMs + kProgressEveryMs;
    if (latest->queued.exchange(true)) return;  // the update waiting will show these
    Post(attempt, [latest](DownloaderWindow& w) {
      latest->queued = false;
      w.ShowProgress(latest->received, latest->total);
    });
  };
  const std::string path = target_, sha256 = order_.sha256;
  // The published hash is checked over the bytes as they arrive, on a thread of its own that
  // reads them back from the ".part" file while it is written (the transfer pays no copy), so
  // the file is not read again once it is complete.
  std::shared_ptr<ArrivingHash> arriving;
  if (!sha256.empty()) {
    arriving = std::make_shared<ArrivingHash>(PartialPath(path));
    request.received = [arriving](std::uint64_t at, const char* bytes, size_t size) {
      arriving->Add(at, bytes, size);
    };
  }
  request.completion = [this, attempt, path, sha256, arriving, latest](int result) {
    MarkStage("download ended");
    std::string verified;
    if (result == kDownloadDone) {
      const std::string arrived = arriving ? arriving->Finish(SizeOfFile(path)) : std::string();
      verified = CheckFile(path, sha256, arrived);
    }
    MarkStage("checked");
    Post(attempt, [result, verified, latest](DownloaderWindow& w) {
      w.ShowProgress(latest->received, latest->total);
      w.Finish(result, verified);
    });
  };
  MarkStage("transfer started");
  download_ = StartDownload(std::move(request));
}

std::string DownloaderWindow::CheckFile(const std::string& path, const std::string& sha256,
                                        const std::string& arrived) {
  const std::string extension = KindExtension(FirstBytes(path));
  std::string checked = path;
  if (!extension.empty()) {
    checked = WithExtension(path, extension);
    if (checked != path &&
        !MoveFileExW(Widen(AnchorPath(path)).c_str(), Widen(AnchorPath(checked)).c_str(),
                     MOVEFILE_REPLACE_EXISTING))
      checked = path;
  }
  const bool hashGood =
      arrived.empty() ? Sha256Matches(checked, sha256) : Sha256Equal(arrived, sha256);
  const bool good = !extension.empty() && (sha256.empty() ? VerifySignature(checked) : hashGood);
  if (good) return checked;
  DeleteFileAt(AnchorPath(checked));
  DeleteFileAt(AnchorPath(path));
  return {};
}

void DownloaderWindow::ShowProgress(std::uint64_t received, std::uint64_t total) {
  // Without a known percentage the bar stays at 0 while the size text goes on counting.
  progress_.Value(WholePercent(received, total).value_or(0));
  sizeLabel_.Caption(SizeText(received, total));
}

void DownloaderWindow::Finish(int result, const std::string& verified) {
  download_ = {};
  if (result == kDownloadCancelled) {
    stage_ = Stage::kCancelled;
    code_ = kExitCancelled;
    return Close();
  }
  if (result != kDownloadDone) return Fail(Stage::kFailed, kFailed);
  if (verified.empty()) return Fail(Stage::kRefused, kRefused);
  progress_.Value(100);
  if (!runner_(verified)) return Fail(Stage::kFailed, kRunFailed);
  MarkStage("program started");
  stage_ = Stage::kRan;
  code_ = kExitRan;
  Close();
}

void DownloaderWindow::Fail(Stage stage, const char* text) {
  stage_ = stage;
  // Stays the exit code if the user now closes the window; a retry moves stage_ back to
  // kDownloading, so closing then counts as cancelled.
  code_ = kExitFailed;
  statusLabel_.Caption(text);
  cancel_.Visible(false);
  // Only a transfer that broke off can be resumed; a refused file is gone.
  retry_.Visible(stage == Stage::kFailed);
  close_.Visible(true);
}

void DownloaderWindow::OnButton(UiControl* sender) {
  if (sender == &cancel_) {
    download_.Cancel();
    stage_ = Stage::kCancelled;
    code_ = kExitCancelled;
    Close();
  } else if (sender == &retry_ && stage_ == Stage::kFailed) {
    StartTransfer(SizeOfFile(PartialPath(target_)));
    ShowDownloading();
  } else if (sender == &close_) {
    Close();
  }
}

}  // namespace voru::downloader
