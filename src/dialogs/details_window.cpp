/*
 * Edits one item of a category in a window that does not block the main one. Open copies the
 * selected item into members, and OnCreated builds the controls from those copies. The choosers
 * change only what the window shows; nothing reaches the store until Save. Because the list may
 * have changed in the meantime, Save opens it again through OpenBoundList and compares position,
 * name and path with the copies before it writes. Store handles are held for the length of a call,
 * not while the window is open.
 */
#include "dialogs/details_window.h"

#include <initializer_list>

#include "data/item_lists.h"
#include "data/item_store.h"
#include "dialogs/input_rules.h"
#include "panel/organizer.h"
#include "runtime/files.h"
#include "runtime/open_file_dialog.h"
#include "shell/file_icons.h"
#include "ui/controls/message_box.h"
#include "ui/core/control_events.h"
#include "ui/core/title_bar_seam.h"
#include "ui/draw/text_style.h"

namespace voru {
namespace {

constexpr char kGone[] = "该项目已被移动或删除";
constexpr char kPictureFilter[] = "图片文件(*.jpg;*.bmp;*.png;*.gif)|*.jpg;*.bmp;*.png;*.gif";

// The list store of a category that still has the record-file field `listText`; the message
// when there is none (the category went, or its list file is missing or damaged).
StoreHandle OpenBoundList(const std::string& listText, std::string& problem) {
  // Stays false when the header store cannot be opened, so that case ends in the same message as a
  // category that is gone.
  bool named = false;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    for (int c = 1; header && c <= header.Count() && !named; ++c)
      named = header.PageType(c) == 0 && header.ListText(c) == listText;
  }
  const std::string path = "data\\" + listText;
  // Tested before the path is used, so a field that is not a plain list name never reaches the
  // file system.
  if (!named || !IsPlainListName(listText)) {
    problem = kGone;
    return {};
  }
  if (!FileExists(AnchorPath(path))) {
    problem = "找不到该分类的项目列表文件。";
    return {};
  }
  StoreHandle list = StoreHandle::Open(path);
  if (!list) problem = "该分类的项目列表文件已损坏。";
  return list;
}

}  // namespace

DetailsWindow::DetailsWindow() : form_(kWidth, kHeight, "") {
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onWillBeDestroyed = [this](Form&) { OnWillBeDestroyed(); };
}

bool DetailsWindow::Open() {
  if (form_.IsLoaded()) {
    SetForegroundWindow(form_.Hwnd());
    return true;
  }
  const int category = ShownCategory();
  const int position = SelectedItem();
  // Categories and positions count from 1; 0 means that nothing is shown or selected.
  if (category == 0 || position == 0) return false;
  std::string listText;
  {
    // Held in a block of its own, so it is released before OpenBoundList opens the same header
    // store again.
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    if (!header || header.PageType(category) != 0) return false;
    listText = header.ListText(category);
  }
  std::string problem;
  StoreHandle list = OpenBoundList(listText, problem);
  if (list && (position > list.Count())) problem = kGone;
  if (!problem.empty()) {
    ShowMessageOwnedBy(OrganizerWindow(), problem, "信息", kBoxIconInformation);
    return false;
  }
  const ItemRecord item = list.Item(position);
  // OnCreated and Save work from these members, so they are set before the form loads. Name and
  // path are the identity that Save compares again; the other texts only fill the boxes.
  listText_ = listText;
  position_ = position;
  boundName_ = item.name;
  boundPath_ = item.path;
  storedIcon_ = item.icon;
  commandLineRead_ = item.commandLine;
  webSiteRead_ = item.webSite;
  remarkRead_ = item.remark;
  newIcon_.clear();
  form_.Caption(item.name + "--详细信息");
  return form_.Load(false, OrganizerWindow());
}

void DetailsWindow::Close() {
  if (form_.IsLoaded()) form_.Destroy();
}

void DetailsWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  const POINT at = CentreOver(OrganizerWindow(), kWidth, kHeight);
  form_.Left(at.x);
  form_.Top(at.y);
  // The skin takes a plain pointer, so frame_ has to keep the image for as long as the window uses
  // it.
  frame_ = LoadImageFromFile(AnchorPath("res\\00178[63x22x8BPP].png"));
  UiAttachOptions skin;
  skin.frameMode = 2;
  skin.frameSkin = frame_.get();
  skin.captionFlags = kCaptionIcon | kCaptionTitle | kCaptionClose;
  skin.resizable = false;
  host_.Attach(hwnd, skin);

  const TextStyle& style = DefaultTextStyle();
  shownIcon_ = LoadImageFromBytes(storedIcon_);
  picture_.Create(hwnd, "图标", 20, 40, 50, 50, shownIcon_.get(), std::nullopt, true, 0,
                  std::nullopt, false, "");
  const auto box = [&](UiEdit& edit, const char* name, int y, int height, const std::string& text,
                       bool multiLine) {
    UiEditOptions options;
    options.multiLine = multiLine;
    edit.CreateEdit(hwnd, name, 90, y, 260, height, text, style, options);
  };
  const auto label = [&](UiLabel& l, const char* name, int y, const char* caption) {
    l.Create(hwnd, name, 20, y, 80, 30, caption, false, UiLabel::kNear, UiLabel::kCentre, 0, style,
             "");
  };
  box(name_, "项目名称_编辑", 50, 30, boundName_, false);
  label(targetLabel_, "目标", 100, "目标");
  box(target_, "目标_编辑", 100, 30, boundPath_, false);
  target_.Tooltip("双击选择文件！");
  label(commandLineLabel_, "命令行", 150, "命令行");
  box(commandLine_, "命令行_编辑", 150, 30, commandLineRead_, false);
  label(webSiteLabel_, "官网", 200, "官网");
  box(webSite_, "官网_编辑", 200, 30, webSiteRead_, false);
  label(remarkLabel_, "备注", 250, "备注");
  box(remark_, "备注_编辑", 250, 80, remarkRead_, true);
  // OK starts 30 from the left edge. Cancel is 90 wide and starts 120 before the right edge, which
  // leaves the same 30: a client width of 392 puts it at 272 to 362.
  const UiSize client = host_.ClientSize();
  ok_.Create(hwnd, "按钮_确认", 30, 350, 90, 30, "确认", {}, std::nullopt, false,
             DialogButtonSkin(), "", DialogButtonStyle(), false);
  cancel_.Create(hwnd, "按钮_取消", client.width - 120, 350, 90, 30, "取消", {}, std::nullopt,
                 false, DialogButtonSkin(), "", DialogButtonStyle(), false);
  host_.CancelButton(&cancel_);

  picture_.BindEvent(kEventLButtonDown, [this](UiControl*, std::intptr_t, std::intptr_t) {
    ChooseIcon();
    return 0;
  });
  target_.BindEvent(kEventLButtonDblClk, [this](UiControl*, std::intptr_t, std::intptr_t) {
    ChooseTarget();
    return 0;
  });
  ok_.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    Save();
    return 0;
  });
  // Posted rather than destroyed here, so this handler returns before its own button goes.
  cancel_.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    PostMessageW(form_.Hwnd(), WM_CLOSE, 0, 0);
    return 0;
  });
}

void DetailsWindow::OnWillBeDestroyed() {
  // The controls go before the images, because picture_ was given a plain pointer to the image
  // that shownIcon_ owns.
  for (UiControl* control : std::initializer_list<UiControl*>{
           &picture_, &name_, &target_, &commandLine_, &webSite_, &remark_, &targetLabel_,
           &commandLineLabel_, &webSiteLabel_, &remarkLabel_, &ok_, &cancel_})
    control->Destroy();
  shownIcon_.reset();
  frame_.reset();
  newIcon_.clear();
  storedIcon_.clear();
}

void DetailsWindow::ChooseIcon() {
  std::string problem;
  const std::string path = ChooseFileToOpen(form_.Hwnd(), "", "选择图标", kPictureFilter, &problem);
  if (!problem.empty()) Message(problem);
  // The window is not modal and may have been closed while the chooser was up, so its controls are
  // touched only if it is still loaded.
  if (path.empty() || !form_.IsLoaded()) return;
  std::vector<std::uint8_t> icon;
  // Picture files are squashed to 48 x 48; another kind of file, such as a program, gives the icon
  // found for its path.
  if (HasPictureExtension(path)) {
    IconPicture picture = LoadIconPicture(path, 48, 48);
    if (!picture.problem.empty()) {
      Message(picture.problem);  // the current icon stays
      return;
    }
    icon = std::move(picture.bytes);
  } else {
    icon = IconForPath(path).bytes;
  }
  UiImage shown = LoadImageFromBytes(icon);
  picture_.Image(shown.get());
  shownIcon_ = std::move(shown);  // the previous picture goes once the new one shows
  newIcon_ = std::move(icon);
}

void DetailsWindow::ChooseTarget() {
  std::string problem;
  const std::string path = ChooseFileToOpen(form_.Hwnd(), "", "", "", &problem);
  if (!problem.empty()) Message(problem);
  if (!path.empty() && form_.IsLoaded()) target_.Content(path);
}

bool DetailsWindow::Save() {
  ItemRecord values;
  values.name = name_.Content();
  values.path = target_.Content();
  values.commandLine = commandLine_.Content();
  values.webSite = webSite_.Content();
  values.remark = remark_.Content();
  values.icon = newIcon_;
  // Checked in this order, and the first failing field is the one reported. The pointers refer to
  // values, so it must outlive the array.
  const std::pair<Field, const std::string*> fields[] = {{Field::kItemName, &values.name},
                                                         {Field::kTarget, &values.path},
                                                         {Field::kCommandLine, &values.commandLine},
                                                         {Field::kWebSite, &values.webSite},
                                                         {Field::kRemark, &values.remark}};
  for (const auto& [field, text] : fields) {
    if (std::string problem = CheckField(field, *text); !problem.empty()) {
      Message(problem);
      return false;
    }
  }
  std::string problem;
  StoreHandle list = OpenBoundList(listText_, problem);
  // The count is tested first, so no item past the end is read. If the item was bound at 5 and one
  // before it was deleted, it now sits at 4; a differing name or path at 5, or the smaller count,
  // then stops the write.
  if (list && (position_ > list.Count() || list.ItemName(position_) != boundName_ ||
               list.ItemPath(position_) != boundPath_))
    problem = kGone;
  // A problem found above skips the write. CloseOrDiscard is part of the test because the change
  // counts as saved only once closing succeeds.
  if (problem.empty() && (!list.ReplaceItem(position_, values) || !list.CloseOrDiscard()))
    problem = "无法写入项目列表文件，修改未保存。";
  if (!problem.empty()) {
    Message(problem);
    return false;
  }
  ShowChangedItem(listText_, position_, values.name, values.icon);
  // Closed once the click that got here has been handled: its button is still in use.
  PostMessageW(form_.Hwnd(), WM_CLOSE, 0, 0);
  return true;
}

int DetailsWindow::Message(std::string_view text) {
  return ShowMessageOwnedBy(form_.Hwnd(), text, "信息", kBoxIconInformation);
}

DetailsWindow& TheDetailsWindow() {
  // Never deleted, so its destructor does not run during process exit.
  static auto* window = new DetailsWindow;  // lives as long as the process
  return *window;
}

void OpenDetailsWindow() {
  TheDetailsWindow().Open();
}

}  // namespace voru
