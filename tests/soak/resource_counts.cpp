#include "resource_counts.h"

#include <psapi.h>

namespace voru::soak {
namespace {

// An entry of the GDI handle table on 64-bit Windows: the kernel object's address (8 bytes),
// the owning process's id (2 bytes) and a count (2), the handle's upper half (2), its type (2),
// the user-mode address (8).
constexpr size_t kGdiEntrySize = 24;
constexpr size_t kGdiOwnerOffset = 8;
constexpr size_t kGdiTypeOffset = 14;
constexpr int kGdiEntries = 65536;
constexpr size_t kPebGdiTableOffset = 0xF8;  // x64 PEB: GdiSharedHandleTable

int64_t GdiTableEntries(bool ownOnly) {
  // The TEB (at gs:0) holds the PEB's address at 0x60 (x64).
  uintptr_t pebAddress = 0;
  asm("movq %%gs:0x60, %0" : "=r"(pebAddress));
  const auto* peb = reinterpret_cast<const uint8_t*>(pebAddress);
  const uint8_t* table = *reinterpret_cast<const uint8_t* const*>(peb + kPebGdiTableOffset);
  if (!table) return -1;
  const auto self = static_cast<uint16_t>(GetCurrentProcessId() & 0xFFFF);
  int64_t used = 0;
  for (int i = 0; i < kGdiEntries; ++i) {
    const uint8_t* entry = table + kGdiEntrySize * i;
    if (entry[kGdiTypeOffset] == 0) continue;
    uint16_t owner = 0;
    memcpy(&owner, entry + kGdiOwnerOffset, 2);
    if (!ownOnly || owner == self) ++used;
  }
  return used;
}

struct WindowTally {
  DWORD process;
  int64_t windows = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM tally) {
  ++reinterpret_cast<WindowTally*>(tally)->windows;
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM tally) {
  auto& t = *reinterpret_cast<WindowTally*>(tally);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != t.process) return TRUE;
  ++t.windows;
  EnumChildWindows(window, &CountChild, tally);
  return TRUE;
}

int64_t ProcessWindows() {
  WindowTally tally{GetCurrentProcessId()};
  EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&tally));
  for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
       w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr))
    CountTopLevel(w, reinterpret_cast<LPARAM>(&tally));
  return tally.windows;
}

int64_t CommittedPrivateBytes() {
  int64_t bytes = 0;
  MEMORY_BASIC_INFORMATION info;
  for (const char* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;
       at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
      bytes += static_cast<int64_t>(info.RegionSize);
    if (info.RegionSize == 0) break;
  }
  return bytes;
}

int64_t LiveHandles() {
  int64_t live = 0;
  for (uintptr_t value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++live;
  }
  return live;
}

int64_t HeapBytesInUse() {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  int64_t bytes = 0;
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

}  // namespace

ResourceCounts CountResources() {
  ResourceCounts c;
  const HANDLE self = GetCurrentProcess();
  if (const DWORD gdi = GetGuiResources(self, GR_GDIOBJECTS)) {
    c.gdi = {gdi, "GetGuiResources"};
  } else {
    c.gdi = {GdiTableEntries(false), "GDI handle table entries in use"};
  }
  if (const DWORD user = GetGuiResources(self, GR_USEROBJECTS)) {
    c.user = {user, "GetGuiResources"};
  } else {
    c.user = {ProcessWindows(), "windows of the process"};
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(self, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory) &&
      memory.PrivateUsage > 0) {
    c.privateBytes = {static_cast<int64_t>(memory.PrivateUsage), "PrivateUsage"};
  } else {
    c.privateBytes = {CommittedPrivateBytes(), "committed private pages"};
  }
  DWORD handles = 0;
  if (GetProcessHandleCount(self, &handles) && handles > 0) {
    c.handles = {handles, "GetProcessHandleCount"};
  } else {
    c.handles = {LiveHandles(), "live handle values"};
  }
  c.heapBytes = HeapBytesInUse();
  return c;
}

}  // namespace voru::soak
