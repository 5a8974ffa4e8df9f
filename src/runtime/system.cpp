#include "runtime/system.h"

#include <shellapi.h>

#include <mutex>
#include <random>

#include "base/files.h"
#include "runtime/command_line.h"
#include "runtime/handles.h"
#include "runtime/text.h"

namespace voru {

namespace {

// Creates the process; `program` null lets the first token of the line name it.
StartedProcess CreateProcessFor(const wchar_t* program, std::wstring line, int showMode) {
  // The line is taken by value because CreateProcessW may write into the buffer it is given.
  if (line.empty()) return {};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag Windows ignores wShowWindow.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showMode);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return {};
  // Nothing here uses the thread handle, and closing it does not stop the thread; the process
  // handle goes to the caller.
  CloseHandle(process.hThread);
  StartedProcess started;
  started.process.reset(process.hProcess);
  started.id = process.dwProcessId;
  return started;
}

}  // namespace

bool RunCommand(std::string_view commandLine, int showMode) {
  // The returned process handle is dropped at once; the program keeps running without it.
  return static_cast<bool>(CreateProcessFor(nullptr, Widen(commandLine), showMode));
}

StartedProcess StartProcess(std::string_view program, std::string_view arguments, int showMode) {
  // A relative name would be taken against the working folder, which is not trusted.
  if (!base::IsAbsolutePath(program)) return {};
  const std::wstring path = Widen(program);
  // The path is passed twice: as the program to run, so Windows does not search for it, and quoted
  // as the first token, so a path with blanks stays one argument.
  return CreateProcessFor(path.c_str(), L"\"" + path + L"\" " + Widen(arguments), showMode);
}

std::string ProcessImagePath(DWORD processId) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  wchar_t path[MAX_PATH * 4] = {};
  // In: the buffer's capacity in characters. Out: the path's length without the terminating zero.
  DWORD size = MAX_PATH * 4;
  if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) return {};
  return Narrow(std::wstring_view(path, size));
}

namespace {

REGSAM ViewFlag(RegistryView view) {
  switch (view) {
    case RegistryView::k64:
      return KEY_WOW64_64KEY;
    case RegistryView::k32:
      return KEY_WOW64_32KEY;
    case RegistryView::kOwn:
      break;
  }
  return 0;
}

UniqueRegKey OpenKey(HKEY root, std::string_view key, REGSAM access, RegistryView view) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(root, Widen(key).c_str(), 0, access | ViewFlag(view), &raw) != ERROR_SUCCESS)
    return UniqueRegKey(nullptr);
  return UniqueRegKey(raw);
}

std::wstring ExpandEnvironment(const std::wstring& text) {
  // The first call only measures, and its count includes the terminating zero. If the variables
  // grow before the second call, the result no longer fits and the text is returned unexpanded.
  const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (needed == 0) return text;
  std::wstring expanded(needed, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
  if (written == 0 || written > needed) return text;
  expanded.resize(written - 1);  // without the terminating zero
  return expanded;
}

}  // namespace

std::string RegistryReadText(HKEY root, std::string_view key, std::string_view name,
                             RegistryView view) {
  UniqueRegKey k = OpenKey(root, key, KEY_QUERY_VALUE, view);
  if (!k) return {};
  std::wstring wname = Widen(name);
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  // A stored value need not end in a zero, so one more character is allocated: 6 bytes of data
  // give 4 characters, the last one zero. The text then ends at the first zero found.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegQueryValueExW(k.get(), wname.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
    return {};
  value.resize(wcsnlen(value.c_str(), value.size()));
  return Narrow(type == REG_EXPAND_SZ ? ExpandEnvironment(value) : value);
}

bool RegistryValueExists(HKEY root, std::string_view key, std::string_view name,
                         RegistryView view) {
  UniqueRegKey k = OpenKey(root, key, KEY_QUERY_VALUE, view);
  if (!k) return false;
  // Asks for neither type nor data, so a value of any type counts, not only text.
  return RegQueryValueExW(k.get(), Widen(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

bool RegistryWriteText(HKEY root, std::string_view key, std::string_view name,
                       std::string_view value, RegistryView view) {
  HKEY raw = nullptr;
  // Creates the key when it is missing and opens it otherwise.
  if (RegCreateKeyExW(root, Widen(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE | ViewFlag(view),
                      nullptr, &raw, nullptr) != ERROR_SUCCESS)
    return false;
  UniqueRegKey k(raw);
  std::wstring wvalue = Widen(value);
  // The size is in bytes and counts the terminating zero: "ab" is stored as 6 bytes.
  return RegSetValueExW(k.get(), Widen(name).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(wvalue.c_str()),
                        static_cast<DWORD>((wvalue.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegistryDeleteValue(HKEY root, std::string_view key, std::string_view name,
                         RegistryView view) {
  UniqueRegKey k = OpenKey(root, key, KEY_SET_VALUE, view);
  if (!k) return false;
  return RegDeleteValueW(k.get(), Widen(name).c_str()) == ERROR_SUCCESS;
}

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The block comes from whichever program filled the clipboard, so the search for the
      // terminating zero stops at the block's end.
      text = Narrow(std::wstring_view(p, wcsnlen(p, GlobalSize(data) / sizeof(wchar_t))));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool SetClipboardText(std::string_view text) {
  std::wstring wide = Widen(text);
  // The block is filled before the clipboard is opened, so running out of memory leaves the old
  // contents in place. Clipboard data must be in movable memory.
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t)));
  if (!memory) return false;
  auto* p = static_cast<wchar_t*>(GlobalLock(memory.get()));
  if (!p) return false;
  std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, p);
  GlobalUnlock(memory.get());
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool ok = SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr;
  if (ok) memory.release();  // the clipboard owns it now
  CloseClipboard();
  return ok;
}

std::vector<std::string> SplitCommandLine(std::wstring_view commandLine) {
  std::vector<std::string> args;
  // CommandLineToArgvW needs a zero-terminated text, which a view does not promise; hence the
  // copy.
  std::wstring line(commandLine);
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  if (!argv) return args;
  // Starts at 1 because the first token is the program itself.
  for (int i = 1; i < count; ++i) args.push_back(Narrow(argv[i]));
  LocalFree(argv);
  return args;
}

std::string QuoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  // The walk is over the wide text: a GBK trail byte can be 0x5C.
  return Narrow(QuoteArgumentWide(Widen(argument)));
}

std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line = "\"" + std::string(program) + "\"";
  for (const std::string& argument : arguments) line += " " + QuoteArgument(argument);
  return line;
}

std::vector<std::string> CommandLineArgs() {
  return SplitCommandLine(GetCommandLineW());
}

POINT MousePosition() {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

SIZE ScreenSize() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

namespace {
std::mutex randomLock;
std::mt19937& Generator() {
  // The fixed seed gives the same sequence on every run until Randomize is called. Callers hold
  // randomLock.
  static std::mt19937 generator(12345);
  return generator;
}
}  // namespace

void Randomize() {
  std::lock_guard<std::mutex> hold(randomLock);
  LARGE_INTEGER ticks{};
  QueryPerformanceCounter(&ticks);
  // Folds the high half of the counter into the low half, since the seed keeps only 32 bits.
  Generator().seed(static_cast<unsigned>(ticks.QuadPart ^ (ticks.QuadPart >> 32)));
}

int RandomInt(int low, int high) {
  // The distribution requires low <= high, so reversed bounds are swapped: (6, 1) draws from 1 to
  // 6.
  if (high < low) std::swap(low, high);
  std::lock_guard<std::mutex> hold(randomLock);
  return std::uniform_int_distribution<int>(low, high)(Generator());
}

}  // namespace voru
