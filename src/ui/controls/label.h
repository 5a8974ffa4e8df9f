// UiLabel: a caption on a flat background colour, with its TextStyle's glow or outline.
//
// A back colour of 0 leaves the label transparent apart from its text, so the window's
// background shows through. The label never takes the focus. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/core/control.h"

namespace voru {

class UiLabel : public UiControl {
 public:
  ~UiLabel() override;
  // Alignments (horizontal and vertical).
  static constexpr int kNear = 0;
  static constexpr int kCentre = 1;
  static constexpr int kFar = 2;

  bool Create(UiParent parent, std::string_view name, int x, int y, int width, int height,
              std::string_view caption, bool multiLine, int hAlign, std::optional<int> vAlign,
              Argb backColour, const TextStyle& style, std::string_view tooltip,
              std::optional<bool> visible = std::nullopt, bool disabled = false);
  void Draw();
  std::string Caption(std::optional<std::string_view> text = std::nullopt);
  bool MultiLine(std::optional<bool> flag = std::nullopt);
  Argb BackColour(std::optional<Argb> argb = std::nullopt);
  int HAlign(std::optional<int> alignment = std::nullopt);
  int VAlign(std::optional<int> alignment = std::nullopt);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

 private:
  // Stores the value and redraws; nothing happens on a label that is not created.
  template <typename T, typename V>
  T Set(T& field, const std::optional<V>& value) {
    if (value && IsCreated()) {
      field = T(*value);
      Redraw();
    }
    return field;
  }

  std::string caption_;
  bool multiLine_ = false;
  Argb backColour_ = 0;
  int hAlign_ = kNear;
  int vAlign_ = kCentre;
};

}  // namespace voru
