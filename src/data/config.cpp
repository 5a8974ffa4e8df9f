#include "data/config.h"

#include <algorithm>
#include <climits>

#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/ini.h"

namespace voru::config {
namespace {

std::string Read(const char* section, const char* key, const char* fallback = "") {
  return IniRead(kConfigFile, section, key, fallback);
}
bool Write(const char* section, const char* key, const std::string& value) {
  return IniWrite(kConfigFile, section, key, value);
}
// Every stored number has the range its key allows; a value outside it (typed by hand, or
// written by a damaged program) is clamped, never narrowed into some other value.
struct Range {
  int64_t low, high;
};
constexpr Range kHandleRange{INT64_MIN, INT64_MAX};
constexpr Range kCoordinateRange{-32768, 32767};  // what a window position can be
constexpr Range kSizeRange{0, 32767};
constexpr Range kColourRange{0, 0xFFFFFF};
constexpr Range kPositionRange{0, INT_MAX};
constexpr Range kProcessIdRange{0, 0xFFFFFFFF};

int64_t ReadNumber(const char* section, const char* key, Range range, const char* fallback = "") {
  return std::clamp(ToInteger(Read(section, key, fallback)), range.low, range.high);
}
bool ReadFlag(const char* section, const char* key) {
  return Read(section, key) == "yes";
}
bool WriteFlag(const char* section, const char* key, bool on) {
  return Write(section, key, on ? "yes" : "no");
}
HWND ToHwnd(int64_t value) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(value));
}

}  // namespace

HWND MainWindowHandle() {
  return ToHwnd(ReadNumber("Windows", "Hwnd", kHandleRange));
}

void SetMainWindowHandle(HWND hwnd) {
  // The handle is stored as a signed number, which is why kHandleRange must admit negative values.
  Write("Windows", "Hwnd", NumberToText(reinterpret_cast<intptr_t>(hwnd)));
}

WindowBounds StoredWindowLocation() {
  auto get = [](const char* key, Range range) {
    return static_cast<int>(ReadNumber("WindowLocation", key, range));
  };
  return {get("Left", kCoordinateRange), get("Top", kCoordinateRange), get("Width", kSizeRange),
          get("Height", kSizeRange)};
}

// Size is settled first because centring uses the corrected width and height. With nothing stored,
// a 1920 by 1080 screen gives 800 by 600 at left (1920 - 800) / 2 = 560 and top (1080 - 600) / 2 =
// 240. Each axis is decided separately.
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
  return static_cast<uint32_t>(ReadNumber("WindowSkin", "Color", kColourRange));
}
int WindowAlpha() {
  // 0 would make the panel invisible: an empty, malformed or out-of-range value counts as 255.
  const int64_t alpha = ToInteger(Read("WindowSkin", "Alpah", "255"));
  // Clamping as ReadNumber does would turn -5 into 1, nearly invisible; here it becomes 255.
  return alpha >= 1 && alpha <= 255 ? static_cast<int>(alpha) : 255;
}
void SetWindowAlpha(int alpha) {
  Write("WindowSkin", "Alpah", NumberToText(alpha));
}

bool BossKeyEnabled() {
  return ReadFlag("Applied", "Ownerkey");
}
bool SetBossKeyEnabled(bool on) {
  return WriteFlag("Applied", "Ownerkey", on);
}
HotKey BossHotKey() {
  return ParseHotKey(Read("Applied", "Ownerhotkey")).value_or(HotKey{});
}
bool SetBossHotKey(const HotKey& hotKey) {
  const std::string text = HotKeyText(hotKey);
  return !text.empty() && Write("Applied", "Ownerhotkey", text);
}
bool LeaveAfterLaunch() {
  return ReadFlag("Applied", "Automaticallywithdraw");
}
bool SetLeaveAfterLaunch(bool on) {
  return WriteFlag("Applied", "Automaticallywithdraw", on);
}

int SelectedCategory() {
  return static_cast<int>(ReadNumber("Buttongroup", "Selectcategory", kPositionRange));
}
void SetSelectedCategory(int position) {
  Write("Buttongroup", "Selectcategory", NumberToText(position));
}

std::string ContactAddress() {
  return Read("Links", "Contact");
}

std::string LastReportDay() {
  return Read("Recentlystartup", "time");
}
void SetLastReportDay(const std::string& day) {
  Write("Recentlystartup", "time", day);
}

namespace {
// Blanks and slashes go from the end in any mix, but only blanks go from the start: " host:8080/ /
// " gives "host:8080". The end is trimmed first, so a text of nothing but blanks and slashes
// becomes empty.
std::string ServerAddress(const char* key, const char* fallback) {
  std::string address = Read("Online", key, fallback);
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!address.empty() && (blank(address.back()) || address.back() == '/')) address.pop_back();
  size_t start = 0;
  while (start < address.size() && blank(address[start])) ++start;
  return address.substr(start);
}
int TimeoutMs(const char* key, int fallback) {
  const std::string text = Read("Online", key);
  // Only a whole decimal number counts: "15s" or "" take the default.
  const bool number =
      !text.empty() && text.size() < 10 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // At most nine digits reach ToInteger, so the largest value, 999999999, fits the int cast below.
  // Refused text becomes 0, which is under the minimum and so takes the fallback, as "99" does,
  // while "100" is kept.
  const int64_t value = number ? ToInteger(text) : 0;
  return value >= kOnlineDefaults.minimumTimeoutMs ? static_cast<int>(value) : fallback;
}
}  // namespace

std::string StorageServer() {
  return ServerAddress("StorageServer", kOnlineDefaults.storageServer);
}
std::string StatisticsServer() {
  return ServerAddress("StatisticsServer", kOnlineDefaults.statisticsServer);
}
int ConnectTimeoutMs() {
  return TimeoutMs("ConnectTimeout", kOnlineDefaults.connectTimeoutMs);
}
int ReceiveTimeoutMs() {
  return TimeoutMs("ReceiveTimeout", kOnlineDefaults.receiveTimeoutMs);
}
std::string UpdatePublisher() {
  return Read("Online", "UpdatePublisher", kOnlineDefaults.updatePublisher);
}

std::string ThumbnailTime() {
  return Read("thumbnail", "time");
}
void SetThumbnailTime(const std::string& time) {
  Write("thumbnail", "time", time);
}

int64_t WebBrowserProcessId() {
  return ReadNumber("WebBrowser", "Webpid", kProcessIdRange);
}
HWND WebBrowserWindow() {
  return ToHwnd(ReadNumber("WebBrowser", "Webhwnd", kHandleRange));
}
bool WebBrowserFallback() {
  return ReadFlag("WebBrowser", "Fallback");
}
// The id and the window handle are two separate writes, id first, so a reader between them can see
// the new id beside the previous handle.
void SetWebBrowserKeys(DWORD processId, HWND window) {
  Write("WebBrowser", "Webpid", NumberToText(processId));
  Write("WebBrowser", "Webhwnd", NumberToText(reinterpret_cast<intptr_t>(window)));
}

std::string UserAppDataFolder() {
  return UserFolder(UserFolderKind::kAppData);
}

std::string UserRecordFile() {
  std::string folder = UserAppDataFolder();
  // Without this check an unknown folder would give a path starting at the root of the current
  // drive.
  return folder.empty() ? std::string() : folder + "\\Vexora\\config.ini";
}

bool FirstRunDone() {
  std::string file = UserRecordFile();
  // Any non-empty log value counts as done, not just the "0000" that MarkFirstRunDone writes.
  return !file.empty() && !IniRead(file, "record", "log").empty();
}

bool MarkFirstRunDone() {
  std::string folder = UserAppDataFolder();
  if (folder.empty() || !CreateFolder(folder + "\\Vexora")) return false;
  return IniWrite(UserRecordFile(), "record", "log", "0000");
}

}  // namespace voru::config
