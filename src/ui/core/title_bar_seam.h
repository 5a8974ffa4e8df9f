// The seam through which a window host gets its title bar.
//
// UiWindow creates a title bar when caption flags are given, but the title bar control lives
// above the host. The title bar class derives from UiTitleBarBase and registers a maker once
// at start (SetTitleBarMaker); until one is registered, hosts create no title bar whatever the
// flags. The host owns the bar it made and reuses it each time its window is attached.
// UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/core/control.h"

namespace voru {

// Caption flags of the title bar.
inline constexpr std::uint32_t kCaptionIcon = 4;
inline constexpr std::uint32_t kCaptionTitle = 8;
inline constexpr std::uint32_t kCaptionClose = 16;
inline constexpr std::uint32_t kCaptionMaximise = 32;
inline constexpr std::uint32_t kCaptionMinimise = 64;
inline constexpr std::uint32_t kCaptionMenu = 128;
inline constexpr std::uint32_t kCaptionSettings = 256;
inline constexpr std::uint32_t kCaptionSkin = 512;
inline constexpr std::uint32_t kCaptionAll = 0x3FC;

// Called as handler(host window, caption flag); 1 suppresses the default action.
using UiCaptionHandler = std::function<int(HWND, int)>;

class UiTitleBarBase : public UiControl {
 public:
  // Creates the bar in `host` at (0, 0), kind 21, visible, not focusable; ends with event 1.
  virtual bool CreateBar(HWND host, std::string_view name, std::uint32_t captionFlags, int width,
                         int height, const TextStyle& style) = 0;
  virtual void SetTitle(std::string_view text) = 0;  // GBK
  virtual void SetIcon(HICON icon) = 0;
  virtual UiCaptionHandler SetCaptionHandler(UiCaptionHandler handler) = 0;
  // Takes the host's title style (empty or zero fields take the default's) and repaints.
  void UseStyle(const TextStyle& style);
};

using UiTitleBarMaker = std::unique_ptr<UiTitleBarBase> (*)();

// Registers (or, with nullptr, removes) the maker hosts use for their title bars.
void SetTitleBarMaker(UiTitleBarMaker maker);
UiTitleBarMaker TitleBarMaker();

}  // namespace voru
