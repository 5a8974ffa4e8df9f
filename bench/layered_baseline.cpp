// The smallest program that does what the panel's start does on screen: an 800 x 600 layered
// window that decodes a background JPEG (the path given as its argument, by default res\bkg.jpg
// beside the program), draws it once, presents it with UpdateLayeredWindow, and then sets the
// named event whose name the environment variable VORU_READY_EVENT holds. It stays open until
// its window is closed, so that its memory can be read while it shows the picture.
//
// It is the baseline of start_bench: the panel's start against this program's start, both run
// as processes and timed from the process's creation to the event. GDI+ is called directly, so
// nothing of the toolkit is in the baseline.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>

#include <string>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::wstring PicturePath() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring path;
  if (argv && argc > 1) {
    path = argv[1];
  } else {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    path = self;
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"res\\bkg.jpg";
  }
  LocalFree(argv);
  return path;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Decodes the picture and presents it on the window; false when any step fails.
bool Present(HWND hwnd, const std::wstring& path) {
  using namespace Gdiplus::DllExports;
  Gdiplus::GpBitmap* picture = nullptr;
  if (GdipCreateBitmapFromFile(path.c_str(), &picture) != Gdiplus::Ok) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  Gdiplus::GpGraphics* graphics = nullptr;
  bool ok = GdipCreateFromHDC(memory, &graphics) == Gdiplus::Ok &&
            GdipDrawImageRectI(graphics, picture, 0, 0, kWidth, kHeight) == Gdiplus::Ok;
  if (graphics) GdipDeleteGraphics(graphics);
  GdipDisposeImage(picture);
  // A JPEG has no alpha: the drawn pixels are opaque.
  auto* pixels = static_cast<DWORD*>(bits);
  for (int i = 0; ok && i < kWidth * kHeight; ++i) pixels[i] |= 0xFF000000u;
  POINT origin{0, 0};
  SIZE size{kWidth, kHeight};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ok = ok &&
       UpdateLayeredWindow(hwnd, screen, nullptr, &size, memory, &origin, 0, &blend, ULW_ALPHA);
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

void SignalReady() {
  wchar_t name[256] = {};
  const DWORD length = GetEnvironmentVariableW(L"VORU_READY_EVENT", name, 256);
  if (length == 0 || length >= 256) return;
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) {
    SetEvent(event);
    CloseHandle(event);
  }
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"VoruLayeredBaseline";
  RegisterClassExW(&wc);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND hwnd = CreateWindowExW(WS_EX_LAYERED, L"VoruLayeredBaseline", L"baseline", WS_POPUP, left,
                              top, kWidth, kHeight, nullptr, nullptr, instance, nullptr);
  if (!hwnd || !Present(hwnd, PicturePath())) return 1;
  ShowWindow(hwnd, SW_SHOW);
  SignalReady();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
