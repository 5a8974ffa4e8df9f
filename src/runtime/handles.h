// Move-only owners for Windows handles.
//
// One small template serves every handle kind: the kind names its empty value and how it is
// released. Copying is deleted; moving hands the handle over and empties the source. Any
// thread may use them (each object belongs to whoever holds it).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <utility>

namespace voru {

template <typename Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() = default;
  explicit UniqueResource(Value v) : value_(v) {}
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueResource() { reset(); }

  Value get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::Empty(); }
  Value release() { return std::exchange(value_, Traits::Empty()); }
  void reset(Value v = Traits::Empty()) {
    Value old = std::exchange(value_, v);
    if (old != Traits::Empty()) Traits::Free(old);
  }

 private:
  Value value_ = Traits::Empty();
};

struct KernelHandleTraits {
  using Value = HANDLE;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { CloseHandle(v); }
};
struct FileHandleTraits {  // CreateFile reports failure with INVALID_HANDLE_VALUE
  using Value = HANDLE;
  static Value Empty() { return INVALID_HANDLE_VALUE; }
  static void Free(Value v) { CloseHandle(v); }
};
struct GdiObjectTraits {
  using Value = HGDIOBJ;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { DeleteObject(v); }
};
struct MemoryDcTraits {
  using Value = HDC;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { DeleteDC(v); }
};
struct RegKeyTraits {
  using Value = HKEY;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { RegCloseKey(v); }
};
struct GlobalMemoryTraits {
  using Value = HGLOBAL;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { GlobalFree(v); }
};

struct WindowTraits {
  using Value = HWND;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { DestroyWindow(v); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using UniqueFile = UniqueResource<FileHandleTraits>;
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;
using UniqueRegKey = UniqueResource<RegKeyTraits>;
using UniqueGlobal = UniqueResource<GlobalMemoryTraits>;
// A window this program made and alone destroys (popups with no owner that could do it).
using UniqueWindow = UniqueResource<WindowTraits>;

// A screen DC obtained with GetDC, given back with ReleaseDC.
class ScreenDc {
 public:
  explicit ScreenDc(HWND hwnd = nullptr) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// Selects an object into a DC for the life of the scope, then puts the old one back.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;
  ~ScopedSelect() {
    if (old_) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Owning pointer to a COM interface.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* p) : p_(p) {}  // takes over one reference
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~ComPtr() { reset(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// COM initialised on this thread for the life of the scope (apartment-threaded).
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }

 private:
  HRESULT hr_;
};

}  // namespace voru
