// The icon grid's geometry as a pure function: columns, the spare width spread behind each
// column, the shown range of items and the top-left corner of every shown cell.
//
// The grid keeps a 5-pixel margin, reserves 13 pixels on the right while its scroll bar
// exists, has no gap between rows and scrolls by pixels (the bar counts in units of 2 pixels,
// position 1 being the top). Only the shown cells are computed, so the work does not depend
// on the number of items. Plain values; any thread.
#pragma once

#include <vector>

#include "ui/draw/geometry.h"

namespace voru {

struct UiIconGridLayout {
  int columns = 0;      // 0: narrower than one cell plus the margins; nothing is shown
  float gap = 0;        // spare width behind each column
  int visibleRows = 0;  // rows that can be partly shown, plus one for the partial row
  int scrollY = 0;      // pixels scrolled from the top
  int firstVisible = 1;
  int endVisible = 1;  // one past the last shown item
  // visibleRows x columns corners, row by row, whether or not an item is there.
  std::vector<UiPoint> positions;
};

inline constexpr int kIconGridMargin = 5;
inline constexpr int kIconGridBarReserve = 13;

// Columns of a list `width` wide; 0 when not even one cell fits, or for a cell width below 1.
int IconGridColumns(int width, int cellWidth, bool barShown);
// Rows · cell height + 10 for `count` items in `columns` columns (10 alone without columns).
int IconGridContentHeight(int count, int columns, int cellHeight);
// The pixels scrolled for a bar position: 0 at position 1 (or less), else twice the position.
int IconGridScrollY(int barPosition);
UiIconGridLayout LayOutIconGrid(UiSize list, UiSize cell, bool barShown, int barPosition,
                                int itemCount);

}  // namespace voru
