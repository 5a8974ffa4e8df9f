// The toolkit's controls (this folder), one per file pair on the core (ui/core): button, text
// button, label, picture box and title bar.
//
// The toolkit's start for a program that uses its controls.
//
// Runs the drawing layer's start (GDI+, the default text style, the built-in pictures) and
// registers the title bar with the window hosts, so that a host given caption flags gets its
// bar. Run once on the UI thread before any window is created; a second call does nothing
// and reports the first call's result.
#pragma once

namespace voru {

bool UiControlsStartup();

}  // namespace voru
