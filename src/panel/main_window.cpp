#include "panel/main_window.h"

#include <commctrl.h>

#include <cmath>
#include <future>

#include <string>
#include <utility>
#include <vector>

#include "data/config.h"
#include "panel/categories.h"
#include "panel/drop_targets.h"
#include "panel/hooks.h"
#include "panel/item_commands.h"
#include "panel/placement.h"
#include "panel/search_line.h"
#include "panel/shared_values.h"
#include "panel/web_frame.h"
#include "runtime/files.h"
#include "runtime/stage_log.h"
#include "runtime/system.h"
#include "runtime/ui_queue.h"
#include "shell/skin_picture.h"
#include "ui/controls/button.h"
#include "ui/core/control_events.h"
#include "ui/core/title_bar_seam.h"
#include "ui/draw/image.h"
#include "ui/draw/text_style.h"

namespace voru {
namespace {

constexpr int kBossKeyId = 1;
// The grid runs from 70 units below the top to 31 above the bottom of the client area.
constexpr int kGridTop = 70;
constexpr int kGridBelow = 31;
// The longest the panel stays off the screen at its start while its items come (ms).
constexpr unsigned kLongestHiddenStart = 500;
constexpr UINT_PTR kHotKeySubclass = 0x4B455931;  // "KEY1"
constexpr std::uint32_t kCaptionFlags = kCaptionIcon | kCaptionTitle | kCaptionClose |
                                        kCaptionMaximise | kCaptionMinimise | kCaptionMenu |
                                        kCaptionSkin;

// The main window's skin pictures: the background (the stored one, else the default one, else
// none) and the frame.
struct SkinPictures {
  UiImage background;
  UiImage frame;
};

SkinPictures LoadSkinPictures(const std::string& background) {
  SkinPictures pictures;
  pictures.background = LoadSkinPicture(background);
  if (!pictures.background) pictures.background = LoadSkinPicture(config::kDefaultBackground);
  pictures.frame = LoadImageFromFile(AnchorPath("res\\MainWindowStyle.png"));
  return pictures;
}

// The panel's objects, made once and reused whenever the form's window exists.
struct Panel {
  UiWindow host;
  std::future<SkinPictures> pictures;  // decoding on a worker while the window is made
  UiButton addButton;
  UiButton editButton;
  UiCategoryList strip;
  UiIconGrid grid;
  UiMenu mainMenu;
  UiMenu itemMenu;
  UiImage background;
  UiImage frame;
  bool saved = false;             // the closing steps ran for this window
  bool menusBuilt = false;        // the menus' entries are made for this window
  bool startFinished = false;     // the work after the first full paint was handed over
  bool bossKey = false;           // hot key 1 is registered on the window
  HotKey bossHotKey;              // with this combination
  bool hiddenByKey = false;       // the boss key hid the panel
  std::vector<HWND> hiddenOwned;  // the owned windows it hid with it
};

Panel& ThePanel() {
  static auto* panel = new Panel;  // lives as long as the process
  return *panel;
}

std::vector<std::uint8_t> FileBytes(const char* relative) {
  std::string bytes;
  if (!ReadWholeFile(AnchorPath(relative), &bytes)) return {};
  return {bytes.begin(), bytes.end()};
}

int OnCaptionButton(HWND, int flag) {
  if (flag == static_cast<int>(kCaptionMenu)) {
    ShowMainMenu();
  } else if (flag == static_cast<int>(kCaptionSkin)) {
    if (Hooks().skinWindow) Hooks().skinWindow();
  }
  return 0;
}

int OnPanelButton(UiControl* sender, std::intptr_t, std::intptr_t) {
  Panel& p = ThePanel();
  // The category window works on the category shown: a search gives way to it first.
  CloseSearch(true);
  if (sender == &p.addButton) {
    if (Hooks().addCategory) Hooks().addCategory();
  } else if (sender == &p.editButton) {
    if (Hooks().editCategory) Hooks().editCategory();
  }
  return 0;
}

bool CreateButton(UiButton& button, std::string_view name, int x, const char* icon,
                  std::string_view tooltip) {
  const std::vector<std::uint8_t> bytes = FileBytes(icon);
  if (!button.Create(MainForm().Hwnd(), name, x, 42, 26, 26, "", bytes, std::nullopt, false,
                     SelectionImage.get(), tooltip, DefaultTextStyle(), false))
    return false;
  button.BindEvent(kEventClick, &OnPanelButton);
  return true;
}

LRESULT CALLBACK HotKeyProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                            DWORD_PTR) {
  if (message == WM_HOTKEY && wparam == kBossKeyId) ToggleBossKey();
  return DefSubclassProc(window, message, wparam, lparam);
}

// The menus are not on the first screen, and making them (their pictures, the measuring of every
// entry) costs a fair share of the start: they are made after the first full paint, or at their
// first use when that comes sooner.
void EnsureMenus() {
  Panel& p = ThePanel();
  if (p.menusBuilt || !MainForm().IsLoaded()) return;
  p.menusBuilt = true;
  BuildMenus(p.mainMenu, p.itemMenu);
  p.mainMenu.SetCommandHandler([](int level, int item) { OnMainMenuCommand(level, item); });
  p.itemMenu.SetCommandHandler([](int level, int item) { OnItemMenuCommand(level, item); });
}

void SaveMainWindow() {
  Panel& p = ThePanel();
  if (p.saved) return;
  p.saved = true;
  const HWND hwnd = MainForm().Hwnd();
  UnregisterDropTarget(MainForm());
  RECT restored;
  // Stored in units of 96 DPI whatever the display's scale, so the setting keeps its meaning.
  // (The window's own scale: the host may have let go of the window already.)
  if (RestoredWindowRect(hwnd, &restored, UiWindow::ScaleOf(hwnd)))
    config::SaveWindowLocation(restored);
  // While a search shows its matches the strip selects nothing: the category before it counts.
  const int selected = SearchShowing()       ? CategoryBeforeSearch()
                       : p.strip.IsCreated() ? p.strip.Selected()
                                             : CurrentCategory.load();
  config::SetSelectedCategory(selected);
}

UiIconGridOptions GridOptions() {
  UiIconGridOptions grid;
  grid.iconSize = UiSize{48, 48};
  grid.cellSize = UiSize{90, 90};
  grid.highlight = SelectionImage.get();
  grid.highlightOver = false;
  grid.backColour = 0;
  grid.borderColour = 0;
  grid.style = DefaultTextStyle();
  grid.allowDrag = false;
  return grid;
}

void CreateMainWindow(Form& form) {
  Panel& p = ThePanel();
  p.saved = false;
  p.menusBuilt = false;
  p.startFinished = false;
  p.hiddenByKey = false;
  p.hiddenOwned.clear();
  const HWND hwnd = form.Hwnd();
  // 1, 2: the handle for a second instance; the stored place.
  config::SetMainWindowHandle(hwnd);
  // The place is in units of 96 DPI: the corner goes to its pixels, the size grows with the
  // host when it attaches.
  const float scale = UiWindow::ScaleOf(hwnd);
  const config::WindowBounds place = MainWindowPlacement(scale);
  SetWindowPos(hwnd, nullptr, static_cast<int>(std::lround(place.left * scale)),
               static_cast<int>(std::lround(place.top * scale)), place.width, place.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // 3: the menus follow the first full paint (EnsureMenus).
  // 4, 5: the skin. A stored picture that is missing or fails the checks gives way to the
  // default one, and that to the colour alone; the stored key stays as it is.
  SkinPictures pictures =
      p.pictures.valid() ? p.pictures.get() : LoadSkinPictures(config::BackgroundImage());
  p.background = std::move(pictures.background);
  p.frame = std::move(pictures.frame);
  MarkStage("skin pictures decoded");
  UiAttachOptions skin;
  skin.frameMode = 0;
  skin.backImage = p.background.get();
  skin.backColour = MakeArgb(config::BackgroundColour());
  skin.backMode = 0;
  skin.frameSkin = p.frame.get();
  skin.captionFlags = kCaptionFlags;
  skin.alpha = config::WindowAlpha();
  p.host.Attach(hwnd, skin);
  p.host.TrackSizes(UiSize{kMinimumWidth, kMinimumHeight});
  p.host.SetCaptionHandler(&OnCaptionButton);
  // The panel comes on the screen complete: with the strip and the first screenful of items.
  p.host.HoldPresents(true, kLongestHiddenStart);
  MarkStage("host attached");
  const UiSize client = p.host.ClientSize();
  // 6, 7: without the selection picture neither the buttons nor the strip are made.
  if (SelectionImage) {
    CreateButton(p.addButton, "添加钮", client.width - 28, "res\\icon_Can_Add.png",
                 "添加一个新的分类");
    CreateButton(p.editButton, "编辑钮", client.width - 54, "res\\deskbtn_edit.png",
                 "修改当前选中分类");
    const std::vector<std::uint8_t> arrow = FileBytes("res\\00169[65x37x8BPP].png");
    UiCategoryListOptions strip;
    strip.direction = UiCategoryList::kRow;
    strip.itemSize = {100, 26};
    strip.iconSize = UiSize{20, 20};
    strip.skin = SelectionImage.get();
    strip.arrow = arrow;
    strip.style = DefaultTextStyle();
    if (p.strip.CreateCategoryList(hwnd, "分类组件", 0, 35, client.width - 80, 40, strip))
      p.strip.SetSelectHandler([](UiCategoryList*, int) { ShowCategory(); });
  }
  MarkStage("buttons and strip");
  // 8: the grid.
  if (p.grid.CreateIconGrid(hwnd, "图标列表", 0, kGridTop, client.width,
                            client.height - kGridTop - kGridBelow, GridOptions())) {
    p.grid.BindEvent(kEventLButtonDblClk, [](UiControl*, std::intptr_t, std::intptr_t) {
      OnItemDoubleClick();
      return 0;
    });
    p.grid.BindEvent(kEventRButtonDown, [](UiControl*, std::intptr_t, std::intptr_t) {
      ShowItemMenu();
      return 0;
    });
  }
  MarkStage("grid");
  // 9: the menus' commands are bound as they are made.
  // 10: dropped files.
  RegisterDropTarget(form, &AddDroppedFiles);
  // Finding items by typing: the line over the grid and the keys that open it.
  CreateSearchLine(hwnd);
  // 11: the silent update check follows the first full paint.
  // 12: the boss key.
  if (config::BossKeyEnabled()) SetBossKey(true);
  // 13.
  Randomize();
  // The strip is filled once the window is on screen (not at its first activation, which a
  // panel started in the background may never get).
  PostToUi([] {
    if (MainForm().IsLoaded()) FillCategoryStrip();
  });
}

void OnWillBeDestroyed(Form&) {
  SaveMainWindow();
  CloseWebFrame();
  Panel& p = ThePanel();
  p.mainMenu.Close();
  p.itemMenu.Close();
  if (p.bossKey) SetBossKey(false);
  StopLoadingItems();
}

}  // namespace

Form& MainForm() {
  static Form* form = [] {
    auto* f = new Form(800, 600, "岚舟桌面", 50, 50);
    f->SetClassName(kMainWindowClass);
    f->onCreated = CreateMainWindow;
    f->onSizeChanged = [](Form&) { LayoutMainWindow(); };
    f->onPositionChanged = [](Form& form) {
      if (WebFrameLoaded()) {
        const UiWindow& host = ThePanel().host;
        MoveWebFrame(form.Left() + host.ToPixels(6), form.Top() + host.ToPixels(75));
      }
    };
    f->onLeftMousePressed = [](Form&) {
      if (Hooks().closeCategoryWindow) Hooks().closeCategoryWindow();
    };
    f->onCanClose = [](Form&) {
      SaveMainWindow();
      return true;  // closing is never refused
    };
    f->onWillBeDestroyed = OnWillBeDestroyed;
    return f;
  }();
  return *form;
}

void LoadMainWindow() {
  // The stored category's first screenful is read and made while the window is built: for a
  // grid as large as the stored window (its client area is a little smaller).
  const float scale = UiWindow::ScaleOf(nullptr);
  const config::WindowBounds place = MainWindowPlacement(scale);
  const UiIconGridOptions grid = GridOptions();
  // So are the skin pictures.
  ThePanel().pictures = std::async(std::launch::async, LoadSkinPictures, config::BackgroundImage());
  PrepareFirstScreen(config::SelectedCategory(), IconGridLookFor(grid, scale),
                     IconGridShownCells(grid, {place.width, place.height - kGridTop - kGridBelow}));
  MainForm().Load();
}

void DestroyMainWindowObjects() {
  MainForm().Destroy();
}

UiWindow& MainHost() {
  return ThePanel().host;
}
UiImage ReplaceBackgroundImage(UiImage picture) {
  Panel& p = ThePanel();
  if (p.host.GetHwnd()) p.host.BackImage(picture.get());
  std::swap(p.background, picture);
  return picture;
}
UiCategoryList& CategoryStrip() {
  return ThePanel().strip;
}
UiIconGrid& ItemGrid() {
  return ThePanel().grid;
}
UiMenu& MainMenu() {
  EnsureMenus();
  return ThePanel().mainMenu;
}
UiMenu& ItemMenu() {
  EnsureMenus();
  return ThePanel().itemMenu;
}

void ShowPanelAsDrawn() {
  ThePanel().host.HoldPresents(false);
}

void SignalFirstFullPaint() {
  Panel& p = ThePanel();
  if (!MainForm().IsLoaded()) return;
  ShowPanelAsDrawn();
  if (!std::exchange(p.startFinished, true)) {
    PostToUi([] {
      if (!MainForm().IsLoaded()) return;
      EnsureMenus();
      WatchSearchKeys();
      StartIndexingItems();
      if (Hooks().loadUpdateWindow) Hooks().loadUpdateWindow();
    });
  }
  static bool signalled = false;
  if (std::exchange(signalled, true)) return;
  wchar_t name[256] = {};
  const DWORD length = GetEnvironmentVariableW(L"VORU_READY_EVENT", name, 256);
  if (length == 0 || length >= 256) return;
  MarkStage("last batch shown");
  ThePanel().host.PresentPending();  // everything drawn is on the screen before the signal
  MarkStage("first full present");
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) {
    SetEvent(event);
    CloseHandle(event);
  }
}

void LayoutMainWindow() {
  Panel& p = ThePanel();
  if (!p.host.GetHwnd()) return;
  const UiSize client = p.host.ClientSize();
  if (WebFrameLoaded())
    SizeWebFrame(p.host.ToPixels(client.width), p.host.ToPixels(client.height - 100));
  if (p.grid.IsCreated())
    p.grid.Move(std::nullopt, std::nullopt, client.width - 2,
                client.height - kGridTop - kGridBelow);
  if (p.strip.IsCreated()) p.strip.Move(std::nullopt, std::nullopt, client.width - 80);
  if (p.addButton.IsCreated()) p.addButton.Move(client.width - 28);
  if (p.editButton.IsCreated()) p.editButton.Move(client.width - 54);
  LayoutSearchLine();
}

bool SetBossKey(bool on) {
  Panel& p = ThePanel();
  const HWND hwnd = MainForm().Hwnd();
  if (!hwnd) return false;
  const HotKey wanted = config::BossHotKey();
  if (on == p.bossKey && (!on || wanted == p.bossHotKey)) return true;
  if (p.bossKey) {
    UnregisterHotKey(hwnd, kBossKeyId);
    RemoveWindowSubclass(hwnd, &HotKeyProc, kHotKeySubclass);
    p.bossKey = false;
  }
  if (!on) return true;
  auto take = [hwnd](const HotKey& key) {
    if (!RegisterHotKey(hwnd, kBossKeyId, key.modifiers, key.key)) return false;
    if (SetWindowSubclass(hwnd, &HotKeyProc, kHotKeySubclass, 0)) return true;
    UnregisterHotKey(hwnd, kBossKeyId);
    return false;
  };
  // A combination that another program holds is reported; the panel then has no boss key
  // until a later call (or start) finds it free.
  if (!take(wanted)) return false;
  p.bossKey = true;
  p.bossHotKey = wanted;
  return true;
}

namespace {

struct OwnedSearch {
  HWND owner;
  std::vector<HWND>* found;
};

BOOL CALLBACK CollectShownOwned(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<OwnedSearch*>(search);
  if (window == s->owner || !IsWindowVisible(window)) return TRUE;
  for (HWND o = GetWindow(window, GW_OWNER); o; o = GetWindow(o, GW_OWNER)) {
    if (o == s->owner) {
      s->found->push_back(window);
      break;
    }
  }
  return TRUE;
}

}  // namespace

void ToggleBossKey() {
  Panel& p = ThePanel();
  const HWND hwnd = MainForm().Hwnd();
  if (!hwnd) return;
  if (!p.hiddenByKey) {
    p.mainMenu.Close();
    p.itemMenu.Close();
    p.hiddenOwned.clear();
    OwnedSearch search{hwnd, &p.hiddenOwned};
    EnumThreadWindows(GetCurrentThreadId(), &CollectShownOwned, reinterpret_cast<LPARAM>(&search));
    for (HWND w : p.hiddenOwned) ShowWindow(w, SW_HIDE);
    ShowWindow(hwnd, SW_HIDE);
    p.hiddenByKey = true;
  } else {
    ShowWindow(hwnd, SW_SHOW);
    for (HWND w : p.hiddenOwned)
      if (IsWindow(w)) ShowWindow(w, SW_SHOWNOACTIVATE);
    p.hiddenOwned.clear();
    p.hiddenByKey = false;
    SetForegroundWindow(hwnd);
  }
}

}  // namespace voru
