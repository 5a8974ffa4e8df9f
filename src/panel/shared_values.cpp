/*
 * Fills the shared skin pictures from the res folder, sets the default text style, and releases
 * the pictures again.
 */
#include "panel/shared_values.h"

#include "runtime/files.h"
#include "ui/draw/text_style.h"

namespace voru {

UiImage SelectionImage;
UiImage DialogButtonImage;
UiImage DialogFrameImage;
UiImage MessageFrameImage;

void LoadSharedValues() {
  SelectionImage = LoadImageFromFile(AnchorPath("res\\Selectpage.png"));
  DialogButtonImage = LoadImageFromFile(AnchorPath("res\\button (3).png"));
  DialogFrameImage = LoadImageFromFile(AnchorPath("res\\SkinWindowStyle.png"));
  MessageFrameImage = LoadImageFromFile(AnchorPath("res\\Informationframe.png"));
  // Fields given as 0 keep the toolkit's default (the outline colour here).
  SetDefaultTextStyle(MakeTextStyle("宋体", 16, 0, 0xFF000000, 2.0f, 0x640088FF, 0, 3));
}

// Others hold plain pointers to these pictures, such as the one DialogButtonSkin returns, so
// nothing may draw with them after this.
void ReleaseSharedValues() {
  MessageFrameImage.reset();
  DialogFrameImage.reset();
  DialogButtonImage.reset();
  SelectionImage.reset();
}

}  // namespace voru
