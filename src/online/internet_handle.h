// The move-only owner of a WinINet handle (session, connection or request).
//
// Closing a parent handle also ends its children, and closing a request handle from another
// thread aborts a read or send that is under way on it; the download's Cancel relies on this.
// Whoever holds the owner closes the handle exactly once. Any thread.
#pragma once

#include <windows.h>
#include <wininet.h>

#include "runtime/handles.h"

namespace voru {

struct InternetHandleTraits {
  using Value = HINTERNET;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { InternetCloseHandle(v); }
};
using UniqueInternet = UniqueResource<InternetHandleTraits>;

}  // namespace voru
