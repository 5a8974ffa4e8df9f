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

namespace voru {

// Starts a command line ("program args") without waiting; showMode is a SW_ value.
bool RunCommand(std::string_view commandLine, int showMode = SW_SHOWNORMAL);

// Registry text values under root (HKEY_LOCAL_MACHINE, ...); key and name are GBK.
std::string RegistryReadText(HKEY root, std::string_view key, std::string_view name);
bool RegistryValueExists(HKEY root, std::string_view key, std::string_view name);
bool RegistryWriteText(HKEY root, std::string_view key, std::string_view name,
                       std::string_view value);
bool RegistryDeleteValue(HKEY root, std::string_view key, std::string_view name);

std::string ClipboardText();
bool SetClipboardText(std::string_view text);

// The program's arguments, without its own path, split the way Windows splits them
// (quotes group blanks; backslashes before quotes follow the C runtime rules).
std::vector<std::string> CommandLineArgs();
std::vector<std::string> SplitCommandLine(std::wstring_view commandLine);

POINT MousePosition();
SIZE ScreenSize();

// Seeds the generator from the clock.
void Randomize();
// A whole number from low to high inclusive.
int RandomInt(int low, int high);

}  // namespace voru
