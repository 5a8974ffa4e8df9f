// A stand-in for the web browser program in the web frame's tests, living beside the test
// program (so its data\config.ini is the panel's). The frame starts it as it starts the real
// one ("address\frame handle"); the address says how it behaves:
//   anything else       a green popup window; writes its own Webpid and Webhwnd
//   "silent"            no window and no keys: the frame waits in vain
//   "lie PID HWND"      no window; writes the keys of another process and window (a decoy)
//   "decoy"             a window of its own only, at (700, 600), started by the test itself
// Except the decoy, it ends once the frame handle is no longer a window (checked every 100 ms),
// so a failed test leaves nothing running.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "data/config.h"
#include "runtime/text.h"

namespace {

constexpr wchar_t kClass[] = L"VoruWebStandIn";
HWND frame = nullptr;

void CALLBACK CheckFrame(HWND, UINT, UINT_PTR, DWORD) {
  if (!IsWindow(frame)) PostQuitMessage(0);
}

HWND MakeWindow(int x, int y, const wchar_t* title) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = CreateSolidBrush(RGB(0, 160, 0));
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
  return CreateWindowExW(WS_EX_TOOLWINDOW, kClass, title, WS_POPUP | WS_VISIBLE, x, y, 120, 90,
                         nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring text;
  for (int i = 1; argv && i < count; ++i) text += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
  if (argv) LocalFree(argv);
  const size_t slash = text.rfind(L'\\');
  if (slash == std::wstring::npos) return 2;
  const std::wstring address = text.substr(0, slash);
  frame = reinterpret_cast<HWND>(static_cast<intptr_t>(_wtoi64(text.c_str() + slash + 1)));

  if (address == L"decoy") {
    MakeWindow(700, 600, L"decoy");
  } else {
    SetTimer(nullptr, 0, 100, &CheckFrame);
    if (address.rfind(L"lie ", 0) == 0) {
      unsigned long long pid = 0, hwnd = 0;
      swscanf(address.c_str() + 4, L"%llu %llu", &pid, &hwnd);
      voru::config::SetWebBrowserKeys(static_cast<DWORD>(pid),
                                      reinterpret_cast<HWND>(static_cast<intptr_t>(hwnd)));
    } else if (address != L"silent") {
      const HWND window = MakeWindow(0, 0, L"page");
      voru::config::SetWebBrowserKeys(GetCurrentProcessId(), window);
    }
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
