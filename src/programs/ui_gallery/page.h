// One page of the gallery: the controls it owns and the small helpers every page lays its
// captions out with. Each page names the cards the window background draws behind its groups.
//
// The gallery window owns its pages; a page's controls live exactly as long as the page and
// are created on the window's host when the page is built. Hiding a page hides its top-level
// controls (their children follow). UI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "pictures.h"
#include "ui/controls/label.h"
#include "ui/core/control.h"
#include "ui/draw/image.h"

namespace voru::gallery {

// The gallery window's size, and where the pages' cards start below the page selector.
inline constexpr UiSize kWindowSize{980, 836};
inline constexpr int kPageTop = 76;

// A plain text style (no glow or outline) of a size, colour and GDI+ font style.
TextStyle Plain(int size, Argb colour, int fontStyle = 0);

class Page {
 public:
  explicit Page(HWND window);
  virtual ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  // Shows or hides every control of the page.
  void Show(bool shown);
  // The page's popups (a menu, a combo box's list), opened a moment after the page shows, as
  // a user's pointer and keys would open them, and closed when it goes.
  virtual void OpenPopups() {}
  virtual void ClosePopups() {}
  // The popups are up and done with their fading in (so the screenshot can be taken).
  virtual bool PopupsSettled() const { return true; }
  // Draws the open popups (windows of their own) over a picture of the window, whose top-left
  // corner is at `origin` on the screen, at their places.
  virtual void ComposePopups(HDC, UiPoint) const {}

 protected:
  // A new control owned by the page, not yet created.
  template <typename T>
  T& Keep() {
    controls_.push_back(std::make_unique<T>());
    return static_cast<T&>(*controls_.back());
  }
  // A small caption centred in `width` pixels.
  UiLabel& Note(int x, int y, int width, std::string_view text, Argb colour = 0xFF6A7B90);
  // A card's title and, right of it, a line of detail.
  void Heading(const Card& card, std::string_view title, std::string_view detail);

  HWND hwnd_ = nullptr;

 private:
  std::vector<std::unique_ptr<UiControl>> controls_;
};

}  // namespace voru::gallery
