// A program that only records how it was started, for the panel's launch tests: it serves as
// the launched item and, copied as download.exe beside the test program, as the downloader.
//
// It writes to the file named by the inherited environment variable VORU_RECORD_FILE, in UTF-8,
// one line each: its own path, its working folder, then its arguments as Windows splits them
// (CommandLineToArgvW), and exits. The record is written beside the target and renamed onto it,
// so a reader that sees the file sees all of it.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t target[MAX_PATH * 2] = {};
  const DWORD length = GetEnvironmentVariableW(L"VORU_RECORD_FILE", target, MAX_PATH * 2);
  if (length == 0 || length >= MAX_PATH * 2) return 2;
  wchar_t program[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH * 2);
  wchar_t folder[MAX_PATH * 2] = {};
  GetCurrentDirectoryW(MAX_PATH * 2, folder);
  std::string record = Utf8(program) + "\n" + Utf8(folder) + "\n";
  int count = 0;
  if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) record += Utf8(arguments[i]) + "\n";
    LocalFree(arguments);
  }
  const std::wstring temporary =
      std::wstring(target) + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok || written != record.size()) return 4;
  return MoveFileExW(temporary.c_str(), target, MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
