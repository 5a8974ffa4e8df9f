#include "data/config.h"

#include <shlobj.h>

#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/ini.h"
#include "runtime/text.h"

namespace voru::config {
namespace {

std::string Read(const char* section, const char* key, const char* fallback = "") {
  return IniRead(kConfigFile, section, key, fallback);
}
void Write(const char* section, const char* key, const std::string& value) {
  IniWrite(kConfigFile, section, key, value);
}
int64_t ReadNumber(const char* section, const char* key) {
  return ToInteger(Read(section, key));
}
bool ReadFlag(const char* section, const char* key) {
  return Read(section, key) == "yes";
}
void WriteFlag(const char* section, const char* key, bool on) {
  Write(section, key, on ? "yes" : "no");
}
HWND ToHwnd(int64_t value) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(value));
}

}  // namespace

HWND MainWindowHandle() {
  return ToHwnd(ReadNumber("Windows", "Hwnd"));
}

void SetMainWindowHandle(HWND hwnd) {
  Write("Windows", "Hwnd", NumberToText(reinterpret_cast<intptr_t>(hwnd)));
}

WindowBounds StoredWindowLocation() {
  auto get = [](const char* key) { return static_cast<int>(ReadNumber("WindowLocation", key)); };
  return {get("Left"), get("Top"), get("Width"), get("Height")};
}

WindowBounds PlaceMainWindow(const WindowBounds& stored, SIZE screen) {
  WindowBounds b;
  b.width = stored.width > 799 ? stored.width : 800;
  b.height = stored.height > 599 ? stored.height : 600;
  b.left = stored.left >= 1 ? stored.left : (screen.cx - b.width) / 2;
  b.top = stored.top >= 1 ? stored.top : (screen.cy - b.height) / 2;
  return b;
}

void SaveWindowLocation(const RECT& outer) {
  Write("WindowLocation", "Left", NumberToText(outer.left));
  Write("WindowLocation", "Top", NumberToText(outer.top));
  Write("WindowLocation", "Width", NumberToText(outer.right - outer.left));
  Write("WindowLocation", "Height", NumberToText(outer.bottom - outer.top));
}

std::string BackgroundImage() {
  return Read("WindowSkin", "Bkg", kDefaultBackground);
}
void SetBackgroundImage(const std::string& path) {
  Write("WindowSkin", "Bkg", path);
}
uint32_t BackgroundColour() {
  return static_cast<uint32_t>(ReadNumber("WindowSkin", "Color")) & 0xFFFFFF;
}
int WindowAlpha() {
  return static_cast<int>(ToInteger(Read("WindowSkin", "Alpah", "255")));
}
void SetWindowAlpha(int alpha) {
  Write("WindowSkin", "Alpah", NumberToText(alpha));
}

bool BossKeyEnabled() {
  return ReadFlag("Applied", "Ownerkey");
}
void SetBossKeyEnabled(bool on) {
  WriteFlag("Applied", "Ownerkey", on);
}
bool LeaveAfterLaunch() {
  return ReadFlag("Applied", "Automaticallywithdraw");
}
void SetLeaveAfterLaunch(bool on) {
  WriteFlag("Applied", "Automaticallywithdraw", on);
}

int SelectedCategory() {
  return static_cast<int>(ReadNumber("Buttongroup", "Selectcategory"));
}
void SetSelectedCategory(int position) {
  Write("Buttongroup", "Selectcategory", NumberToText(position));
}

std::string LastReportDay() {
  return Read("Recentlystartup", "time");
}
void SetLastReportDay(const std::string& day) {
  Write("Recentlystartup", "time", day);
}

std::string ThumbnailTime() {
  return Read("thumbnail", "time");
}
void SetThumbnailTime(const std::string& time) {
  Write("thumbnail", "time", time);
}

int64_t WebBrowserProcessId() {
  return ReadNumber("WebBrowser", "Webpid");
}
HWND WebBrowserWindow() {
  return ToHwnd(ReadNumber("WebBrowser", "Webhwnd"));
}

std::string UserAppDataFolder() {
  wchar_t buffer[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA, FALSE)) return {};
  std::string folder = Narrow(buffer);
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string UserRecordFile() {
  std::string folder = UserAppDataFolder();
  return folder.empty() ? std::string() : folder + "\\Vexora\\config.ini";
}

bool FirstRunDone() {
  std::string file = UserRecordFile();
  return !file.empty() && !IniRead(file, "record", "log").empty();
}

bool MarkFirstRunDone() {
  std::string folder = UserAppDataFolder();
  if (folder.empty() || !CreateFolder(folder + "\\Vexora")) return false;
  return IniWrite(UserRecordFile(), "record", "log", "0000");
}

}  // namespace voru::config
