#include "ui/text/combo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/core/popup_class.h"
#include "ui/core/popup_placement.h"
#include "ui/core/window.h"
#include "ui/draw/embedded_pictures.h"
#include "ui/draw/gdi.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image_draw.h"
#include "ui/draw/text_draw.h"

namespace voru {

namespace {

// Rows in the hovered or selected look: their text stands out on the strong blue.
constexpr Argb kHighlightedTextColour = 0xFFFFFFFF;
// Between a row's left edge (or its picture's square) and its text.
constexpr int kTextIndent = 6;
// Around a picture inside its square.
constexpr int kPicturePadding = 3;

UiRectF ToF(const UiRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// The picture scaled to fit the square (never enlarged), centred in it.
UiRect FitInto(UiSize picture, const UiRect& square) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  // For a 24 by 24 square, a 64 by 32 picture scales by 0.375 to 24 by 12 and sits 6 pixels down;
  // the 1.0 keeps a 16 by 16 one at its size, 4 pixels in.
  const double scale = std::min({1.0, static_cast<double>(square.width) / picture.width,
                                 static_cast<double>(square.height) / picture.height});
  // The short side of a very thin picture would truncate to 0, so each side keeps at least one
  // pixel.
  const int w = std::max(1, static_cast<int>(picture.width * scale));
  const int h = std::max(1, static_cast<int>(picture.height * scale));
  return {square.x + (square.width - w) / 2, square.y + (square.height - h) / 2, w, h};
}

}  // namespace

UiCombo::UiCombo() = default;

UiCombo::~UiCombo() {
  // Destroyed while still this class: the list closes and the fields reset in OnMessage.
  if (IsCreated()) Destroy();
}

bool UiCombo::CreateCombo(UiParent parent, std::string_view name, int x, int y, int width,
                          int height, std::string_view text, const TextStyle& style,
                          const UiComboOptions& options) {
  if (IsCreated()) return false;
  // The combo draws nothing itself: its parts and its list do.
  if (!UiControl::Create(parent, name, x, y, width, height, style, kKindCombo, options.visible,
                         options.disabled, false))
    return false;
  // The height must stay positive, since RowAt divides by it.
  itemHeight_ = options.itemHeight > 0 ? options.itemHeight : 30;
  insets_ = options.insets;
  arrowImage_ = options.arrowImage ? options.arrowImage : EmbeddedPicture(Picture::kComboArrow);
  listImage_ = options.listImage ? options.listImage : EmbeddedPicture(Picture::kComboPieces);
  listStates_ = SplitStrip(listImage_);
  // The arrow picture's frame width fixes both the box's right margin and the arrow's place, so it
  // is read before either part is made. In a combo 300 wide with insets of 5 and a 20-pixel frame,
  // the arrow starts at 275 and the box keeps 25 pixels free for it.
  const int arrowWidth = StripFrameWidth(SplitStrip(arrowImage_), 1);
  UiEditOptions box;
  box.inputMode = options.editable ? UiEdit::kModeFree : UiEdit::kModeReadOnly;
  box.margins =
      UiEditMargins{insets_.left, insets_.top, insets_.right + arrowWidth, insets_.bottom};
  box.frameImage = options.editFrame ? options.editFrame : EmbeddedPicture(Picture::kEditFrame);
  box.disabled = options.disabled;
  edit_.CreateEdit(this, "组合框", 0, 0, width, height, text, style_, box);
  arrow_.Create(this, "下拉箭头", width - insets_.right - arrowWidth, insets_.top, arrowWidth,
                height - insets_.top - insets_.bottom, "", {}, std::nullopt, false, arrowImage_, "",
                style_, options.disabled);
  // Were the arrow to take the focus, the box would lose it on a press, and the handler bound
  // below closes the list then.
  arrow_.Focusable(false);
  // Moves the mark set by OnListFocusLost to this press. If the press closed the list,
  // pressClosedList_ becomes true and OnArrowClicked swallows the click; the next press finds the
  // mark cleared, so its click opens the list again.
  arrow_.BindEvent(kEventLButtonDown, [this](UiControl*, std::intptr_t, std::intptr_t) {
    pressClosedList_ = std::exchange(closedUnderArrow_, false);
    return 0;
  });
  arrow_.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    SendEvent(kEventArrowClicked, 0, 0);
    return 0;
  });
  // Once the pointer has left the arrow, a later press is a new one and must not be mistaken for
  // the press that closed the list.
  arrow_.BindEvent(kEventMouseLeave, [this](UiControl*, std::intptr_t, std::intptr_t) {
    closedUnderArrow_ = false;
    return 0;
  });
  // After the box's own handling of these.
  edit_.BindEvent(kEventKillFocus, [this](UiControl*, std::intptr_t, std::intptr_t) {
    CloseDropdown();
    return 0;
  });
  edit_.BindEvent(kEventKeyDown, [this](UiControl*, std::intptr_t key, std::intptr_t) {
    StepSelection(static_cast<int>(key));
    return 0;
  });
  // Sent last, so whoever handles it finds both parts made and bound.
  SendEvent(kEventCreate, 0, 0);
  return true;
}

// Repeats the geometry of CreateCombo, so a change to the formulas belongs in both places. The
// arrow's width is read anew because ArrowImage may have changed the picture.
void UiCombo::LayOut() {
  const int arrowWidth = StripFrameWidth(SplitStrip(arrowImage_), 1);
  const int width = bounds_.width, height = bounds_.height;
  edit_.Move(0, 0, width, height);
  edit_.Margins(
      UiEditMargins{insets_.left, insets_.top, insets_.right + arrowWidth, insets_.bottom});
  arrow_.Move(width - insets_.right - arrowWidth, insets_.top, arrowWidth,
              height - insets_.top - insets_.bottom);
}

// --- messages ---

int UiCombo::OnMessage(int event, std::intptr_t, std::intptr_t) {
  switch (event) {
    case kEventArrowClicked:
      OnArrowClicked();
      break;
    case kEventSize:
      // Before CreateCombo has made the box there is nothing to place.
      if (edit_.IsCreated()) LayOut();
      break;
    case kEventDestroy:
      DropList(false);  // no handler runs during teardown
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

void UiCombo::OnArrowClicked() {
  // The press that closed the list (it took the focus from it) does not open it again.
  if (std::exchange(pressClosedList_, false) || IsDisabled()) return;
  if (IsOpen()) {
    CloseDropdown();
    return;
  }
  // Tested after the open case, so an open list can still be closed by the arrow once the combo is
  // locked.
  if (dropdownLocked_) return;
  // The box takes the focus before the list exists, because its later loss of the focus is one of
  // the events that close the list.
  if (!edit_.HasFocus()) edit_.SetFocus();
  OpenDropdown();
}

bool UiCombo::Disabled(std::optional<bool> flag) {
  const bool now = UiControl::Disabled(flag);
  if (flag && IsCreated()) {
    edit_.Disabled(now);
    arrow_.Disabled(now);
    // Closes through the notifying path, so disabling a combo with an open list calls the close
    // handler.
    if (now) CloseDropdown();
  }
  return now;
}

void UiCombo::StepSelection(int key) {
  if ((key != VK_UP && key != VK_DOWN) || IsOpen() || IsDisabled() || items_.empty() ||
      edit_.InputMode() != UiEdit::kModeReadOnly)
    return;
  // With 3 entries, Down from 0 gives 1, Up from 0 is raised from -1 to 1, and Down from 3 stays
  // at 3, which calls no handler.
  const int next = std::clamp(selectedIndex_ + (key == VK_DOWN ? 1 : -1), 1, ItemCount());
  if (next != selectedIndex_) Choose(next);
}

// The selection and the box are up to date before the handler runs, so it can read both. Nothing
// follows the handler here, since it may change or close the combo.
void UiCombo::Choose(int index) {
  selectedIndex_ = index;
  if (edit_.Content() != Item(index).text) edit_.Content(Item(index).text);
  if (selectHandler_) {
    const UiComboHandler handler = selectHandler_;  // the handler may replace itself
    handler(this, index);
  }
}

// --- entries ---

bool UiCombo::AddItem(std::span<const std::uint8_t> picture, std::string_view text) {
  if (!IsCreated()) return false;
  Entry entry;
  entry.text = text;
  items_.push_back(std::move(entry));
  // The entry is appended first because ItemPicture works by index; the new entry is the last, so
  // its 1-based index is the count.
  if (!picture.empty()) ItemPicture(ItemCount(), picture);
  RepaintList();
  return true;
}

// With entry 4 selected, removing 2 makes the selection 3, removing 4 makes it 0 and removing 5
// leaves it. The select handler does not run and the box keeps its text.
bool UiCombo::RemoveItem(int index) {
  if (!ValidIndex(index)) return false;
  items_.erase(items_.begin() + (index - 1));
  // The selection stays on its entry, or goes with it.
  if (selectedIndex_ == index)
    selectedIndex_ = 0;
  else if (selectedIndex_ > index)
    --selectedIndex_;
  // The rows below have moved up, so the old index may now name another entry; the next pointer
  // move finds the hovered row again.
  hoverIndex_ = 0;
  if (items_.empty())
    CloseDropdown();
  else
    RepaintList();
  return true;
}

int UiCombo::Selected(std::optional<int> index) {
  if (index && ValidIndex(*index) && *index != selectedIndex_) {
    selectedIndex_ = *index;
    // A selected row must not also count as hovered, or the next pointer move would redraw it in
    // the normal look.
    if (hoverIndex_ == selectedIndex_) hoverIndex_ = 0;
    RepaintList();
  }
  return selectedIndex_;
}

std::string UiCombo::ItemText(int index, std::optional<std::string_view> text) {
  if (!ValidIndex(index)) return {};
  if (text && !text->empty()) {
    Item(index).text = *text;
    // The background is restored first, or the new text would be drawn over the old.
    if (IsOpen()) DrawItem(index, index == selectedIndex_ ? kRowSelected : 0, true, true);
  }
  return Item(index).text;
}

std::vector<std::uint8_t> UiCombo::ItemPicture(int index,
                                               std::optional<std::span<const std::uint8_t>> bytes) {
  if (!ValidIndex(index)) return {};
  Entry& entry = Item(index);
  if (bytes && !bytes->empty()) {
    // The bytes are kept even when they do not decode; DrawItem then leaves the picture's square
    // blank but still indents the text.
    entry.picture.assign(bytes->begin(), bytes->end());
    entry.image = LoadImageFromBytes(*bytes);
    if (IsOpen()) DrawItem(index, index == selectedIndex_ ? kRowSelected : 0, true, true);
  }
  return entry.picture;
}

// --- pictures and flags ---

Gdiplus::GpImage* UiCombo::ArrowImage(Gdiplus::GpImage* image) {
  if (image && IsCreated()) {
    arrowImage_ = image;
    arrow_.Skin(image);
    LayOut();  // the arrow's width is its picture's first frame
  }
  return arrowImage_;
}

Gdiplus::GpImage* UiCombo::ListImage(Gdiplus::GpImage* image) {
  if (image && IsCreated()) {
    listImage_ = image;
    // The state table belongs to one picture, so it is rebuilt before the list is drawn with the
    // new one.
    listStates_ = SplitStrip(image);
    RepaintList();
  }
  return listImage_;
}

Gdiplus::GpImage* UiCombo::EditFrameImage(Gdiplus::GpImage* image) {
  if (!IsCreated()) return nullptr;
  return edit_.FrameImage(image);
}

bool UiCombo::DropdownLocked(std::optional<bool> locked) {
  if (locked) dropdownLocked_ = *locked;
  return dropdownLocked_;
}

std::string UiCombo::ComboText(std::optional<std::string_view> text) {
  if (!IsCreated()) return {};
  return edit_.Content(text);
}

// --- the list ---

UiRect UiCombo::RowRect(int index) const {
  // With insets of 5 and rows 30 high, entry 3 starts at y 65; RowAt is the inverse and must
  // change along with it.
  return {insets_.left, insets_.top + (index - 1) * itemHeight_,
          bounds_.width - insets_.left - insets_.right, itemHeight_};
}

int UiCombo::RowAt(UiPoint point) const {
  // The top needs its own test: 3 pixels above the first row, -3 / 30 truncates to 0 and would
  // give row 1.
  if (point.x < insets_.left || point.x >= bounds_.width - insets_.right || point.y < insets_.top)
    return 0;
  const int row = (point.y - insets_.top) / itemHeight_ + 1;
  // The bottom inset divides to a row past the last: with 3 rows of 30 from y 5, a point at y 95
  // gives 4, hence none.
  return row <= ItemCount() ? row : 0;
}

void UiCombo::OpenDropdown() {
  if (!IsCreated() || IsOpen() || items_.empty() || !RegisterPopupClass(kListClass)) return;
  // Opening with nothing selected selects the first entry without calling the select handler. The
  // box then takes the selected entry's text, replacing whatever was typed in an editable combo.
  if (selectedIndex_ < 1) selectedIndex_ = 1;
  if (edit_.Content() != Item(selectedIndex_).text) edit_.Content(Item(selectedIndex_).text);
  hoverIndex_ = 0;
  closedUnderArrow_ = pressClosedList_ = false;
  // Created hidden and one pixel high; RepaintList gives it its size, place and picture before it
  // is shown.
  HWND window =
      CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, kListClass, L"", WS_POPUP, 0, 0, bounds_.width,
                      1, GetHostWindow(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return;
  // Bound to this combo before anything else reaches it; the class keeps the default procedure.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UiCombo::DropdownThunk));
  // Has to be set before RepaintList, which does nothing while IsOpen is false, and DropdownThunk
  // passes on messages only for this handle.
  dropdownWindow_ = window;
  RepaintList();
  // Without a canvas there is nothing to show, so the window goes again, and the close handler
  // stays silent for a list that never appeared.
  if (!IsOpen() || !dropdownCanvas_.GetDC()) {
    DropList(false);
    return;
  }
  ShowWindow(window, SW_SHOW);
  // The list needs the keyboard: Escape and closing on focus loss both depend on its holding the
  // focus.
  SetForegroundWindow(window);
}

void UiCombo::RepaintList() {
  if (!IsOpen()) return;
  const UiSize size{bounds_.width, ItemCount() * itemHeight_ + insets_.top + insets_.bottom};
  // Below the combo, or above it (its bottom edge on the combo's top) where the work area
  // ends; always inside the work area of the combo's monitor.
  // The list has the host's display scale: placed and sized in the screen's pixels, drawn in
  // units.
  const float scale = Host() ? Host()->Scale() : 1.0f;
  auto px = [scale](int units) { return static_cast<int>(std::lround(units * scale)); };
  POINT corner{px(hostOrigin_.x), px(hostOrigin_.y)};
  ClientToScreen(GetHostWindow(), &corner);
  const UiRect box{corner.x, corner.y, px(bounds_.width), px(bounds_.height)};
  const UiSize pixels{px(size.width), px(size.height)};
  const UiPoint place =
      PlacePopup({box.x, Bottom(box)}, pixels,
                 WorkAreaAt({box.x + box.width / 2, box.y + box.height / 2}), {Right(box), box.y});
  SetWindowPos(dropdownWindow_, nullptr, place.x, place.y, pixels.width, pixels.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  dropdownCanvas_.Free();
  listBackground_.Free();
  if (!dropdownCanvas_.Create(size.width, size.height, scale) ||
      !listBackground_.Create(size.width, size.height, scale))
    return;
  DrawStripFrame(listBackground_.GetDC(), listImage_, listStates_, 1, 0, 0, size.width, size.height,
                 255, true);
  Blit(dropdownCanvas_.GetDC(), 0, 0, size.width, size.height, listBackground_.GetDC(), 0, 0);
  for (int i = 1; i <= ItemCount(); ++i)
    DrawItem(i, i == selectedIndex_ ? kRowSelected : (i == hoverIndex_ ? kRowHovered : kRowNormal),
             false, false);
  PresentList();
}

void UiCombo::PresentList() {
  if (!IsOpen() || !dropdownCanvas_.GetDC()) return;
  RECT r{};
  GetWindowRect(dropdownWindow_, &r);
  PresentCanvas(dropdownWindow_, r.left, r.top, dropdownCanvas_);
}

void UiCombo::DrawItem(int index, int state, bool redrawBackground, bool present) {
  // This also covers a closed list, whose canvas ForgetList has freed.
  if (!ValidIndex(index) || !dropdownCanvas_.GetDC()) return;
  const Entry& entry = Item(index);
  const UiRect row = RowRect(index);
  HDC dc = dropdownCanvas_.GetDC();
  if (redrawBackground) {
    const UiRect band{0, row.y, dropdownCanvas_.Width(), row.height};
    Blit(dc, band.x, band.y, band.width, band.height, listBackground_.GetDC(), band.x, band.y);
  }
  // A copy, so that the highlight colour applies to this row only and style_ stays as it was.
  TextStyle style = style_;
  if (state == kRowHovered || state == kRowSelected) {
    DrawStripFrame(dc, listImage_, listStates_, state == kRowHovered ? 2 : 3, row.x, row.y,
                   row.width, row.height, 255, true);
    style.textColour = kHighlightedTextColour;
  }
  CanvasGraphics graphics(dropdownCanvas_);
  int textLeft = row.x + kTextIndent;
  if (!entry.picture.empty()) {
    const UiRect square{row.x, row.y, itemHeight_, itemHeight_};
    // With the row at x 5 and 30 high, text starts at 38 beside a picture and at 11 without one.
    textLeft = Right(square) + kTextIndent / 2;
    if (entry.image) {
      const UiRect inner{square.x + kPicturePadding, square.y + kPicturePadding,
                         square.width - 2 * kPicturePadding, square.height - 2 * kPicturePadding};
      SetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeHighQualityBicubic);
      SetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
      const UiRect fitted = FitInto(ImageSize(entry.image.get()), inner);
      DrawImage(graphics.get(), entry.image.get(), static_cast<float>(fitted.x),
                static_cast<float>(fitted.y), static_cast<float>(fitted.width),
                static_cast<float>(fitted.height));
    }
  }
  if (!entry.text.empty())
    DrawText(graphics.get(), entry.text, ToF({textLeft, row.y, Right(row) - textLeft, row.height}),
             style, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, true);
  if (present) PresentList();
}

void UiCombo::CloseDropdown() {
  DropList(true);
}

void UiCombo::DropList(bool notify) {
  if (!dropdownWindow_) return;  // closed already: nothing to do, nobody to tell
  HWND window = ForgetList();
  if (IsWindow(window)) DestroyWindow(window);
  // Runs last, when IsOpen is already false, so the handler may open the list again without this
  // call undoing it.
  if (notify && closeHandler_) {
    const UiComboHandler handler = closeHandler_;  // the handler may replace itself
    handler(this, selectedIndex_);
  }
}

HWND UiCombo::ForgetList() {
  HWND window = std::exchange(dropdownWindow_, nullptr);
  // Cut loose first: what the window still receives while it goes is no business of the combo.
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  dropdownCanvas_.Free();
  listBackground_.Free();
  hoverIndex_ = 0;
  trackingLeave_ = false;
  return window;
}

LRESULT CALLBACK UiCombo::DropdownThunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* combo = reinterpret_cast<UiCombo*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // After ForgetList the stored pointer is 0, so messages that arrive while the window is being
  // destroyed, a focus loss among them, go to the class procedure and cannot close the list a
  // second time.
  if (combo && combo->dropdownWindow_ == window)
    return combo->DropdownProc(window, message, wparam, lparam);
  // Taken from the class because the window's own procedure is now this thunk, and calling that
  // would recurse without end.
  auto classProcedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
  return CallWindowProcW(classProcedure, window, message, wparam, lparam);
}

LRESULT UiCombo::DropdownProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Signed: a point left of or above the list (under capture) is negative.
  // The pointer in the list's units.
  const float scale = dropdownCanvas_.GetDC() ? dropdownCanvas_.Scale() : 1.0f;
  const UiPoint point{static_cast<int>(std::floor(static_cast<short>(LOWORD(lparam)) / scale)),
                      static_cast<int>(std::floor(static_cast<short>(HIWORD(lparam)) / scale))};
  switch (message) {
    case WM_MOUSEMOVE:
      OnListPointer(point);
      break;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      OnListPointer({-1, -1});
      break;
    case WM_LBUTTONDOWN:
      OnListPress(point);
      return 0;  // the window may be gone
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE) {
        CloseDropdown();
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      OnListFocusLost(window, reinterpret_cast<HWND>(wparam));
      return 0;
    case WM_DESTROY:
      // Taken down by the system (its owner is going): forgotten without a handler.
      ForgetList();
      return 0;
    default:
      break;
  }
  auto classProcedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
  return CallWindowProcW(classProcedure, window, message, wparam, lparam);
}

void UiCombo::OnListPointer(UiPoint point) {
  if (!trackingLeave_ && point.x >= 0) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, dropdownWindow_, 0};
    trackingLeave_ = TrackMouseEvent(&track) != 0;
  }
  // The selected row keeps its own look: over it no row is hovered.
  const int row = RowAt(point);
  const int hover = row == selectedIndex_ ? 0 : row;
  // Moves within one row end here; only a change of row costs a redraw.
  if (hover == hoverIndex_) return;
  const int old = std::exchange(hoverIndex_, hover);
  if (old) DrawItem(old, kRowNormal, true, false);
  if (hover) DrawItem(hover, kRowHovered, true, false);
  // Both rows are drawn before this, so the old and the new look change on screen together.
  PresentList();
}

void UiCombo::OnListPress(UiPoint point) {
  const int row = RowAt(point);
  // A press on the insets hits no row and leaves the list open.
  if (!row) return;
  HWND window = dropdownWindow_;
  if (row != selectedIndex_) Choose(row);
  // A handler may have closed the list or opened another one.
  if (dropdownWindow_ == window) CloseDropdown();
}

void UiCombo::OnListFocusLost(HWND window, HWND gaining) {
  // A window hidden while it loses the focus is being destroyed with its owner.
  if (!IsWindowVisible(window)) {
    ForgetList();
    return;
  }
  if (gaining && gaining == GetHostWindow()) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(gaining, &p);
    // The cursor was converted to the host's client coordinates to compare it with the arrow's
    // bounds. The mark outlives the close below, since neither DropList nor ForgetList touches it,
    // and waits for the arrow's button-down handler.
    closedUnderArrow_ = arrow_.IsCreated() && Contains(arrow_.HostBounds(), {p.x, p.y});
  }
  CloseDropdown();
}

// The select and close handlers are not reset here, so they carry over when the combo is created
// again.
void UiCombo::ClearFields() {
  itemHeight_ = 0;
  items_.clear();
  listImage_ = nullptr;
  listStates_.clear();
  insets_ = {0, 0, 0, 0};
  hoverIndex_ = 0;
  selectedIndex_ = 0;
  dropdownLocked_ = false;
  trackingLeave_ = false;
  closedUnderArrow_ = false;
  pressClosedList_ = false;
  arrowImage_ = nullptr;
}

}  // namespace voru
