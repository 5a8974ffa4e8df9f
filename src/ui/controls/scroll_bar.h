// UiScrollBar: the owner-drawn scroll bar, two arrows, a track and a thumb from one skin strip.
//
// The bar keeps a position within minimum..maximum and tells its owner of every change through
// the change handler; it knows nothing about what is scrolled. Owners are the icon grid (one
// vertical bar as its child control) and the edit box (one of each orientation). An arrow held
// down steps every 50 ms (timers 1 and 2; the first step after the first period), the track
// held down pages until the thumb covers the pressed point, and the thumb is dragged under the
// host's capture. Every change of a part's look cross-fades.
//
// Skin strip frames (from 1): 1 track; 2-4 first arrow, 5-7 second arrow, 8-10 thumb, each
// normal, hovered, pressed; 11-13 an optional grip drawn centred on the thumb. The skin is
// borrowed: the default strips are built-in pictures 11 and 12, and an application's strip must
// outlive the bar. The bar is not focusable by default, so a press on a bar embedded in another
// control leaves the keyboard with that control. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "ui/core/control.h"
#include "ui/draw/strip.h"

namespace voru {

class UiScrollBar;

// Called as handler(bar, new position) after every position change.
using UiScrollHandler = std::function<void(UiScrollBar*, int)>;

// Everything of a bar's creation that has a default.
struct UiScrollBarOptions {
  std::optional<int> minimum = std::nullopt;      // at least 1; default 1
  std::optional<int> maximum = std::nullopt;      // not below the minimum; default 100
  std::optional<int> position = std::nullopt;     // clamped into the range; default the minimum
  std::optional<int> step = std::nullopt;         // at least 1; default 10
  std::optional<int> orientation = std::nullopt;  // 8 horizontal; anything else vertical (4)
  Gdiplus::GpImage* skin = nullptr;               // default: built-in picture 11 or 12
  bool visible = true;
  bool disabled = false;
};

// The rectangles of a bar in control coordinates, from its size, skin and range.
struct UiScrollBarLayout {
  UiRect firstArrow;   // up or left
  UiRect secondArrow;  // down or right
  UiRect track;        // between the arrows, where frame 1 is drawn
  UiRect thumb;
  int trackLength = 0;  // along the bar; 0 when the arrows take all the room
  int travel = 0;       // how far the thumb moves over the whole range; no drag while 0
};

// Arrows as large as frame 2 and the strip's height; the thumb as wide as frame 8 across the
// bar and proportional to the visible part along it, never shorter than the strip's height
// (vertical) or frame 8's width (horizontal) and never longer than the track. The thumb lies
// at the track's start at the minimum and ends at the track's end at the maximum.
UiScrollBarLayout LayOutScrollBar(UiSize size, bool horizontal, const StripTable& frames,
                                  int imageHeight, int minimum, int maximum, int position);

class UiScrollBar : public UiControl {
 public:
  ~UiScrollBar() override;
  static constexpr int kVertical = 4;
  static constexpr int kHorizontal = 8;
  // Parts (hover, press, DrawPart) and their looks.
  static constexpr int kFirstArrow = 1;
  static constexpr int kSecondArrow = 2;
  static constexpr int kThumb = 3;
  static constexpr int kNormal = 0;
  static constexpr int kHovered = 1;
  static constexpr int kPressed = 2;
  // Milliseconds between two steps while an arrow or the track is held.
  static constexpr int kRepeatMs = 50;

  // False when the base creation fails or the skin has fewer than 10 frames.
  bool CreateScrollBar(UiParent parent, std::string_view name, int x, int y, int width, int height,
                       const UiScrollBarOptions& options = {});
  // Redraws one part (1..3) in a look (0..2) and cross-fades the change.
  void DrawPart(int part, int state);
  // Full repaint into the canvas, each part in its current look.
  void Paint();
  // Redraws the track and the thumb in a look and recomposes the track at once.
  void DrawThumb(int state);
  void SetChangeHandler(UiScrollHandler handler);
  // Setting clamps into the range; the same position returns 0 and draws nothing, a new one
  // moves the thumb and calls the change handler.
  int Position(std::optional<int> value = std::nullopt);
  // Setting raised to the minimum; a position above it follows without the change handler.
  int Maximum(std::optional<int> value = std::nullopt);
  // Setting kept within 1..maximum; a position below it follows without the change handler.
  int Minimum(std::optional<int> value = std::nullopt);
  // Setting kept within 1..(maximum - minimum, at least 1); 0 on a bar never created.
  int Step(std::optional<int> value = std::nullopt);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for owners and tests.
  int Orientation() const { return orientation_; }
  bool IsHorizontal() const { return orientation_ == kHorizontal; }
  Gdiplus::GpImage* Skin() const { return skin_; }
  const StripTable& SkinFrames() const { return frames_; }
  const UiScrollBarLayout& Layout() const { return layout_; }
  // The rectangle of part 1..3; empty for any other number.
  UiRect PartRect(int part) const;
  int HoverPart() const { return hoverPart_; }
  // The part held by the left button (0 for none or for the track).
  int PressedPart() const { return pressedPart_; }
  bool Dragging() const { return dragging_; }
  // The look a part shows now: pressed while held, hovered under the pointer, else normal.
  int PartState(int part) const;

 private:
  int PartAt(int x, int y) const;
  int Along(int x, int y) const { return IsHorizontal() ? x : y; }
  int ThumbStart() const { return IsHorizontal() ? layout_.thumb.x : layout_.thumb.y; }
  int ThumbEnd() const;
  bool HasGrip() const { return StripFrameCount(frames_) > 12; }
  void Relayout();
  // A new range: the position follows into it, without the change handler.
  void SetRange(int minimum, int maximum);
  // The track (frame 1) replaces what is under it; a part's frame with or without source alpha.
  void DrawTrack();
  void DrawPartFrame(int part, int state, bool sourceAlpha);
  void DrawGrip(int state);
  // Hover moves to `part`: the old part back to normal, the new one hovered; a held part keeps
  // its pressed look.
  void SetHover(int part);
  void Press(int x, int y);
  // Ends a press, a repeat or a drag; the released part shows hovered when `hover` is it.
  void EndPress(int hover);
  void RepeatTick(int timer, int value);
  // Moves the position by delta, clamped into the range (no overflow near the int limits).
  void StepBy(long long delta);
  void Drag(int x, int y);
  void ClearFields();

  int minimum_ = 0;
  int maximum_ = 0;
  int position_ = 0;
  int step_ = 0;
  int orientation_ = 0;
  Gdiplus::GpImage* skin_ = nullptr;
  StripTable frames_;
  UiScrollHandler changeHandler_;
  int hoverPart_ = 0;
  int pressedPart_ = 0;
  UiScrollBarLayout layout_;
  int dragOffset_ = 0;
  bool dragging_ = false;
};

}  // namespace voru
