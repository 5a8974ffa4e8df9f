/*
 * Keeps a label's text, alignment and colour and paints them on the control's canvas. Create fills
 * the fields once the base control exists, the accessors change them through Set, and OnMessage
 * paints or resets them when the matching event arrives.
 */
#include "ui/controls/label.h"

#include "ui/draw/draw.h"

namespace voru {

UiLabel::~UiLabel() {
  Destroy();  // while the label's own members still live
}

bool UiLabel::Create(UiParent parent, std::string_view name, int x, int y, int width, int height,
                     std::string_view caption, bool multiLine, int hAlign,
                     std::optional<int> vAlign, Argb backColour, const TextStyle& style,
                     std::string_view tooltip, std::optional<bool> visible, bool disabled) {
  if (!UiControl::Create(parent, name, x, y, width, height, style, kKindLabel,
                         visible.value_or(true), disabled, true, false))
    return false;
  caption_ = caption;
  multiLine_ = multiLine;
  hAlign_ = hAlign;
  vAlign_ = vAlign.value_or(kCentre);
  backColour_ = backColour;
  Tooltip(tooltip);
  // Sent last, so whoever handles the event finds the caption, alignment and colour already
  // stored.
  SendEvent(kEventCreate, 0, 0);
  return true;
}

void UiLabel::Draw() {
  if (!canvas_.GetDC()) return;
  CanvasGraphics graphics(canvas_);
  // Clearing comes before the empty-caption test, so a label whose caption was emptied loses its
  // old text too.
  GraphicsClear(graphics.get(), backColour_);
  if (caption_.empty()) return;
  // kNear, kCentre and kFar have the same numbers as GDI+'s near, centre and far, so the
  // alignments are cast directly.
  DrawText(graphics.get(), caption_,
           {0, 0, static_cast<float>(bounds_.width), static_cast<float>(bounds_.height)}, style_,
           static_cast<Gdiplus::StringAlignment>(hAlign_),
           static_cast<Gdiplus::StringAlignment>(vAlign_), !multiLine_);
}

std::string UiLabel::Caption(std::optional<std::string_view> text) {
  return Set(caption_, text);
}

bool UiLabel::MultiLine(std::optional<bool> flag) {
  return Set(multiLine_, flag);
}

Argb UiLabel::BackColour(std::optional<Argb> argb) {
  if (!IsCreated()) return 0;
  return Set(backColour_, argb);
}

int UiLabel::HAlign(std::optional<int> alignment) {
  return Set(hAlign_, alignment);
}

int UiLabel::VAlign(std::optional<int> alignment) {
  return Set(vAlign_, alignment);
}

int UiLabel::OnMessage(int event, std::intptr_t, std::intptr_t) {
  if (event == kEventPaint) {
    Draw();
  } else if (event == kEventDestroy) {
    caption_.clear();
    multiLine_ = false;
    backColour_ = 0;
    hAlign_ = vAlign_ = 0;
  }
  return 0;
}

}  // namespace voru
