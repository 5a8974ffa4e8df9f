// The skin pictures that the panel and the windows above it share, loaded once by the start
// routine from the program's res folder. Empty when their file is missing: every user of them
// then falls back to what the toolkit has built in. UI thread only.
#pragma once

#include "ui/draw/image.h"

namespace voru {

extern UiImage SelectionImage;     // "res\Selectpage.png"
extern UiImage DialogButtonImage;  // "res\button (3).png"
extern UiImage DialogFrameImage;   // "res\SkinWindowStyle.png"
extern UiImage MessageFrameImage;  // "res\Informationframe.png"

// Loads the four pictures and sets the default text style.
void LoadSharedValues();
// Releases the pictures (at the program's end, before GDI+ stops).
void ReleaseSharedValues();

}  // namespace voru
