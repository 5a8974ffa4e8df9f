// The item details window: every stored attribute of one item (icon, name, target, command
// line, web site, remark), shown and changed without blocking the main window.
//
// Binding. The window is not modal, so by the time the user presses OK another item or
// category may be selected, or the item may have moved. At opening the window binds to the
// category's record-file field, the item's position, and the item's name and path as read from
// the store; OK writes only when a category still names that list and the list still holds
// that name and path at that position. Otherwise it says so and writes nothing. The texts are
// stored exactly (a cleared field stays cleared; the kind and shortcuts are kept), after the
// field checks of input_rules.h; a new icon is shown when it is chosen and stored only by OK.
// Only a write that reached the disk updates the grid and closes the window; a failure keeps
// the edits in the open window.
//
// The window object lives for the whole process and is reused at each opening; closing
// releases its images. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/form.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/picture.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"
#include "ui/text/edit.h"

namespace voru {

class DetailsWindow {
 public:
  static constexpr int kWidth = 392;
  static constexpr int kHeight = 403;

  DetailsWindow();
  DetailsWindow(const DetailsWindow&) = delete;
  DetailsWindow& operator=(const DetailsWindow&) = delete;

  // Opens the window for the grid's selected item of the shown category, or brings the open
  // window to the front unchanged. A list that is missing or damaged is reported and the window
  // stays closed. False when nothing opened.
  bool Open();
  void Close();
  bool IsOpen() const { return form_.IsLoaded(); }

  // The events, for tests that step them without the mouse.
  void ChooseIcon();
  void ChooseTarget();
  // Stores the boxes; true when stored (the window then closes at the next message).
  bool Save();

  // The controls, for tests.
  Form& form() { return form_; }
  UiWindow& host() { return host_; }
  UiPicture& iconPicture() { return picture_; }
  UiEdit& nameBox() { return name_; }
  UiEdit& targetBox() { return target_; }
  UiEdit& commandLineBox() { return commandLine_; }
  UiEdit& webSiteBox() { return webSite_; }
  UiEdit& remarkBox() { return remark_; }
  UiButton& okButton() { return ok_; }
  UiButton& cancelButton() { return cancel_; }
  const std::vector<std::uint8_t>& NewIcon() const { return newIcon_; }

 private:
  void OnCreated();
  void OnWillBeDestroyed();
  int Message(std::string_view text);

  Form form_;
  UiWindow host_;
  UiImage frame_;
  UiImage shownIcon_;
  UiPicture picture_;
  UiEdit name_, target_, commandLine_, webSite_, remark_;
  UiLabel targetLabel_, commandLineLabel_, webSiteLabel_, remarkLabel_;
  UiButton ok_, cancel_;
  // The bound item and what was read of it at opening.
  std::string listText_;
  int position_ = 0;
  std::string boundName_;
  std::string boundPath_;
  std::vector<std::uint8_t> storedIcon_;
  std::string commandLineRead_, webSiteRead_, remarkRead_;
  std::vector<std::uint8_t> newIcon_;
};

DetailsWindow& TheDetailsWindow();
// "详细信息(R)" of the item menu.
void OpenDetailsWindow();

}  // namespace voru
