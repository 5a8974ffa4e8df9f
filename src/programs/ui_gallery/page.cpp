/*
 * Holds the helpers that pages share for showing themselves and laying out captions, all working
 * on controls the page owns through Keep.
 */
#include "page.h"

namespace voru::gallery {

TextStyle Plain(int size, Argb colour, int fontStyle) {
  return PlainTextStyle(size, colour, fontStyle);
}

Page::Page(HWND window) : hwnd_(window) {}

Page::~Page() = default;

void Page::Show(bool shown) {
  // Keep stores a control before it is created, so uncreated ones are skipped; children follow
  // their parent.
  for (auto& control : controls_)
    if (control->IsCreated() && !control->GetParent()) control->Visible(shown);
}

UiLabel& Page::Note(int x, int y, int width, std::string_view text, Argb colour) {
  auto& label = Keep<UiLabel>();
  label.Create(hwnd_, "说明_标签", x, y, width, 18, text, false, UiLabel::kCentre, UiLabel::kCentre,
               0, Plain(12, colour), "");
  return label;
}

void Page::Heading(const Card& card, std::string_view title, std::string_view detail) {
  const int x = card.rect.x + 18, y = card.rect.y + 10;
  auto& heading = Keep<UiLabel>();
  heading.Create(hwnd_, "标题_标签", x, y, 260, 24, title, false, UiLabel::kNear, UiLabel::kCentre,
                 0, Plain(16, 0xFF1F3B5C, 1), "");
  auto& more = Keep<UiLabel>();
  // Starting 18 + 240 pixels into the card and 258 narrower than it, the detail ends exactly at
  // the card's right edge.
  more.Create(hwnd_, "说明_标签", x + 240, y, card.rect.width - 258, 24, detail, false,
              UiLabel::kNear, UiLabel::kCentre, 0, Plain(12, 0xFF7A8A9E), "");
}

}  // namespace voru::gallery
