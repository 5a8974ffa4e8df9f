/*
 * Turns a list size, a cell size and a scroll bar position into grid geometry, touching no window.
 * LayOutIconGrid gets its column count and scroll offset from the small helpers, then derives the
 * item range and cell corners from both.
 */
#include "ui/controls/icon_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace voru {

int IconGridColumns(int width, int cellWidth, bool barShown) {
  if (cellWidth < 1) return 0;
  const int room = width - 2 * kIconGridMargin - (barShown ? kIconGridBarReserve : 0);
  return room < cellWidth ? 0 : room / cellWidth;
}

int IconGridContentHeight(int count, int columns, int cellHeight) {
  // Rounds up, so a part-filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = columns > 0 ? (count + columns - 1) / columns : 0;
  return rows * cellHeight + 2 * kIconGridMargin;
}

int IconGridScrollY(int barPosition) {
  return barPosition <= 1 ? 0 : 2 * barPosition;
}

UiIconGridLayout LayOutIconGrid(UiSize list, UiSize cell, bool barShown, int barPosition,
                                int itemCount) {
  UiIconGridLayout out;
  out.columns = IconGridColumns(list.width, cell.width, barShown);
  if (out.columns == 0 || cell.height < 1) {
    out.columns = 0;
    return out;
  }
  const int c = out.columns;
  const int reserve = barShown ? kIconGridBarReserve : 0;
  // With width 300, cells 64 wide and the bar shown, 4 columns leave 300 - 256 - 10 - 13 = 21, a
  // gap of 5.25.
  out.gap = static_cast<float>(list.width - c * cell.width - 2 * kIconGridMargin - reserve) /
            static_cast<float>(c);
  out.visibleRows = std::max(list.height, 0) / cell.height + 2;
  out.scrollY = IconGridScrollY(barPosition);
  out.firstVisible = out.scrollY / cell.height * c + 1;
  out.endVisible = std::min(out.firstVisible + c * out.visibleRows, itemCount + 1);
  // Scrolled past the last item, the range becomes empty instead of negative.
  out.endVisible = std::max(out.endVisible, out.firstVisible);
  out.positions.reserve(static_cast<size_t>(out.visibleRows) * c);
  const int partial = out.scrollY % cell.height;
  for (int i = 0; i < out.visibleRows; ++i) {
    for (int j = 0; j < c; ++j) {
      const float x =
          static_cast<float>(cell.width * j) + out.gap * static_cast<float>(j) + kIconGridMargin;
      out.positions.push_back(
          {static_cast<int>(std::lround(x)), cell.height * i - partial + kIconGridMargin});
    }
  }
  return out;
}

}  // namespace voru
