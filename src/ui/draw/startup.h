// The toolkit's start: GDI+, the default text style and the built-in pictures.
//
// Run once on the UI thread before any window is created. GDI+ stays started for the life of
// the process. A second call does nothing and reports the first call's result.
#pragma once

namespace voru {

bool UiStartup();

}  // namespace voru
