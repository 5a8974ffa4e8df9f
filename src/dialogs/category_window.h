// The category window: a small frameless pop-up beside the pointer in which the user adds a
// category (new mode) or changes or removes the current one (edit mode).
//
// The window is not modal and belongs to the main window; a press on the main window's surface
// closes it, and so does Escape (it has no close button). Opening it again while it is open
// switches its mode in place: the buttons of the old mode go before those of the new one are
// made, and the boxes are filled afresh, so one set of buttons shows at a time. Clicks reach the
// window through its host's event hook and are told apart by the control's name.
//
// In edit mode the boxes are bound to the category they were filled from (its position and
// record-file field): save and delete act on that category only, and after a delete the boxes
// show the new current category. The operations themselves are categories.h.
//
// The window object lives for the whole process and is reused at every opening; its frame
// picture is loaded once per run. UI thread only.
#pragma once

#include <windows.h>

#include <string>

#include "runtime/form.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"
#include "ui/text/combo.h"
#include "ui/text/edit.h"

namespace voru {

class CategoryWindow {
 public:
  static constexpr int kWidth = 314;
  static constexpr int kHeight = 239;
  enum class Mode { kNew, kEdit };

  CategoryWindow();
  CategoryWindow(const CategoryWindow&) = delete;
  CategoryWindow& operator=(const CategoryWindow&) = delete;

  // Loads the window when it is not open, then shows the mode's buttons and fills the boxes.
  void Open(Mode mode);
  void Close();
  bool IsOpen() const { return form_.IsLoaded(); }
  Mode CurrentMode() const { return mode_; }

  // The controls, for tests.
  Form& form() { return form_; }
  UiWindow& host() { return host_; }
  UiEdit& nameBox() { return name_; }
  UiCombo& typeBox() { return type_; }
  UiEdit& addressBox() { return address_; }
  UiEdit& iconBox() { return icon_; }
  UiButton& browseButton() { return browse_; }
  UiButton& deleteButton() { return delete_; }
  UiButton& saveButton() { return save_; }
  UiButton& addButton() { return add_; }
  // The category the edit boxes were filled from (0 none).
  int BoundCategory() const { return boundCategory_; }

 private:
  // Escape closes the window: it has no close button.
  class Host : public UiWindow {
   public:
    LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  };

  void OnCreated();
  void OnWillBeDestroyed();
  void OnClick(const std::string& name);
  // The buttons of a mode, the others' gone first.
  void MakeButtons(Mode mode);
  void MakeButton(UiButton& button, const char* name, int x);
  void FillNew();
  // The boxes from the current category, or everything disabled when there is none.
  void FillEdit();
  void AddFromBoxes();
  void SaveFromBoxes();
  void DeleteBound();
  void BrowseIcon();
  int Message(std::string_view text, std::string_view caption = "信息", int buttons = 0);

  Form form_;
  Host host_;
  UiImage frame_;  // loaded once per run
  bool frameLoaded_ = false;
  Mode mode_ = Mode::kNew;
  UiLabel nameLabel_, typeLabel_, addressLabel_, iconLabel_;
  UiEdit name_, address_, icon_;
  UiCombo type_;
  UiButton browse_, delete_, save_, add_;
  int boundCategory_ = 0;
  std::string boundList_;
  std::string boundTitle_;
};

// The program's one category window.
CategoryWindow& TheCategoryWindow();
// The hooks the program wires to the main window's category buttons and its surface.
void OpenCategoryWindow(CategoryWindow::Mode mode);
void CloseCategoryWindow();

}  // namespace voru
