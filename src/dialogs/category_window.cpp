/*
 * Shows one reusable, modeless form that either adds a category or edits the one shown in the
 * organizer. Open picks the mode, rebuilds the buttons and fills the boxes; clicks come back
 * through the host's event hook to OnClick, which picks the action by control name. In edit mode
 * the window is bound to a position, list text and title read from the header store, and saving
 * and deleting act on that binding rather than on whatever is shown at that moment. The store
 * changes themselves are made by the functions of categories.h.
 */
#include "dialogs/category_window.h"

#include <initializer_list>

#include "data/item_lists.h"
#include "data/item_store.h"
#include "dialogs/categories.h"
#include "dialogs/input_rules.h"
#include "panel/organizer.h"
#include "runtime/files.h"
#include "runtime/open_file_dialog.h"
#include "ui/controls/message_box.h"
#include "ui/core/control_events.h"
#include "ui/draw/text_style.h"

namespace voru {
namespace {

constexpr char kIconList[] = "图标列表";
constexpr char kWebFrame[] = "网页框";
constexpr char kDeleteName[] = "删除分类";
constexpr char kSaveName[] = "保存修改";
constexpr char kAddName[] = "确认添加";
constexpr char kBrowseName[] = "浏览按钮_图标";
constexpr char kPictureFilter[] = "图片文件(*.jpg;*.bmp;*.png;*.gif)|*.jpg;*.bmp;*.png;*.gif";
constexpr UiEditMargins kBoxMargins{2, 2, 2, 2};

}  // namespace

LRESULT CategoryWindow::Host::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    // Posted rather than sent, so the window is not closed from inside its own key handling.
    PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  return UiWindow::WindowProc(window, message, wparam, lparam);
}

CategoryWindow::CategoryWindow() : form_(kWidth, kHeight, "") {
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onWillBeDestroyed = [this](Form&) { OnWillBeDestroyed(); };
}

void CategoryWindow::Open(Mode mode) {
  // A window that is already open is kept and only switched to the new mode.
  if (!form_.IsLoaded() && !form_.Load(false, OrganizerWindow())) return;
  mode_ = mode;
  // The buttons must exist before the boxes are filled, because FillEdit enables or disables the
  // delete and save buttons.
  MakeButtons(mode);
  if (mode == Mode::kNew)
    FillNew();
  else
    FillEdit();
  SetForegroundWindow(form_.Hwnd());
}

void CategoryWindow::Close() {
  if (form_.IsLoaded()) form_.Destroy();
}

void CategoryWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  const POINT at = PlaceBesidePointer(kWidth, kHeight);
  form_.Left(at.x);
  form_.Top(at.y);
  if (!frameLoaded_) {
    frame_ = LoadImageFromFile(AnchorPath("res\\00892[31x53x8BPP].png"));
    // Set whether or not a picture was loaded, so the file is tried once per process and not at
    // each opening.
    frameLoaded_ = true;
  }
  UiAttachOptions skin;
  skin.frameMode = 2;
  skin.frameSkin = frame_.get();
  skin.captionFlags = 0;
  skin.resizable = false;
  host_.Attach(hwnd, skin);
  host_.SetEventHook([this](int event, HWND, UiControl* control, std::intptr_t, std::intptr_t) {
    if (event == kEventClick && control) OnClick(control->Text());
    return 0;
  });

  const TextStyle& style = DefaultTextStyle();
  const auto label = [&](UiLabel& l, const char* name, int y, const char* caption) {
    l.Create(hwnd, name, 10, y, 50, 25, caption, false, UiLabel::kNear, UiLabel::kCentre, 0, style,
             "");
  };
  UiEditOptions box;
  box.margins = kBoxMargins;
  label(nameLabel_, "标签_名称", 20, "名称:");
  name_.CreateEdit(hwnd, "编辑框_名称", 60, 20, 200, 25, "", style, box);
  label(typeLabel_, "标签_类型", 60, "类型:");
  UiComboOptions combo;
  combo.insets = kBoxMargins;
  combo.itemHeight = 25;
  type_.CreateCombo(hwnd, "组合框_类型", 60, 60, 200, 25, kIconList, style, combo);
  type_.AddItem({}, kIconList);
  type_.AddItem({}, kWebFrame);
  // Selections count from 1 in the order the entries were added: 1 is the icon list, 2 the web
  // page. AddFromBoxes and the handler below depend on that order.
  type_.Selected(1);
  type_.SetCloseHandler([this](UiCombo*, int selected) {
    if (selected == 1) address_.Disabled(true);
    if (selected == 2) address_.Disabled(false);
  });
  label(addressLabel_, "标签_网址", 100, "网址:");
  address_.CreateEdit(hwnd, "编辑框_网址", 60, 100, 200, 25, "", style, box);
  label(iconLabel_, "标签_图标", 140, "图标:");
  icon_.CreateEdit(hwnd, "编辑框_图标", 60, 140, 200, 25, "", style, box);
  // The caption is only \"...\", so clicks on it are recognised by kBrowseName.
  browse_.Create(hwnd, kBrowseName, 260, 140, 35, 25, "...", {}, std::nullopt, false,
                 DialogButtonSkin(), "", DialogButtonStyle(), false);
}

void CategoryWindow::OnWillBeDestroyed() {
  for (UiControl* control : std::initializer_list<UiControl*>{
           &nameLabel_, &typeLabel_, &addressLabel_, &iconLabel_, &name_, &address_, &icon_, &type_,
           &browse_, &delete_, &save_, &add_})
    control->Destroy();
  // With the binding cleared, SaveFromBoxes and DeleteBound do nothing until FillEdit has bound a
  // category again.
  boundCategory_ = 0;
  boundList_.clear();
}

// `name` serves as both control name and caption, so changing one of these constants changes the
// visible text as well.
void CategoryWindow::MakeButton(UiButton& button, const char* name, int x) {
  button.Create(form_.Hwnd(), name, x, kHeight - 55, 100, 30, name, {}, std::nullopt, false,
                DialogButtonSkin(), "", DialogButtonStyle(), false);
}

void CategoryWindow::MakeButtons(Mode mode) {
  // All three go first, since an open window may come from the other mode and would otherwise keep
  // its buttons.
  for (UiButton* button : {&delete_, &save_, &add_}) button->Destroy();
  if (mode == Mode::kEdit) {
    MakeButton(delete_, kDeleteName, kWidth - 130);
    MakeButton(save_, kSaveName, 20);
  } else {
    MakeButton(add_, kAddName, (kWidth - 100) / 2);
  }
}

void CategoryWindow::FillNew() {
  boundCategory_ = 0;
  boundList_.clear();
  // Undoes what FillEdit may have disabled when the same window was last used for editing; the
  // type box is disabled there in every case.
  for (UiControl* control : std::initializer_list<UiControl*>{&name_, &icon_, &type_, &browse_})
    control->Disabled(false);
  name_.Content("新建分类");
  type_.Selected(1);
  type_.ComboText(kIconList);
  address_.Content("");
  address_.Disabled(true);
  icon_.Content(DefaultCategoryIconPath());
}

void CategoryWindow::FillEdit() {
  // Cleared before the store is read, so a store that does not open or a shown category out of
  // range leaves the window unbound, with its boxes and buttons disabled.
  boundCategory_ = 0;
  boundList_.clear();
  boundTitle_.clear();
  int type = 0;
  bool hasIcon = false;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    const int current = ShownCategory();
    if (header && current >= 1 && current <= header.Count()) {
      boundCategory_ = current;
      boundList_ = header.ListText(current);
      boundTitle_ = header.Title(current);
      type = header.PageType(current);
      hasIcon = !header.CategoryIcon(current).empty();
    }
  }
  const bool bound = boundCategory_ != 0;
  for (UiControl* control :
       std::initializer_list<UiControl*>{&name_, &icon_, &browse_, &delete_, &save_})
    control->Disabled(!bound);
  type_.Disabled(true);  // a category's type cannot be changed
  const bool web = bound && type == kWebCategory;
  address_.Disabled(!web);
  name_.Content(boundTitle_);
  // For a web category the list text is the address itself. For an icon list it is a file name,
  // which is not shown here.
  address_.Content(web ? boundList_ : std::string());
  type_.Selected(web ? 2 : 1);
  type_.ComboText(web ? kWebFrame : kIconList);
  // SaveCategory recognises this text and leaves the icon alone. An empty box has the same effect,
  // so a category without an icon can be saved unchanged.
  icon_.Content(hasIcon ? kKeepIcon : "");
}

void CategoryWindow::OnClick(const std::string& name) {
  if (name == kDeleteName) {
    DeleteBound();
  } else if (name == kSaveName) {
    SaveFromBoxes();
  } else if (name == kAddName) {
    AddFromBoxes();
  } else if (name == kBrowseName) {
    BrowseIcon();
  }
}

void CategoryWindow::AddFromBoxes() {
  const std::string title = name_.Content();
  if (title.empty()) {
    Message("名称不能为空!");
    return;
  }
  // Turns the selection, counted from 1, into the type, counted from 0: 2 becomes 1, kWebCategory.
  // A selection of 0 would give -1, which AddCategory refuses.
  const int type = type_.Selected() - 1;
  // Only a web category has an address: text left in the box of an icon list is no list name.
  const std::string address = type == kWebCategory ? address_.Content() : std::string();
  const CategoryResult added = AddCategory(title, type, icon_.Content(), address);
  if (!added) Message(added.problem);
}

void CategoryWindow::SaveFromBoxes() {
  if (boundCategory_ == 0) return;
  // The address box is passed for both types; SaveCategory reads it only when the stored type is a
  // web category.
  const CategoryResult saved = SaveCategory(boundCategory_, boundList_, name_.Content(),
                                            icon_.Content(), address_.Content());
  if (!saved) {
    Message(saved.problem);
    // The boxes keep what the user typed, so it can be corrected and saved again.
    return;
  }
  FillEdit();  // the stored values, the icon box "使用原图标" once an icon was set
}

void CategoryWindow::DeleteBound() {
  if (boundCategory_ == 0) return;
  // Names the stored title, not the name box, whose text may have been edited without saving.
  const std::string question = "你确定要删除分类“" + boundTitle_ + "”吗？";
  if (Message(question, "提示", kBoxButtonsOkCancel) != kBoxResultOk) return;
  const CategoryResult deleted = DeleteCategory(boundCategory_, boundList_);
  if (!deleted) Message(deleted.problem);
  // The window can be closed while a message is up, and FillEdit needs its controls. It then binds
  // to the category shown now, or to none.
  if (form_.IsLoaded()) FillEdit();
}

void CategoryWindow::BrowseIcon() {
  std::string problem;
  const std::string path = ChooseFileToOpen(form_.Hwnd(), "", "选择", kPictureFilter, &problem);
  if (!problem.empty()) Message(problem);
  // An empty path leaves the icon box as it was. The picture is not opened here; AddCategory or
  // SaveCategory checks it later.
  if (!path.empty() && form_.IsLoaded()) icon_.Content(path);
}

int CategoryWindow::Message(std::string_view text, std::string_view caption, int buttons) {
  return ShowMessageOwnedBy(form_.Hwnd(), text, caption, kBoxIconInformation, buttons);
}

CategoryWindow& TheCategoryWindow() {
  static auto* window = new CategoryWindow;  // lives as long as the process
  return *window;
}

void OpenCategoryWindow(CategoryWindow::Mode mode) {
  TheCategoryWindow().Open(mode);
}

void CloseCategoryWindow() {
  TheCategoryWindow().Close();
}

}  // namespace voru
