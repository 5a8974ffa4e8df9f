// Small value types for positions and sizes in the drawing layer and the controls.
//
// Integer rectangles address pixels of canvases and pictures; float rectangles are what
// GDI+ takes for text, paths and fills. Plain values, copied freely, any thread.
#pragma once

namespace voru {

struct UiSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const UiSize&, const UiSize&) = default;
};

struct UiRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

struct UiRectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const UiRectF&, const UiRectF&) = default;
};

}  // namespace voru
