#include "ui/controls/menu.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/core/popup_class.h"
#include "ui/core/popup_placement.h"
#include "ui/core/tooltip.h"
#include "ui/core/window.h"
#include "ui/draw/embedded_pictures.h"

namespace voru {

namespace {

constexpr wchar_t kComboListClass[] = L"Qsi_Combine";
constexpr int kStartTextSize = 14;
constexpr int kMinimumSkinFrames = 2;

bool ModifierHeld(int modifier) {
  // The high bit of GetKeyState means down, as of the message being handled rather than at this
  // very instant.
  auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  switch (modifier) {
    case kMenuModifierCtrl:
      return held(VK_CONTROL);
    case kMenuModifierShift:
      return held(VK_SHIFT);
    default:
      return true;  // the key alone
  }
}

bool HasClass(HWND window, const wchar_t* name) {
  wchar_t buffer[64] = {};
  // A null window or a failed name lookup counts as no match; the comparison ignores case.
  return window && GetClassNameW(window, buffer, 64) > 0 && lstrcmpiW(buffer, name) == 0;
}

// Toolkit popups that may take the focus from an open menu without closing it.
bool LeavesMenuOpen(HWND window) {
  return HasClass(window, kTooltipClass) || HasClass(window, kComboListClass);
}

UiPoint PointOf(LPARAM lparam) {
  // These macros keep the sign; a point left of or above the window has negative coordinates,
  // which LOWORD and HIWORD would turn into large positive ones.
  return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

}  // namespace

// A counter rather than a flag, because scopes nest: OpenSubmenu holds one while ShowLevel and
// CloseSubmenus take their own. OnFocusLost ignores focus changes until the outermost scope ends.
class UiMenu::BusyScope {
 public:
  explicit BusyScope(UiMenu& menu) : menu_(menu) { ++menu_.busy_; }
  ~BusyScope() { --menu_.busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  UiMenu& menu_;
};

UiMenu::~UiMenu() {
  Close();
}

// --- building ---

void UiMenu::Start() {
  if (started_) return;
  started_ = true;
  look_.style = DefaultTextStyle();
  look_.style.size = kStartTextSize;
  if (!look_.skin) TakeSkin(EmbeddedPicture(Picture::kPopupMenu), {});
}

void UiMenu::TakeSkin(Gdiplus::GpImage* skin, StripTable frames) {
  // An empty table asks for the split to be done here; SetSkin passes the one it has already
  // checked.
  if (frames.empty()) frames = SplitStrip(skin);
  look_.skin = skin;
  look_.frames = std::move(frames);
  look_.margins = MeasureMenuMargins(look_.skin, look_.frames, look_.margins);
}

int UiMenu::AddLevel() {
  // Levels come into being only here, so any item measured by Grow finds a text style and skin in
  // place.
  Start();
  levels_.emplace_back();
  return LevelCount();
}

// The pointer goes into the level's item vector, so it holds only until items or levels are added
// or removed.
MenuItem* UiMenu::FindItem(int level, int item) {
  return ValidLevel(level) && Level(level).HasItem(item) ? &Level(level).Item(item) : nullptr;
}

const MenuItem* UiMenu::FindItem(int level, int item) const {
  return ValidLevel(level) && Level(level).HasItem(item) ? &Level(level).Item(item) : nullptr;
}

void UiMenu::Grow(int level, const MenuItem& item) {
  if (item.IsSeparator()) return;
  MenuLevel& l = Level(level);
  l.width = std::max(l.width, MenuItemWidth(item.text, item.submenu != 0, look_));
}

bool UiMenu::AddItem(int level, std::optional<int> position, std::string_view text,
                     std::span<const std::uint8_t> icon, int submenu, int disabled, int key,
                     int modifier) {
  // Submenu numbers must rise, which rules out cycles: an item of level 2 may name 3 but not 1 or
  // 2. The submenu need not exist yet, since the code that opens it checks the number again.
  if (!ValidLevel(level) || (submenu != 0 && submenu <= level)) return false;
  MenuItem item;
  item.text = text;
  item.height = text.empty() ? kMenuSeparatorHeight : kMenuItemHeight;
  item.SetIcon(icon);
  item.submenu = submenu;
  item.disabled = disabled;
  item.key = key;
  item.modifier = modifier;
  // Measured before the insert, because the move below takes the text out of this local item.
  Grow(level, item);
  MenuLevel& l = Level(level);
  const int count = l.ItemCount();
  // With 5 items, position 2 inserts at index 1, while 0, 9 or no position gives 6 and appends.
  const int at = position && *position >= 1 && *position <= count ? *position : count + 1;
  l.items.insert(l.items.begin() + (at - 1), std::move(item));
  l.Restack();
  // Numbers from the insert on move down by one.
  if (l.hotItem >= at) ++l.hotItem;
  // The waiting submenu was recorded with an item number and a screen point that the insert may
  // have made stale.
  if (pending_.level == level) CancelPending();
  return true;
}

int UiMenu::ItemCount(int level) const {
  return ValidLevel(level) ? Level(level).ItemCount() : 0;
}

bool UiMenu::DeleteLevel(int level) {
  if (!ValidLevel(level) || Level(level).Shown()) return false;
  if (pending_.child == level) CancelPending();
  levels_.erase(levels_.begin() + (level - 1));
  // Keeps stored level numbers right after the erase: with level 3 deleted, 3 becomes 0, 5 becomes
  // 4 and 2 stays. Since order is kept, submenus remain later levels.
  auto follow = [level](int& reference) {
    if (reference == level)
      reference = 0;
    else if (reference > level)
      --reference;
  };
  for (MenuLevel& l : levels_) {
    follow(l.openChild);
    for (MenuItem& item : l.items) follow(item.submenu);
  }
  follow(rootLevel_);
  follow(currentLevel_);
  follow(pending_.level);
  follow(pending_.child);
  return true;
}

bool UiMenu::DeleteItem(int level, int item) {
  if (!FindItem(level, item) || Level(level).Shown()) return false;
  MenuLevel& l = Level(level);
  l.items.erase(l.items.begin() + (item - 1));
  l.Restack();
  return true;
}

void UiMenu::ClearLevel(int level) {
  if (!ValidLevel(level) || Level(level).Shown()) return;
  // The level's width stays, so a refilled level is at least as wide as before.
  Level(level).items.clear();
}

std::string UiMenu::ItemText(int level, int item, std::optional<std::string_view> text) {
  MenuItem* it = FindItem(level, item);
  if (!it) return {};
  if (text) {
    it->text = *text;
    const int height = it->IsSeparator() ? kMenuSeparatorHeight : kMenuItemHeight;
    if (height != it->height && !Level(level).Shown()) {
      it->height = height;
      Level(level).Restack();
    }
    Grow(level, *it);
  }
  return it->text;
}

std::vector<std::uint8_t> UiMenu::ItemIcon(int level, int item,
                                           std::optional<std::span<const std::uint8_t>> bytes) {
  MenuItem* it = FindItem(level, item);
  if (!it) return {};
  if (bytes) it->SetIcon(*bytes);
  return it->icon;
}

int UiMenu::ItemDisabled(int level, int item, std::optional<int> value) {
  MenuItem* it = FindItem(level, item);
  if (!it) return 0;
  if (value && *value != it->disabled) {
    it->disabled = *value;
    // A submenu still waiting to open for this item is dropped, whichever way the flag changed.
    if (pending_.level == level && pending_.item == item) CancelPending();
    DrawMenuItem(level, item, Level(level).hotItem == item ? 1 : 0);
  }
  return it->disabled;
}

int UiMenu::ItemKey(int level, int item, std::optional<int> code) {
  MenuItem* it = FindItem(level, item);
  if (!it) return 0;
  if (code) it->key = *code;
  return it->key;
}

int UiMenu::ItemModifier(int level, int item, std::optional<int> value) {
  MenuItem* it = FindItem(level, item);
  if (!it) return 0;
  if (value) it->modifier = *value;
  return it->modifier;
}

int UiMenu::ItemSubmenu(int level, int item) const {
  const MenuItem* it = FindItem(level, item);
  return it ? it->submenu : 0;
}

int UiMenu::LevelWidth(int level) const {
  return ValidLevel(level) ? Level(level).width : 0;
}

TextStyle UiMenu::MenuStyle(std::optional<TextStyle> style) {
  if (style) {
    Start();  // a style given before the first level is kept
    look_.style = *style;
  }
  return look_.style;
}

bool UiMenu::SetSkin(UiImage skin) {
  StripTable frames = SplitStrip(skin.get());
  // Tested before anything is closed or replaced, so a refused strip leaves an open menu as it
  // was.
  if (StripFrameCount(frames) < kMinimumSkinFrames) return false;
  // Open levels were drawn with the old skin; they close rather than mix the two.
  Close();
  // This frees the previous own image while look_.skin may still point to it; nothing may draw
  // until TakeSkin has set the new pointer.
  ownSkin_ = std::move(skin);
  TakeSkin(ownSkin_.get(), std::move(frames));
  return true;
}

void UiMenu::SetCommandHandler(MenuCommandHandler handler) {
  // An empty handler must not be wrapped: the lambda around it would make commandHandler_ look
  // set, and Choose would then call an empty function, which throws.
  if (handler)
    commandHandler_ = [handler = std::move(handler)](std::intptr_t, int level, int item) {
      handler(level, item);
    };
  else
    commandHandler_ = nullptr;
  commandContext_ = 0;
}

void UiMenu::SetCommandHandler(MenuContextCommandHandler handler, std::intptr_t context) {
  commandHandler_ = std::move(handler);
  commandContext_ = context;
}

void UiMenu::ResetMenu() {
  // Must come before the levels are cleared, since the window handles are found through them.
  // look_ is reset before ownSkin_ so that its raw skin pointer never outlives the image. busy_ is
  // left alone because any scope still open lowers it itself.
  Close();
  levels_.clear();
  look_ = {};
  ownSkin_.reset();
  started_ = false;
  ownerWindow_ = nullptr;
  rootLevel_ = 0;
  currentLevel_ = 0;
  pending_ = {};
  commandHandler_ = nullptr;
  commandContext_ = 0;
}

// --- opening and closing ---

bool UiMenu::Popup(int level, HWND owner, int x, int y) {
  if (!ValidLevel(level) || Level(level).items.empty()) return false;
  Close();
  rootLevel_ = level;
  ownerWindow_ = owner;
  // The menu takes its owner's display scale; its levels keep their units.
  scale_ = UiWindow::ScaleOf(owner);
  const MenuLevel& l = Level(level);
  const UiPoint at{x, y};
  const UiPoint place =
      PlacePopup(at, {Pixels(l.width), Pixels(l.Height(look_.margins))}, WorkAreaAt(at));
  return ShowLevel(level, owner, place.x, place.y);
}

bool UiMenu::ShowLevel(int level, HWND owner, int x, int y) {
  if (!ValidLevel(level) || !RegisterPopupClass(kMenuClass)) return false;
  BusyScope busy(*this);
  if (Level(level).Shown()) {
    CloseSubmenus(level);
    CloseLevelWindow(level);
  }
  currentLevel_ = level;
  MenuLevel& l = Level(level);
  l.scale = scale_;
  HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, kMenuClass, L"", WS_POPUP, x, y,
                                Pixels(l.width), Pixels(l.Height(look_.margins)), owner, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return false;
  // Bound to this menu before anything else reaches it; the class keeps the default procedure.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UiMenu::MenuWindowProc));
  l.window = window;
  l.hotItem = 0;
  l.openChild = 0;
  l.fadeAlpha = 0;
  if (!l.Paint(look_)) {
    CloseLevelWindow(level);
    return false;
  }
  // Fully transparent until the first fade step, so nothing unpainted ever shows.
  l.Present();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetTimer(window, kMenuFadeTimer, kMenuFadeStepMs, nullptr);
  return true;
}

void UiMenu::CloseSubmenus(int level) {
  if (!ValidLevel(level)) return;
  // The chain is collected before anything closes, because CloseLevelWindow clears the openChild
  // links this walk follows. Each child must have a higher number than the one before, so the walk
  // ends even if the links are inconsistent.
  std::vector<int> chain;
  for (int child = Level(level).openChild; ValidLevel(child) && child > level;
       child = Level(child).openChild) {
    if (!chain.empty() && child <= chain.back()) break;
    chain.push_back(child);
  }
  Level(level).openChild = 0;
  if (chain.empty()) return;
  BusyScope busy(*this);
  // The keyboard comes back to this level before the levels that hold it go.
  if (std::find(chain.begin(), chain.end(), LevelOfWindow(GetFocus())) != chain.end())
    FocusLevel(level);
  if (std::find(chain.begin(), chain.end(), pending_.level) != chain.end()) CancelPending();
  // Goes backwards through the chain, so the deepest submenu closes first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) CloseLevelWindow(*it);
}

void UiMenu::Close() {
  BusyScope busy(*this);
  CancelPending();
  // Submenus are always later levels: the deepest goes first.
  for (int level = LevelCount(); level >= 1; --level)
    if (Level(level).Shown()) CloseLevelWindow(level);
  currentLevel_ = rootLevel_;
}

void UiMenu::CloseLevelWindow(int level) {
  MenuLevel& l = Level(level);
  // Copied first, because the steps after Forget work on the window alone. Forgetting the level
  // before DestroyWindow also means that messages sent during destruction no longer find it
  // through LevelOfWindow.
  HWND window = l.window;
  for (MenuLevel& other : levels_)
    if (other.openChild == level) other.openChild = 0;
  if (window && pending_.window == window) CancelPending();
  l.Forget();
  if (!window || !IsWindow(window)) return;
  // Cut loose first: what the window still receives while it goes is no business of the menu.
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  KillTimer(window, kMenuFadeTimer);
  KillTimer(window, kMenuSubmenuTimer);
  DestroyWindow(window);
}

void UiMenu::FocusLevel(int level) {
  if (!ValidLevel(level) || !Level(level).Shown()) return;
  BusyScope busy(*this);
  SetForegroundWindow(Level(level).window);
  SetFocus(Level(level).window);
}

UiPoint UiMenu::SubmenuPosition(int level, int item) const {
  const MenuItem* it = FindItem(level, item);
  if (!it || !ValidLevel(it->submenu) || !Level(level).Shown()) return {};
  const MenuLevel& parent = Level(level);
  const MenuLevel& child = Level(it->submenu);
  const MenuMargins& m = look_.margins;
  RECT r{};
  GetWindowRect(parent.window, &r);
  // Beside the parent with its first item level with this one; flipped, its right edge under
  // the parent's left shadow and its last item level with this one.
  const UiPoint at{r.right - Pixels(m.left), r.top + Pixels(it->top)};
  const UiPoint flip{r.left + Pixels(m.left),
                     r.top + Pixels(it->top + it->height + m.top + m.bottom + 4)};
  const UiRect rect = parent.ItemRect(item, m);
  const UiPoint itemCentre{r.left + Pixels(rect.x + rect.width / 2),
                           r.top + Pixels(rect.y + rect.height / 2)};
  return PlacePopup(at, {Pixels(child.width), Pixels(child.Height(m))}, WorkAreaAt(itemCentre),
                    flip);
}

void UiMenu::DrawMenuItem(int level, int item, int state, bool present) {
  if (!ValidLevel(level) || !Level(level).Shown()) return;
  MenuLevel& l = Level(level);
  l.DrawItem(item, state, look_);
  if (present) l.Present();
}

void UiMenu::CancelPending() {
  // The timer belongs to the level's window, which may already be gone; the record is cleared
  // either way.
  if (pending_.window && IsWindow(pending_.window)) KillTimer(pending_.window, kMenuSubmenuTimer);
  pending_ = {};
}

int UiMenu::ParentOf(int level) const {
  // Found through the open links and not the items' submenu numbers, as several items may name the
  // same submenu.
  for (int l = 1; l <= LevelCount(); ++l)
    if (Level(l).openChild == level) return l;
  return 0;
}

void UiMenu::SetHot(int level, int item) {
  MenuLevel& l = Level(level);
  // Returning here keeps the submenu and any pending opening of an item that is already
  // highlighted; going on would close them.
  if (item == l.hotItem) return;
  CancelPending();
  const int old = l.hotItem;
  l.hotItem = item;
  if (item) DrawMenuItem(level, item, 1);
  if (old) DrawMenuItem(level, old, 0);
  CloseSubmenus(level);
  currentLevel_ = level;
}

void UiMenu::OpenSubmenu(int level, int item, bool highlightFirst) {
  const MenuItem* it = FindItem(level, item);
  if (!it || !ValidLevel(it->submenu) || Level(it->submenu).items.empty()) return;
  const int child = it->submenu;
  CancelPending();
  BusyScope busy(*this);
  // A submenu that hovering has already opened is kept and only given the keyboard; otherwise
  // whatever else this level had open closes first.
  if (Level(level).openChild != child || !Level(child).Shown()) {
    CloseSubmenus(level);
    const UiPoint at = SubmenuPosition(level, item);
    if (!ShowLevel(child, ownerWindow_, at.x, at.y)) return;
    // Linked only after the window exists. ParentOf and CloseSubmenus depend on this link, so
    // without it Left, Escape and closing the parent would miss the submenu.
    Level(level).openChild = child;
  } else {
    FocusLevel(child);
  }
  currentLevel_ = child;
  // An existing highlight is kept. If the search gives 0, SetHot returns at once because nothing
  // is highlighted.
  if (highlightFirst && !Level(child).hotItem) SetHot(child, Level(child).NextChoosable(0, 1));
}

void UiMenu::Choose(int level, int item) {
  // Closed before the handler runs: a handler may open a window of its own (a confirmation),
  // open this menu again, or reset it.
  const MenuContextCommandHandler handler = commandHandler_;
  const std::intptr_t context = commandContext_;
  Close();
  if (handler) handler(context, level, item);
}

// --- state ---

int UiMenu::LevelOfWindow(HWND window) const {
  // Without this, a null handle could match a level that has no window.
  if (!window) return 0;
  for (int l = 1; l <= LevelCount(); ++l)
    if (Level(l).window == window) return l;
  return 0;
}

HWND UiMenu::LevelWindow(int level) const {
  return ValidLevel(level) ? Level(level).window : nullptr;
}

int UiMenu::HotItem(int level) const {
  return ValidLevel(level) ? Level(level).hotItem : 0;
}

int UiMenu::OpenChild(int level) const {
  return ValidLevel(level) ? Level(level).openChild : 0;
}

int UiMenu::LevelAlpha(int level) const {
  return ValidLevel(level) ? Level(level).fadeAlpha : 0;
}

int UiMenu::LevelHeight(int level) const {
  return ValidLevel(level) ? Level(level).Height(look_.margins) : 0;
}

UiRect UiMenu::ItemRect(int level, int item) const {
  return ValidLevel(level) ? Level(level).ItemRect(item, look_.margins) : UiRect{};
}

const UiCanvas* UiMenu::LevelCanvas(int level) const {
  return ValidLevel(level) && Level(level).Shown() ? &Level(level).canvas : nullptr;
}

// --- the level windows ---

LRESULT CALLBACK UiMenu::MenuWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null once the window has been cut loose from the menu; its remaining messages then go straight
  // to the class procedure.
  auto* menu = reinterpret_cast<UiMenu*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A window that went away during the handling (or a handler that dropped the menu) is not
  // touched again.
  if (menu && menu->OnLevelMessage(window, message, wparam, lparam)) return 0;
  auto classProcedure = reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC));
  return CallWindowProcW(classProcedure, window, message, wparam, lparam);
}

bool UiMenu::OnLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    OnWindowDestroyed(window);
    return false;
  }
  const int level = LevelOfWindow(window);
  if (!level) return false;
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(level, Units(PointOf(lparam)));
      return false;
    case WM_LBUTTONUP:
      return OnButtonUp(level, Units(PointOf(lparam)));
    case WM_KEYDOWN:
      return OnKeyDown(level, static_cast<int>(wparam));
    case WM_KILLFOCUS:
      return OnFocusLost(window, reinterpret_cast<HWND>(wparam));
    case WM_TIMER:
      if (wparam == kMenuFadeTimer) OnFadeTick(window, level);
      if (wparam == kMenuSubmenuTimer) OnSubmenuTick(window);
      return false;
    default:
      return false;
  }
}

void UiMenu::OnMouseMove(int level, UiPoint point) {
  MenuLevel& l = Level(level);
  // The mouse is ignored until the fade is complete, five steps of 35 ms or about 175 ms, so a
  // level opening under the pointer does not highlight at once.
  if (l.fadeAlpha < 255) return;
  const int item = l.ChoosableAt(point, look_.margins);
  // Separators, disabled items and the shadow leave the highlight where it is.
  if (!item || item == l.hotItem) return;
  SetHot(level, item);
  // Brings the keyboard along with the pointer, for instance when it returns from a submenu to its
  // parent.
  FocusLevel(level);
  const int child = l.Item(item).submenu;
  if (!ValidLevel(child) || Level(child).items.empty()) return;
  // Has to follow SetHot, which cancels whatever was pending. The position is worked out now and
  // used as it is when the timer fires.
  pending_ = {l.window, level, item, child, SubmenuPosition(level, item)};
  // CurrentLevel already names the submenu during the delay, before its window exists.
  currentLevel_ = child;
  SetTimer(l.window, kMenuSubmenuTimer, kMenuSubmenuDelayMs, nullptr);
}

bool UiMenu::OnButtonUp(int level, UiPoint point) {
  const MenuLevel& l = Level(level);
  const int item = l.ChoosableAt(point, look_.margins);
  // Only the highlighted item under the pointer counts; an item with a submenu opens it by
  // hovering or by its key, never by a click.
  if (!item || item != l.hotItem || l.Item(item).submenu) return false;
  Choose(level, item);
  return true;
}

bool UiMenu::OnKeyDown(int level, int key) {
  MenuLevel& l = Level(level);
  // An item's own key: the first enabled item whose key matches, with its Ctrl or Shift held,
  // acts once.
  for (int i = 1; i <= l.ItemCount(); ++i) {
    const MenuItem& item = l.Item(i);
    // An item without a modifier also matches while Ctrl or Shift is down. Disabled items are
    // passed over, so a later item with the same key can still act.
    if (item.key != key || !item.IsChoosable() || !ModifierHeld(item.modifier)) continue;
    SetHot(level, i);
    if (!item.submenu) {
      Choose(level, i);
      return true;
    }
    OpenSubmenu(level, i, true);
    // The level's window is still there, so the message may go on to the class procedure; true is
    // kept for the paths that close it.
    return false;
  }
  // Reached only when no item claimed the key, so an item whose key is an arrow or Enter takes
  // precedence over navigation.
  const int hot = l.hotItem;
  const bool hotHasSubmenu = hot && l.Item(hot).submenu;
  switch (key) {
    case VK_DOWN:
    case VK_UP:
      // A result of 0 means there is nowhere to go, and the highlight stays.
      if (const int next = l.NextChoosable(hot, key == VK_DOWN ? 1 : -1)) SetHot(level, next);
      return false;
    case VK_RIGHT:
      if (hotHasSubmenu) OpenSubmenu(level, hot, true);
      return false;
    case VK_RETURN:
      if (hotHasSubmenu) {
        OpenSubmenu(level, hot, true);
        return false;
      }
      // An item can be disabled while highlighted, so being hot is not enough to choose it.
      if (!hot || !l.Item(hot).IsChoosable()) return false;
      Choose(level, hot);
      return true;
    case VK_LEFT:
    case VK_ESCAPE: {
      const int parent = ParentOf(level);
      if (parent) {
        // This level closes and the keyboard goes back to the one that opened it.
        CloseSubmenus(parent);
        return true;
      }
      // On a level nobody opened, Left does nothing while Escape closes the whole menu.
      if (key == VK_LEFT) return false;
      Close();
      return true;
    }
    default:
      return false;
  }
}

bool UiMenu::OnFocusLost(HWND window, HWND gaining) {
  // A window hidden while it loses the focus is being destroyed (its owner is closing): the
  // system takes the levels down and each is forgotten as it goes.
  if (busy_ || !IsWindowVisible(window)) return false;
  // A null gaining window, as when the focus leaves for another application, matches neither test,
  // so the menu closes.
  if (IsOwnWindow(gaining) || LeavesMenuOpen(gaining)) return false;
  Close();
  return true;
}

void UiMenu::OnFadeTick(HWND window, int level) {
  MenuLevel& l = Level(level);
  // Alpha goes 51, 102, 153, 204, 255, so the fifth tick is the last and stops the timer.
  l.fadeAlpha = std::min(255, l.fadeAlpha + kMenuFadeStep);
  l.Present();
  if (l.fadeAlpha >= 255) KillTimer(window, kMenuFadeTimer);
}

void UiMenu::OnSubmenuTick(HWND window) {
  // Window timers repeat, so it is stopped on the first tick to open the submenu once.
  KillTimer(window, kMenuSubmenuTimer);
  // Only the one pending submenu opens, only from its own level, and only while the item that
  // asked for it is still highlighted.
  if (window != pending_.window) return;
  // Copied and cleared before ShowLevel, so the request counts as served whatever happens while
  // the window opens.
  const Pending p = pending_;
  pending_ = {};
  if (!ValidLevel(p.level) || Level(p.level).hotItem != p.item || !ValidLevel(p.child)) return;
  BusyScope busy(*this);
  // The submenu takes the keyboard but gets no highlight, unlike one opened by a key; the link is
  // again made only on success.
  if (ShowLevel(p.child, ownerWindow_, p.point.x, p.point.y)) Level(p.level).openChild = p.child;
}

// Mirrors CloseLevelWindow for a window the system is already destroying, so it does not call
// DestroyWindow itself.
void UiMenu::OnWindowDestroyed(HWND window) {
  const int level = LevelOfWindow(window);
  if (!level) return;
  for (MenuLevel& other : levels_)
    if (other.openChild == level) other.openChild = 0;
  // The record is reset without KillTimer, as a window's timers go with it.
  if (pending_.window == window) pending_ = {};
  Level(level).Forget();
  // Messages that follow WM_DESTROY, such as WM_NCDESTROY, then bypass the menu.
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

}  // namespace voru
