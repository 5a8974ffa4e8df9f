// Operating-system services of the form runtime: running programs, the registry, the
// clipboard, the command line, the pointer and the screen, random numbers.
//
// Texts are GBK and cross to the wide Windows functions through code page 936. The registry
// functions and RunCommand may be called from any thread; the clipboard only from a thread
// with a message queue (the UI thread).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/handles.h"

namespace voru {

// Starts a command line ("program args") without waiting; showMode is a SW_ value.
bool RunCommand(std::string_view commandLine, int showMode = SW_SHOWNORMAL);

// A process this program started, with the handle that alone may end it or wait for it (a
// process id can be reused once its process has ended; the handle cannot).
struct StartedProcess {
  UniqueHandle process;
  DWORD id = 0;
  explicit operator bool() const { return static_cast<bool>(process); }
};
// Starts the program at its full path (never searched for; a relative path is refused) with the
// command line
// "\"program\" " + arguments, the argument text passed on as it is; empty when it fails.
StartedProcess StartProcess(std::string_view program, std::string_view arguments,
                            int showMode = SW_SHOWNORMAL);
// The full path of a running process's program file; empty when it cannot be read.
std::string ProcessImagePath(DWORD processId);

// Which registry a 64-bit system shows: the program's own view (a 32-bit program sees the
// 32-bit one), or the 64-bit or 32-bit view explicitly.
enum class RegistryView { kOwn, k64, k32 };

// Registry text values under root (HKEY_LOCAL_MACHINE, ...); key and name are GBK. An
// expandable value (REG_EXPAND_SZ) comes back with its environment variables expanded.
std::string RegistryReadText(HKEY root, std::string_view key, std::string_view name,
                             RegistryView view = RegistryView::kOwn);
bool RegistryValueExists(HKEY root, std::string_view key, std::string_view name,
                         RegistryView view = RegistryView::kOwn);
bool RegistryWriteText(HKEY root, std::string_view key, std::string_view name,
                       std::string_view value, RegistryView view = RegistryView::kOwn);
bool RegistryDeleteValue(HKEY root, std::string_view key, std::string_view name,
                         RegistryView view = RegistryView::kOwn);

std::string ClipboardText();
bool SetClipboardText(std::string_view text);

// The program's arguments, without its own path, split the way Windows splits them
// (quotes group blanks; backslashes before quotes follow the C runtime rules; see
// command_line.h, which holds the same rules portably).
std::vector<std::string> CommandLineArgs();
std::vector<std::string> SplitCommandLine(std::wstring_view commandLine);
// One argument written so that the splitting above reads it back unchanged: quoted when it is
// empty or holds a blank, a tab or a quote; a quote inside is escaped, and so are the
// backslashes that precede a quote or the closing quote.
std::string QuoteArgument(std::string_view argument);
// A command line of the program and its arguments, each quoted as needed: SplitCommandLine of
// the result gives back `arguments` exactly. The program path is only enclosed in quotes (a
// program path holds no quote).
std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& arguments);

POINT MousePosition();
SIZE ScreenSize();

// Seeds the generator from the clock.
void Randomize();
// A whole number from low to high inclusive.
int RandomInt(int low, int high);

}  // namespace voru
