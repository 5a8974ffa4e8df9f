// The skin window ("更换皮肤"): the user picks the panel's background from the wallpaper
// catalogue on the storage server or from a picture of their own, and sets its transparency.
//
// The main window opens it modally (its title bar's skin button). The catalogue is a zip of
// numbered JPEG thumbnails ("/Skindata%2Fthumbnail.zip", dated by "/Skindata%2Ftime.txt"),
// unpacked under temp\thumbnail and kept while the server's date is not newer; the date is
// stored (thumbnail/time) only once an archive has unpacked whole, so a damaged one is fetched
// again next time. LoadCatalogue runs on a worker: the date, the archive, the unpacking and the
// reading and checking of the thumbnails; the UI thread only inserts the pictures and keeps a
// table from list position to thumbnail number (a thumbnail under 301 bytes, or one with no
// picture header, is left out and the rest still show; a missing one ends the list). A click
// on a thumbnail applies its wallpaper from temp\image (named by the catalogue's date, so a
// hand-edited setting cannot steer the path), downloading it first when it is not cached. Only
// the latest choice is applied; an older download only fills the cache, and each wallpaper
// file has at most one download at a time. A failed download says so at once; one slower than
// the time-out says so then, and is still applied when it completes, even after the window
// has closed. The custom button applies a picture the user chooses; the slider sets the alpha
// of both windows at once (this window's own never below kMinimumOwnAlpha, so it stays
// findable) and is stored (WindowSkin/Alpah) when the window closes.
//
// ApplySkinPicture checks a picture before anything changes (LoadSkinPicture): a refused one
// shows a message and leaves the skin and WindowSkin/Bkg as they were. An accepted one becomes
// the background of both windows, then Bkg is written, then the old picture is released.
//
// Work posted from workers carries the opening number and is dropped once that opening has
// ended, so nothing touches the controls of a closed window. The form object and its controls
// live for the whole process. UI thread only, except where a comment says otherwise.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/form.h"
#include "ui/controls/icon_grid.h"
#include "ui/controls/message_box.h"
#include "ui/controls/picture.h"
#include "ui/controls/slider.h"
#include "ui/controls/text_button.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"

namespace voru {

// What the window borrows from the program; set before it opens.
struct SkinWindowSetup {
  // Centred over; lends its host's background picture and alpha, and takes the new alpha.
  HWND mainWindow = nullptr;
  Gdiplus::GpImage* frameSkin = nullptr;     // the dialogs' frame; null: built-in
  Gdiplus::GpImage* messageFrame = nullptr;  // the frame of its message boxes
  HICON icon = nullptr;                      // the icon of its message boxes
  // Makes a picture the main window's background and hands back the one it replaces, still
  // alive. When empty, the window keeps the picture itself and only its own host shows it.
  std::function<UiImage(UiImage)> replaceMainBackground;
};

// One thumbnail as the worker read it: its number in the catalogue and its bytes.
struct SkinThumbnail {
  int number = 0;
  std::vector<std::uint8_t> picture;
};

class SkinWindow {
 public:
  static constexpr int kWidth = 537;
  static constexpr int kHeight = 385;
  static constexpr int kAnimationTimer = 1;
  static constexpr int kTimeoutTimer = 2;
  static constexpr int kAnimationMs = 100;
  static constexpr int kFrames = 7;  // res\RLogin\0001.png ... 0007.png
  static constexpr int kMinimumOwnAlpha = 100;
  static constexpr int kSpinnerSize = 35;
  static constexpr int kThumbnailMinimumBytes = 301;

  SkinWindow();
  SkinWindow(const SkinWindow&) = delete;
  SkinWindow& operator=(const SkinWindow&) = delete;

  void SetSetup(SkinWindowSetup setup) { setup_ = std::move(setup); }
  // Opens the window (one already open is closed first) and starts loading the catalogue; a
  // modal open returns when the window has closed. False when the window could not be made.
  bool Open(bool modal);
  void Close();

  // The form's events; tests step the timers and press the buttons through these.
  void OnTimer(int timer);
  void OnCustomClicked();
  // A click on the list: the wallpaper of the selected thumbnail (only over an item).
  void OnListClicked();
  void OnSliderChanged(int value);
  // See the header note. True when the picture was applied.
  bool ApplySkinPicture(const std::string& path);
  // The UI thread's part of a catalogue: the thumbnails into the list (or the error picture
  // when there are none). Public for the benchmark, which times it against the list alone.
  void FillThumbnails(std::vector<SkinThumbnail> thumbnails);

  // The wallpaper download's time-out; tests shorten it.
  int wallpaperTimeoutMs = 20000;

  // Read access for tests.
  Form& form() { return form_; }
  UiWindow& host() { return host_; }
  UiIconGrid& list() { return list_; }
  UiSlider& slider() { return slider_; }
  UiTextButton& customButton() { return custom_; }
  UiPicture& animation() { return animation_; }
  UiPicture& errorPicture() { return error_; }
  int Opening() const { return opening_; }
  int AnimationFrame() const { return frame_; }
  // The thumbnail number of each list position (from 1).
  const std::vector<int>& ThumbnailNumbers() const { return numbers_; }
  // Whether the catalogue's work for this opening has reached the list (or the error picture).
  bool CatalogueShown() const { return catalogueShown_; }
  // Wallpaper downloads running, and the path of the latest choice.
  int DownloadsRunning() const { return static_cast<int>(downloads_.size()); }
  const std::string& ChosenWallpaper() const { return chosen_; }
  // Wallpaper downloads that have ended and been handled on the UI thread.
  int DownloadsEnded() const { return downloadsEnded_; }

  // Test seam: called with each message box the window shows, once it is up.
  void SetMessageObserver(MessageBoxCreated observer) { messageObserver_ = std::move(observer); }

 private:
  struct CatalogueJob;
  static void LoadCatalogue(std::uintptr_t job);

  void OnCreated();
  void OnWillBeDestroyed();
  // Runs `work` on the UI thread if this opening is still the window's (any thread).
  void PostForOpening(int opening, std::function<void(SkinWindow&)> work);
  void ShowLoading(bool on);
  void ShowFrame(int n);
  void StartWallpaperDownload(int number, const std::string& path);
  void WallpaperEnded(const std::string& path, int result);
  void ApplyPicture(UiImage picture, const std::string& path);
  // The list usable again after a wallpaper download ends (this opening only).
  void EndWaiting();
  void Message(std::string_view text);

  Form form_;
  UiWindow host_;
  SkinWindowSetup setup_;
  UiTextButton custom_;
  UiIconGrid list_;
  UiSlider slider_;
  UiPicture animation_;
  UiPicture error_;
  UiImage sliderSkin_;     // loaded once per run
  UiImage hoverImage_;     // per opening
  UiImage errorImage_;     // per opening
  UiImage blankFrame_;     // the pictures' frame: nothing drawn
  UiImage frameImage_;     // the spinner's current frame
  UiImage ownBackground_;  // the applied picture, when the main window does not take it
  int opening_ = 0;
  int frame_ = 1;
  // The slider's value, stored when the window closes (the host has taken the slider down by
  // then); 0 while the window is closed.
  int alpha_ = 0;
  bool catalogueShown_ = false;
  std::vector<int> numbers_;
  std::string chosen_;               // the latest wallpaper chosen; empty after a custom picture
  std::string waitingFor_;           // the wallpaper this opening's list waits for
  std::set<std::string> downloads_;  // the wallpaper files being downloaded
  int downloadsEnded_ = 0;
  MessageBoxCreated messageObserver_;
};

// The program's one skin window.
SkinWindow& TheSkinWindow();
// The main window's skin hook: the window, modal.
void OpenSkinWindow(SkinWindowSetup setup);

// Pure parts: the wallpaper file of thumbnail n for a stored catalogue date text, and the
// server paths.
std::string WallpaperPath(const std::string& catalogueTime, int number);
std::string WallpaperAddress(int number);

}  // namespace voru
