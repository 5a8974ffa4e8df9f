#include "ui/controls/menu_level.h"

#include <cmath>

#include "ui/draw/gdi.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image_draw.h"
#include "ui/draw/text_draw.h"
#include "ui/draw/window_frame.h"

namespace voru {

namespace {

constexpr Argb kSeparatorColour = 0xFFD4DADE;  // RGB (212, 218, 222)
constexpr Argb kHighlightedTextColour = 0xFFFFFFFF;
constexpr Argb kDisabledTextColour = 0xFF808080;
constexpr int kTextIndent = 29;   // from the left margin: the icon column
constexpr int kIconIndent = 5;    // from the left margin and from the item's top
constexpr int kTextAndIcon = 31;  // icon column and padding around the text
constexpr int kTextEndRoom = 10;  // so that no text runs up to the body's edge
constexpr int kArrowColumn = 12;  // beyond the left margin, kept free for the submenu arrow
constexpr int kArrowFromRight = 10;

UiRectF ToF(const UiRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// Measuring and drawing both take their style from here, so the width reserved for a text fits the
// size it is drawn at.
TextStyle ItemTextStyle(const MenuLook& look) {
  TextStyle style = look.style;
  style.size = kMenuTextSize;
  return style;
}

}  // namespace

void MenuItem::SetIcon(std::span<const std::uint8_t> bytes) {
  icon.assign(bytes.begin(), bytes.end());
  iconImage = bytes.empty() ? UiImage{} : LoadImageFromBytes(bytes);
  // Cut from the image just stored, so it must follow it: DrawItem uses this table for offsets
  // into iconImage.
  iconFrames = SplitStrip(iconImage.get());
}

int MenuItemWidth(std::string_view text, bool hasSubmenu, const MenuLook& look) {
  const MenuMargins& m = look.margins;
  int textWidth = 0;
  if (!text.empty()) {
    // Measured on a scratch canvas: items are added long before the menu has a window.
    UiCanvas scratch;
    // If the canvas or the measurement fails, the text counts as 0 pixels and only the fixed parts
    // are returned.
    if (scratch.Create(1, 1)) {
      CanvasGraphics graphics(scratch);
      if (auto box = MeasureText(graphics.get(), text, {0, 0, 4096, 64}, ItemTextStyle(look),
                                 Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, true))
        textWidth = static_cast<int>(std::ceil(box->width));
    }
  }
  // DrawItem gives the text width - left - right - 31 pixels: the 29 of the indent and the 2 of
  // the right inset are gone. With margins of 5, a 50-pixel text gives 50 + 10 + 31 + 10 = 101,
  // hence a 60-pixel text area. A submenu adds 5 + 12, and the arrow then starts 14 pixels after
  // the text.
  return textWidth + m.left + m.right + kTextAndIcon + kTextEndRoom +
         (hasSubmenu ? m.left + kArrowColumn : 0);
}

MenuMargins MeasureMenuMargins(Gdiplus::GpImage* skin, const StripTable& frames, MenuMargins old) {
  const int width = StripFrameWidth(frames, 1);
  const int height = ImageHeight(skin);
  if (width < 2 || height < 2) return old;
  // Frame 1 need not start at the strip's left edge; the scans below count from the frame's own
  // corner.
  const int x0 = frames[0];
  auto pixel = [&](int x, int y) { return ImagePixel(skin, x0 + x, y); };
  const auto [row, column] = SamplingLines(width, height, pixel);
  auto alongRow = [&](int x) { return pixel(x, row); };
  auto alongColumn = [&](int y) { return pixel(column, y); };
  MenuMargins m = old;
  if (auto x = ScanFrameEdge(0, 1, width, alongRow)) m.left = *x;
  // The stop is an index from the left, the margin a count from the right: in a 40-pixel frame a
  // stop at 35 leaves 36 to 39 outside, so 40 - 35 - 1 = 4.
  if (auto x = ScanFrameEdge(width - 1, -1, width - 1, alongRow)) m.right = width - *x - 1;
  if (auto y = ScanFrameEdge(0, 1, height, alongColumn)) m.top = *y;
  if (auto y = ScanFrameEdge(height - 1, -1, height - 1, alongColumn)) m.bottom = height - *y - 1;
  return m;
}

int MenuLevel::ItemsHeight() const {
  int sum = 0;
  for (const MenuItem& item : items) sum += item.height;
  return sum;
}

int MenuLevel::Height(const MenuMargins& margins) const {
  // The 4 is the two-pixel inset ItemRect keeps above the first item and below the last. Margins
  // of 5 and three items of 22 give 5 + 5 + 4 + 66 = 80.
  return margins.top + margins.bottom + 4 + ItemsHeight();
}

UiRect MenuLevel::ItemRect(int item, const MenuMargins& m) const {
  if (!HasItem(item)) return {};
  const MenuItem& it = Item(item);
  return {m.left + 2, it.top + m.top + 2, width - m.left - m.right - 4, it.height};
}

int MenuLevel::ChoosableAt(UiPoint point, const MenuMargins& margins) const {
  for (int i = 1; i <= ItemCount(); ++i)
    if (Item(i).IsChoosable() && Contains(ItemRect(i, margins), point)) return i;
  return 0;
}

// Tries at most n items, the last being `from` itself, so a lone choosable item is found again.
// Starting from 0, +1 begins at the first item and -1 at the last. An empty level gives 0.
int MenuLevel::NextChoosable(int from, int step) const {
  const int n = ItemCount();
  int i = from;
  for (int k = 0; k < n; ++k) {
    i += step;
    if (i > n) i = 1;
    if (i < 1) i = n;
    if (Item(i).IsChoosable()) return i;
  }
  return 0;
}

// Heights of 22, 7 and 22 give tops of 0, 22 and 29.
void MenuLevel::Restack() {
  int top = 0;
  for (MenuItem& item : items) {
    item.top = top;
    top += item.height;
  }
}

bool MenuLevel::Paint(const MenuLook& look) {
  const int height = Height(look.margins);
  canvas.Free();
  backgroundCanvas.Free();
  if (!canvas.Create(width, height, scale) || !backgroundCanvas.Create(width, height, scale))
    return false;
  DrawStripFrame(canvas.GetDC(), look.skin, look.frames, 1, 0, 0, width, height, 255, true);
  Blit(backgroundCanvas.GetDC(), 0, 0, width, height, canvas.GetDC(), 0, 0);
  for (int i = 1; i <= ItemCount(); ++i) {
    if (!Item(i).IsSeparator()) {
      DrawItem(i, 0, look);
      continue;
    }
    // A one-pixel line across the item rectangle, in the middle of the separator's height.
    const UiRect r = ItemRect(i, look.margins);
    CanvasGraphics graphics(canvas);
    UiBrush brush = SolidBrush(kSeparatorColour);
    FillRectangle(graphics.get(), brush.get(), ToF({r.x, r.y + r.height / 2, r.width, 1}));
  }
  return true;
}

void MenuLevel::DrawItem(int item, int state, const MenuLook& look) {
  if (!canvas.GetDC() || !HasItem(item) || Item(item).IsSeparator()) return;
  const MenuItem& it = Item(item);
  const MenuMargins& m = look.margins;
  const UiRect r = ItemRect(item, m);
  // From the bare body first, so a highlight never piles up on an old one.
  Blit(canvas.GetDC(), r.x, r.y, r.width, r.height, backgroundCanvas.GetDC(), r.x, r.y);
  TextStyle style = ItemTextStyle(look);
  if (state == 1) {
    DrawStripFrame(canvas.GetDC(), look.skin, look.frames, 2, r.x, r.y, r.width, r.height, 255,
                   true);
    style.textColour = kHighlightedTextColour;
  }
  // Comes after the highlight colour, so a disabled item stays grey even in state 1.
  if (it.disabled) style.textColour = kDisabledTextColour;
  if (it.submenu) {
    const int skinHeight = ImageHeight(look.skin);
    // Centred on the skin's height; a skin of 30 in an item of 22 starts 4 pixels above the item.
    DrawStripFrame(canvas.GetDC(), look.skin, look.frames, state == 1 ? 4 : 3,
                   width - m.right - m.left - kArrowFromRight, r.y + (it.height - skinHeight) / 2,
                   std::nullopt, std::nullopt, 255, true);
  }
  CanvasGraphics graphics(canvas);
  // Kept inside the item rectangle, so the text's glow never reaches a neighbour.
  const int textX = m.left + kTextIndent;
  DrawText(graphics.get(), it.text, ToF({textX, r.y + 1, Right(r) - textX, r.height - 1}), style,
           Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, true);
  if (it.iconImage) {
    Gdiplus::GpImage* icon = it.iconImage.get();
    UiRectF source{0, 0, static_cast<float>(ImageWidth(icon)),
                   static_cast<float>(ImageHeight(icon))};
    // A strip of state frames shows frame 1, or frame 2 while highlighted.
    const int frame = state == 1 ? 2 : 1;
    // With fewer than two frames the source stays the whole picture in both states, and frame 2 is
    // not looked up.
    if (StripFrameCount(it.iconFrames) >= 2) {
      source.x = static_cast<float>(it.iconFrames[static_cast<std::size_t>(frame - 1)]);
      source.width = static_cast<float>(StripFrameWidth(it.iconFrames, frame));
    }
    // The source is scaled to an 18 by 18 square whatever its size or proportions, hence the
    // smooth filter.
    SetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeHighQualityBicubic);
    SetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
    DrawImageRect(
        graphics.get(), icon,
        ToF({m.left + kIconIndent, it.top + m.top + kIconIndent, kMenuIconSize, kMenuIconSize}),
        source);
  }
}

bool MenuLevel::Present() const {
  if (!window || !canvas.GetDC()) return false;
  RECT r{};
  GetWindowRect(window, &r);
  return PresentCanvas(window, r.left, r.top, canvas, fadeAlpha);
}

// Does not destroy the window, only drops the handle. Items and width stay, so the level can be
// shown again after a new Paint.
void MenuLevel::Forget() {
  window = nullptr;
  canvas.Free();
  backgroundCanvas.Free();
  hotItem = 0;
  openChild = 0;
  fadeAlpha = 0;
}

}  // namespace voru
