// UiTitleBar: the 30-pixel strip a window host puts across the top of its window.
//
// It shows the window's small icon and title and a row of caption buttons at the right
// (close, maximise/restore, minimise, menu, settings, skin, from the right edge inward, each
// only when its caption flag is given). A press on a button clicks it on release over the same
// button; a press anywhere else drags the window; a double click toggles maximisation. A
// caption handler set by the application sees every button click first and can suppress the
// default action by returning 1.
//
// The host makes its bar through the title bar seam; RegisterTitleBar (called by
// UiControlsStartup) installs this class there. The host owns the bar. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/core/title_bar_seam.h"

namespace voru {

class UiTitleBar : public UiTitleBarBase {
 public:
  ~UiTitleBar() override;
  struct CaptionButton {
    int flag = 0;
    UiRect rect;
    friend bool operator==(const CaptionButton&, const CaptionButton&) = default;
  };

  bool Create(HWND host, std::string_view name, std::uint32_t captionFlags, int width, int height,
              const TextStyle& style);
  bool CreateBar(HWND host, std::string_view name, std::uint32_t captionFlags, int width,
                 int height, const TextStyle& style) override {
    return Create(host, name, captionFlags, width, height, style);
  }
  void ButtonClicked(int flag);
  void Draw();
  // Draws one caption button in a state (0 normal, 1 hovered, 2 pressed) and cross-fades it;
  // false when the button is not on the bar.
  bool DrawButton(int flag, int state, std::optional<bool> maximised = std::nullopt);
  UiCaptionHandler SetCaptionHandler(UiCaptionHandler handler) override;
  void SetIcon(HICON icon) override;
  void SetTitle(std::string_view text) override;

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for the host's layout and tests.
  std::uint32_t CaptionFlags() const { return captionFlags_; }
  const std::vector<CaptionButton>& Buttons() const { return buttons_; }
  const UiRect& TitleRect() const { return titleRect_; }
  int HoverButton() const { return hoverButton_; }
  int PressedButton() const { return pressedButton_; }

 private:
  // The first frame in picture 14 of a button (restore instead of maximise when maximised).
  static int FirstFrame(int flag, bool maximised);
  bool Maximised() const;
  void DrawTitleText(Gdiplus::GpGraphics* graphics, std::string_view text);
  const CaptionButton* ButtonAt(int index) const;
  void ToggleMaximised();

  std::uint32_t captionFlags_ = 0;
  int hoverButton_ = 0;
  int pressedButton_ = 0;
  std::vector<CaptionButton> buttons_;
  UiRect titleRect_;
  UiCaptionHandler captionHandler_;
};

// Installs UiTitleBar as the title bar of every window host.
void RegisterTitleBar();

}  // namespace voru
