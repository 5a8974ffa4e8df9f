#include "online/skin_window.h"

#include <algorithm>
#include <future>
#include <initializer_list>
#include <mutex>
#include <optional>

#include "data/config.h"
#include "online/download.h"
#include "online/http_client.h"
#include "online/unzip_archive.h"
#include "online/update_check.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/open_file_dialog.h"
#include "runtime/ui_queue.h"
#include "shell/picture_limits.h"
#include "shell/skin_picture.h"
#include "ui/core/control_events.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

constexpr char kCaption[] = "更换皮肤";
constexpr char kTimeAddress[] = "/Skindata%2Ftime.txt";
constexpr char kArchiveAddress[] = "/Skindata%2Fthumbnail.zip";
constexpr char kArchive[] = "temp\\thumbnail.zip";
constexpr char kThumbnails[] = "temp\\thumbnail";
constexpr char kWallpapers[] = "temp\\image";
constexpr char kDownloadFailed[] = "下载失败，请检查网络设置";
constexpr char kNotAPicture[] = "无法使用这个文件作为皮肤：它不是图片，或者图片太大。";
constexpr char kFilter[] = "图片文件(*.jpg;*.bmp;*.png;*.gif)|*.jpg;*.bmp;*.png;*.gif";
constexpr std::uint32_t kCaptionFlags = kCaptionIcon | kCaptionTitle | kCaptionClose;
constexpr Argb kListBackground = 0xA0808080;  // grey 128 at alpha 160
constexpr UiSize kThumbnailSize{118, 70};
constexpr int kLastThumbnail = 100000;  // a bound on the walk through the folder

std::string ThumbnailPath(int n) {
  return std::string(kThumbnails) + "\\" + std::to_string(n) + ".jpg";
}

// The thumbnails of the folder, from 1.jpg up to the first missing one; a short one or one
// with no picture header is left out. Any thread.
std::vector<SkinThumbnail> ReadThumbnails() {
  std::vector<SkinThumbnail> found;
  for (int n = 1; n <= kLastThumbnail; ++n) {
    std::string bytes;
    if (!ReadWholeFile(AnchorPath(ThumbnailPath(n)), &bytes)) break;
    if (bytes.size() < SkinWindow::kThumbnailMinimumBytes) continue;
    std::vector<std::uint8_t> picture(bytes.begin(), bytes.end());
    if (!CheckPictureLimits(picture)) continue;
    found.push_back({n, std::move(picture)});
  }
  return found;
}

// Downloads the archive on this worker and waits for the end; the result code.
int DownloadArchive(const std::string& server) {
  std::promise<int> ended;
  std::future<int> result = ended.get_future();
  DownloadRequest request;
  request.url = server + kArchiveAddress;
  request.path = kArchive;
  request.completion = [&ended](int code) { ended.set_value(code); };
  StartDownload(std::move(request));
  return result.get();
}

bool StartsAsJpeg(const std::string& path) {
  std::string bytes;
  return ReadWholeFile(AnchorPath(path), &bytes) && bytes.size() >= 2 &&
         static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8;
}

}  // namespace

std::string WallpaperPath(const std::string& catalogueTime, int number) {
  // Through the date and back: whatever the setting holds, the name is a date and a number.
  return std::string(kWallpapers) + "\\" + DateToText(TextToDate(catalogueTime)) +
         std::to_string(number) + ".jpg";
}

std::string WallpaperAddress(int number) {
  return "/Skindata%2FWallpaper%2F" + std::to_string(number) + ".jpg";
}

struct SkinWindow::CatalogueJob {
  SkinWindow* window;
  int opening;
};

SkinWindow::SkinWindow() : form_(kWidth, kHeight, kCaption) {
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onTimer = [this](Form&, int timer) { OnTimer(timer); };
  form_.onWillBeDestroyed = [this](Form&) { OnWillBeDestroyed(); };
}

bool SkinWindow::Open(bool modal) {
  Close();
  ++opening_;
  return form_.Load(modal, setup_.mainWindow, true);
}

void SkinWindow::Close() {
  if (form_.IsLoaded()) form_.Destroy();
}

void SkinWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  // 1: centred over the main window.
  form_.CentreOver(setup_.mainWindow);
  // 2: a fresh archive each time.
  DeleteFileAt(AnchorPath(kArchive));
  CreateFolder(AnchorPath("temp"));
  // 3: the main window's look, in the dialogs' frame.
  UiAttachOptions skin;
  skin.frameSkin = setup_.frameSkin;
  skin.captionFlags = kCaptionFlags;
  skin.resizable = false;
  skin.backColour = MakeArgb(config::BackgroundColour());
  skin.alpha = 255;
  if (UiWindow* mainHost = UiWindow::FromHwnd(setup_.mainWindow)) {
    skin.backImage = mainHost->BackImage();
    skin.alpha = std::max(mainHost->Alpha(), kMinimumOwnAlpha);
  }
  host_.Attach(hwnd, skin);
  // 4: the controls and the spinner.
  const UiSize client = host_.ClientSize();
  const int w = client.width, h = client.height;
  custom_.Create(hwnd, "自定义皮肤", 5, h - 42, 80, 26, "自定义", {}, std::nullopt, "",
                 DefaultTextStyle());
  custom_.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    OnCustomClicked();
    return 0;
  });
  hoverImage_ = LoadImageFromFile(AnchorPath("res\\Imagetablehot.png"));
  UiIconGridOptions grid;
  grid.backColour = kListBackground;
  grid.iconSize = kThumbnailSize;
  grid.cellSize = kThumbnailSize;
  grid.highlight = hoverImage_.get();
  grid.allowDrag = false;
  list_.CreateIconGrid(hwnd, "图片列表", 0, 40, w, h - 75, grid);
  list_.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    OnListClicked();
    return 0;
  });
  if (!sliderSkin_) sliderSkin_ = LoadImageFromFile(AnchorPath("res\\AlpahEstablish.png"));
  slider_.CreateSlider(hwnd, "透明度", 100, h - 38, 400, 17, config::WindowAlpha(), 1, 255,
                       sliderSkin_.get());
  alpha_ = slider_.Value();
  slider_.SetChangeHandler([this](UiSlider*, int value) { OnSliderChanged(value); });
  if (!blankFrame_) blankFrame_ = NewBitmap(3, 3);
  animation_.Create(hwnd, "刷新效果", (w - kSpinnerSize) / 2, 40 + (h - 75 - kSpinnerSize) / 2,
                    kSpinnerSize, kSpinnerSize, nullptr, std::nullopt, false, 0, blankFrame_.get(),
                    false, "");
  numbers_.clear();
  catalogueShown_ = false;
  waitingFor_.clear();
  ShowLoading(true);
  // 5: the catalogue on its worker.
  StartWorkerThread(&SkinWindow::LoadCatalogue,
                    reinterpret_cast<std::uintptr_t>(new CatalogueJob{this, opening_}));
}

void SkinWindow::OnWillBeDestroyed() {
  // Late work of this opening is dropped from now on.
  ++opening_;
  waitingFor_.clear();
  if (alpha_ > 0) config::SetWindowAlpha(alpha_);
  alpha_ = 0;
  for (UiControl* control :
       std::initializer_list<UiControl*>{&custom_, &list_, &slider_, &animation_, &error_})
    control->Destroy();
  errorImage_.reset();
  hoverImage_.reset();
  frameImage_.reset();
}

void SkinWindow::LoadCatalogue(std::uintptr_t parameter) {
  const std::unique_ptr<CatalogueJob> job(reinterpret_cast<CatalogueJob*>(parameter));
  // Two openings never work on the catalogue's files at the same time.
  static std::mutex catalogueFiles;
  std::lock_guard lock(catalogueFiles);
  const std::string server = config::StorageServer();
  std::optional<double> published;
  if (!server.empty()) {
    const HttpResult answer = HttpRequestText(server + kTimeAddress);
    if (answer.ok) published = ParsePublishedDate(answer.body);
  }
  const std::optional<double> local = ParsePublishedDate(config::ThumbnailTime());
  const bool cached = FileExists(AnchorPath(ThumbnailPath(1)));
  const bool current = cached && local && published && CompareDates(*local, *published) >= 0;
  // Without the server's date the cache is all there is; a newer catalogue is fetched.
  if (published && !current && DownloadArchive(server) == kDownloadDone) {
    DeleteFolder(AnchorPath(kThumbnails));
    CreateFolder(AnchorPath(kThumbnails));
    // Only an archive unpacked whole dates the cache; a damaged one is fetched again next time.
    if (UnzipArchive(kArchive, kThumbnails) == kUnzipDone) {
      PostToUi([time = DateToText(*published)] { config::SetThumbnailTime(time); });
    }
  }
  std::vector<SkinThumbnail> thumbnails = ReadThumbnails();
  job->window->PostForOpening(job->opening, [list = std::move(thumbnails)](SkinWindow& w) mutable {
    w.FillThumbnails(std::move(list));
  });
}

void SkinWindow::PostForOpening(int opening, std::function<void(SkinWindow&)> work) {
  PostToUi([this, opening, work = std::move(work)] {
    if (opening_ == opening && form_.IsLoaded()) work(*this);
  });
}

void SkinWindow::FillThumbnails(std::vector<SkinThumbnail> thumbnails) {
  for (SkinThumbnail& t : thumbnails) {
    list_.InsertItem(std::nullopt, "", t.picture);
    numbers_.push_back(t.number);
  }
  ShowLoading(false);
  if (numbers_.empty()) {
    if (!errorImage_) errorImage_ = LoadImageFromFile(AnchorPath("res\\Imageerrorsign.png"));
    const UiSize client = host_.ClientSize();
    error_.Create(form_.Hwnd(), "图片错误", (client.width - 63) / 2,
                  40 + (client.height - 75 - 48) / 2, 63, 48, errorImage_.get(), std::nullopt,
                  false, 0, blankFrame_.get(), false, "");
  }
  catalogueShown_ = true;
}

void SkinWindow::ShowLoading(bool on) {
  if (on) {
    frame_ = 1;
    ShowFrame(frame_);
    animation_.Visible(true);
    form_.TimerPeriod(kAnimationTimer, kAnimationMs);
    return;
  }
  form_.TimerPeriod(kAnimationTimer, 0);
  animation_.Visible(false);
  animation_.Image(nullptr);
  frameImage_.reset();
}

void SkinWindow::ShowFrame(int n) {
  UiImage next = LoadImageFromFile(AnchorPath("res\\RLogin\\000" + std::to_string(n) + ".png"));
  if (animation_.IsCreated()) animation_.Image(next.get());
  frameImage_ = std::move(next);  // the previous frame is released once the new one shows
}

void SkinWindow::OnTimer(int timer) {
  switch (timer) {
    case kAnimationTimer:
      frame_ = frame_ % kFrames + 1;
      ShowFrame(frame_);
      break;
    case kTimeoutTimer:
      // The timers stop before the box shows, so that no second box stacks on the first.
      form_.TimerPeriod(kTimeoutTimer, 0);
      EndWaiting();
      Message(kDownloadFailed);
      break;
    default:
      break;
  }
}

void SkinWindow::OnListClicked() {
  // A click on empty space keeps the selection of before: nothing to apply.
  if (list_.HotItem() == 0) return;
  const int position = list_.Selected();
  if (position < 1 || position > static_cast<int>(numbers_.size())) return;
  const int number = numbers_[position - 1];
  CreateFolder(AnchorPath(kWallpapers));
  const std::string path = WallpaperPath(config::ThumbnailTime(), number);
  chosen_ = path;
  if (StartsAsJpeg(path)) {
    if (UiImage picture = LoadSkinPicture(path)) {
      ApplyPicture(std::move(picture), path);
      return;
    }
  }
  // Missing, or a cached file that is no usable picture: fetched again.
  DeleteFileAt(AnchorPath(path));
  StartWallpaperDownload(number, path);
}

void SkinWindow::StartWallpaperDownload(int number, const std::string& path) {
  list_.Disabled(true);
  ShowLoading(true);
  form_.TimerPeriod(kTimeoutTimer, wallpaperTimeoutMs);
  waitingFor_ = path;
  if (!downloads_.insert(path).second) return;  // already on its way
  DownloadRequest request;
  const std::string server = config::StorageServer();
  // Without a server the address is refused: the completion reports it at once.
  request.url = server.empty() ? std::string() : server + WallpaperAddress(number);
  request.path = path;
  request.completion = [this, path](int result) {
    // Not tied to the opening: a wallpaper that arrives after the window closed still counts.
    PostToUi([this, path, result] { WallpaperEnded(path, result); });
  };
  StartDownload(std::move(request));
}

void SkinWindow::WallpaperEnded(const std::string& path, int result) {
  downloads_.erase(path);
  ++downloadsEnded_;
  const bool shown = form_.IsLoaded() && waitingFor_ == path;
  if (shown) {
    form_.TimerPeriod(kTimeoutTimer, 0);
    EndWaiting();
  }
  if (result != kDownloadDone) {
    if (shown) Message(kDownloadFailed);
    return;
  }
  // An older choice only fills the cache.
  if (path != chosen_) return;
  if (!ApplySkinPicture(path)) DeleteFileAt(AnchorPath(path));
}

void SkinWindow::EndWaiting() {
  waitingFor_.clear();
  if (!form_.IsLoaded()) return;
  ShowLoading(false);
  list_.Disabled(false);
}

void SkinWindow::OnCustomClicked() {
  std::string problem;
  const std::string path = ChooseFileToOpen(form_.Hwnd(), "", "选择", kFilter, &problem);
  if (!problem.empty()) Message(problem);
  if (path.empty()) return;
  chosen_.clear();  // the user's own picture is the latest choice
  ApplySkinPicture(path);
}

void SkinWindow::OnSliderChanged(int value) {
  alpha_ = value;
  if (UiWindow* mainHost = UiWindow::FromHwnd(setup_.mainWindow)) mainHost->Alpha(value);
  host_.Alpha(std::max(value, kMinimumOwnAlpha));
}

bool SkinWindow::ApplySkinPicture(const std::string& path) {
  UiImage picture = LoadSkinPicture(path);
  if (!picture) {
    Message(kNotAPicture);
    return false;
  }
  ApplyPicture(std::move(picture), path);
  return true;
}

void SkinWindow::ApplyPicture(UiImage picture, const std::string& path) {
  // Both hosts take the new picture before the old one goes: this window borrowed it.
  if (form_.IsLoaded()) host_.BackImage(picture.get());
  UiImage old = setup_.replaceMainBackground ? setup_.replaceMainBackground(std::move(picture))
                                             : std::exchange(ownBackground_, std::move(picture));
  config::SetBackgroundImage(path);
  old.reset();
}

void SkinWindow::Message(std::string_view text) {
  const HWND owner = form_.IsLoaded() ? form_.Hwnd() : setup_.mainWindow;
  ShowMessageBox(owner, text, "错误", kBoxIconInformation, kBoxButtonsOk, setup_.messageFrame,
                 setup_.icon, messageObserver_);
}

SkinWindow& TheSkinWindow() {
  static auto* window = new SkinWindow;  // lives as long as the process: workers post to it
  return *window;
}

void OpenSkinWindow(SkinWindowSetup setup) {
  TheSkinWindow().SetSetup(std::move(setup));
  TheSkinWindow().Open(true);
}

}  // namespace voru
