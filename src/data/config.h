// Every key of the settings file "data\config.ini" and of the per-user record file, with
// their defaults, in one place.
//
// Nothing is cached: each getter reads the file and each setter writes it at once (through the
// form runtime's INI functions, which replace the file atomically and refuse a value holding a
// line break). Flags are on only when the value is exactly "yes"; numbers are decimal text, an
// empty or malformed number reads as 0, and a number outside its key's range reads as the
// nearest end of that range. Relative paths are anchored to the program's own folder. Any
// thread may call these.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "data/hot_key.h"

namespace voru::config {

inline constexpr char kConfigFile[] = "data\\config.ini";
inline constexpr char kDefaultBackground[] = "res\\bkg.jpg";

// [Windows] Hwnd: the running main window, read by a second instance.
HWND MainWindowHandle();
void SetMainWindowHandle(HWND hwnd);

// [WindowLocation]: the main window's outer rectangle when it last closed.
struct WindowBounds {
  int left = 0, top = 0, width = 0, height = 0;
};
// The stored values (0 where absent); left and top within -32768..32767, width and height
// within 0..32767.
WindowBounds StoredWindowLocation();
// The placement rule: width at least 800, height at least 600, a left or top below 1 centres
// the window on that axis of the screen (halves truncated).
WindowBounds PlaceMainWindow(const WindowBounds& stored, SIZE screen);
void SaveWindowLocation(const RECT& outer);

// [WindowSkin]
std::string BackgroundImage();  // Bkg, default "res\bkg.jpg"
void SetBackgroundImage(const std::string& path);
uint32_t BackgroundColour();  // Color, a Windows colour number 0..0xFFFFFF; default 0 (black)
int WindowAlpha();            // Alpah (sic), 1..255; anything else reads as 255
void SetWindowAlpha(int alpha);

// [Applied]; the setters say whether the value reached the file.
bool BossKeyEnabled();  // Ownerkey: the boss key is on
bool SetBossKeyEnabled(bool on);
// Ownerhotkey: the boss key's combination ("Ctrl+Q"); absent or unreadable means Ctrl+Q.
HotKey BossHotKey();
bool SetBossHotKey(const HotKey& hotKey);
bool LeaveAfterLaunch();  // Automaticallywithdraw
bool SetLeaveAfterLaunch(bool on);

// [Buttongroup] Selectcategory: 1-based position, 0 none (never negative).
int SelectedCategory();
void SetSelectedCategory(int position);

// [Links] Contact: the http(s) address of the contact page ("联系我们"); empty when none.
std::string ContactAddress();

// [Recentlystartup] time: day of the last delivered usage report ("2015年7月20日").
std::string LastReportDay();
void SetLastReportDay(const std::string& day);

// [Online]: the servers the program talks to and the bounds of every request. The defaults
// live in kOnlineDefaults. An empty address means no request is made at all.
struct OnlineDefaults {
  const char* storageServer = "";  // until the maker's servers exist
  const char* statisticsServer = "";
  int connectTimeoutMs = 15000;
  int receiveTimeoutMs = 30000;
  int minimumTimeoutMs = 100;        // a time-out below this (or not a number) takes the default
  const char* updatePublisher = "";  // empty: any trusted signer
};
inline constexpr OnlineDefaults kOnlineDefaults{};
// StorageServer, StatisticsServer: base addresses such as "http://127.0.0.1:8080", blanks and
// trailing "/" removed.
std::string StorageServer();
std::string StatisticsServer();
int ConnectTimeoutMs();  // ConnectTimeout
int ReceiveTimeoutMs();  // ReceiveTimeout
// UpdatePublisher: the signer name an update installer must carry; empty means any trusted one.
std::string UpdatePublisher();

// [thumbnail] time: date-time text of the wallpaper thumbnail archive.
std::string ThumbnailTime();
void SetThumbnailTime(const std::string& time);

// [WebBrowser]: written by the web browser program once its window exists; the web frame
// clears both (0) before it starts the program.
int64_t WebBrowserProcessId();  // Webpid, 0..0xFFFFFFFF
HWND WebBrowserWindow();        // Webhwnd
void SetWebBrowserKeys(DWORD processId, HWND window);
// Fallback: "yes" makes the web browser program show its own fallback instead of the page.
bool WebBrowserFallback();

// The per-user record file: UserAppDataFolder() + "\Vexora\config.ini", section record,
// key log; "0000" once the first run has been done. Tests redirect the folder with
// VORU_TEST_APPDATA (runtime/files.h, UserFolder).
std::string UserAppDataFolder();  // no trailing backslash; empty when unknown
std::string UserRecordFile();     // empty when the folder is unknown
bool FirstRunDone();
// Creates the folder and writes the marker; false when either fails.
bool MarkFirstRunDone();

}  // namespace voru::config
