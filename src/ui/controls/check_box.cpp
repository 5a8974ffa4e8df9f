#include "ui/controls/check_box.h"

#include <algorithm>

#include "ui/controls/button.h"
#include "ui/core/cross_fade.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

constexpr int kBoxFrame = 1;
constexpr int kHoveredFrame = 2;
constexpr int kDisabledFrame = 3;
constexpr int kTickFrame = 4;
constexpr int kFadeId = 0;

}  // namespace

UiCheckBox::~UiCheckBox() {
  Destroy();  // while the check box's own members still live
}

bool UiCheckBox::CreateCheckBox(UiParent parent, std::string_view name, int x, int y, int width,
                                int height, std::string_view label, int checkState,
                                const TextStyle& style, Gdiplus::GpImage* strip,
                                std::string_view tooltip, bool visible, bool disabled) {
  if (IsCreated()) return false;
  Gdiplus::GpImage* image = strip ? strip : EmbeddedPicture(Picture::kCheckBox);
  StripTable frames = strip ? SplitStrip(image) : EmbeddedStrip(Picture::kCheckBox);
  if (!image || StripFrameCount(frames) < kTickFrame) return false;
  if (!UiControl::Create(parent, name, x, y, width, height, style, kKindCheckBox, visible, disabled,
                         true, false))
    return false;
  label_ = label;
  checkState_ = checkState ? 1 : 0;
  strip_ = image;
  frames_ = std::move(frames);
  const int imageHeight = ImageHeight(image);
  // Centred two pixels high; a box taller than that room would lose its top row, so it starts
  // at the control's top instead.
  boxRect_ = {0, std::max(0, (height - imageHeight) / 2 - 2), StripFrameWidth(frames_, kBoxFrame),
              imageHeight};
  Tooltip(tooltip);
  SendEvent(kEventCreate, 0, 0);
  return true;
}

void UiCheckBox::DrawRestingBox(int boxFrame) {
  const HDC dc = canvas_.GetDC();
  DrawStripFrame(dc, strip_, frames_, boxFrame, boxRect_.x, boxRect_.y, boxRect_.width,
                 boxRect_.height, 255, true);
  if (checkState_ == 1)
    DrawStripFrame(dc, strip_, frames_, kTickFrame, boxRect_.x, boxRect_.y, boxRect_.width,
                   boxRect_.height, 255, true);
}

void UiCheckBox::DrawBox(int state) {
  if (!IsCreated() || !canvas_.GetDC() || !strip_) return;
  const int restingFrame = disabled_ ? kDisabledFrame : kBoxFrame;
  if (state == kFullPaint) {
    StopCrossFade(this, kFadeId);
    canvas_.Clear(0);
    DrawRestingBox(restingFrame);
    if (!label_.empty()) {
      CanvasGraphics graphics(canvas_);
      const int left = boxRect_.width;
      DrawText(graphics.get(), label_,
               {static_cast<float>(left), 0, static_cast<float>(bounds_.width - left),
                static_cast<float>(bounds_.height)},
               style_, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, true);
    }
    return;
  }
  std::optional<UiCanvas> old = SnapshotCanvas(this, boxRect_);
  if (state == kToggle) checkState_ = 1 - checkState_;
  canvas_.ClearRect(boxRect_);
  DrawRestingBox(state == kNormal ? restingFrame : kHoveredFrame);
  CrossFadeOrShow(this, kFadeId, std::move(old), boxRect_);
}

std::string UiCheckBox::Label(std::optional<std::string_view> text) {
  if (text && IsCreated()) {
    label_ = *text;
    Redraw();
  }
  return label_;
}

int UiCheckBox::CheckState(std::optional<int> value) {
  if (value && IsCreated()) {
    const int state = *value ? 1 : 0;
    if (state != checkState_) {
      checkState_ = state;
      DrawBox(kNormal);
    }
  }
  return checkState_;
}

void UiCheckBox::ClearFields() {
  label_.clear();
  checkState_ = 0;
  strip_ = nullptr;
  frames_.clear();
  boxRect_ = {};
}

int UiCheckBox::OnMessage(int event, std::intptr_t wparam, std::intptr_t) {
  switch (event) {
    case kEventPaint:
      DrawBox(kFullPaint);
      break;
    case kEventMouseEnter:
      DrawBox(kHovered);
      break;
    case kEventMouseLeave:
      DrawBox(kNormal);
      break;
    case kEventLButtonDown:
      DrawBox(kToggle);
      break;
    case kEventLButtonUp:
      // The host holds the leave back from the pressed control and reports a release away
      // from it as (-1, -1) instead: that is where the pointer left.
      if (wparam == -1) DrawBox(kNormal);
      break;
    case kEventDestroy:
      StopCrossFade(this);
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
