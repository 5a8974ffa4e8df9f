// What a process holds of the system's resources, counted in ways that also work under Wine.
//
// Windows itself reports GDI and USER objects (GetGuiResources), private bytes
// (GetProcessMemoryInfo) and handles (GetProcessHandleCount); Wine answers 0 to all of them.
// Where a report is 0 the count is made from what the process can see for itself:
//   - GDI objects: the entries in use of the GDI handle table the system maps into every
//     process (the PEB's GdiSharedHandleTable; under Wine it holds this process's objects only,
//     under Windows those of every process, kept apart by their owner's id);
//   - USER objects: the windows of this process, top-level, message-only and child windows
//     (every window the toolkit makes, its menus, tooltips and message boxes included);
//   - private bytes: the committed private pages of the address space (VirtualQuery);
//   - handles: the kernel handle values of the process that name a live object.
// Beside them, the bytes in use in the process's heaps (HeapWalk over every heap): finer than
// the committed pages, it shows a slow leak long before the pages do.
// Each count says where it came from. UI thread or any thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace voru::soak {

struct Count {
  int64_t value = 0;
  std::string source;  // how it was counted
};

struct ResourceCounts {
  Count gdi, user, privateBytes, handles;
  int64_t heapBytes = 0;
};

ResourceCounts CountResources();

}  // namespace voru::soak
