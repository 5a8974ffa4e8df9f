#include "runtime/ini.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "runtime/files.h"
#include "test_folder.h"

namespace voru {
namespace {

// GBK bytes pass through the ANSI profile functions unchanged when the ANSI code page maps
// every byte (1252 here); this is how a file from the Windows functions is made for the test.
std::string WindowsRead(const std::string& file, const char* section, const char* key) {
  char buffer[512] = {};
  GetPrivateProfileStringA(section, key, "<absent>", buffer, sizeof buffer, file.c_str());
  return buffer;
}

// A fresh settings file with an ASCII path, which the ANSI profile functions can name.
std::string FreshAsciiIni(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string file =
      std::string(temp) + name + "_" + std::to_string(GetCurrentProcessId()) + ".ini";
  DeleteFileA(file.c_str());
  return file;
}

TEST(Ini, ReadsWhatWindowsWrote) {
  // The names and values are GBK.
  const std::string file = FreshAsciiIni("voru_profile");
  ASSERT_TRUE(WritePrivateProfileStringA("WindowSkin", "Bkg", "res\\背景.jpg", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("记录", "日志", "岚舟", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Windows", "Hwnd", "4242", file.c_str()));
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush Wine's cache
  EXPECT_EQ(IniRead(file, "WindowSkin", "Bkg"), "res\\背景.jpg");
  EXPECT_EQ(IniRead(file, "记录", "日志"), "岚舟");
  EXPECT_EQ(IniRead(file, "windows", "HWND"), "4242");
  EXPECT_EQ(IniRead(file, "Windows", "Missing", "dflt"), "dflt");
  DeleteFileA(file.c_str());
}

TEST(Ini, WindowsReadsWhatWeWrote) {
  const std::string file = FreshAsciiIni("voru_ours");
  ASSERT_TRUE(IniWrite(file, "WindowSkin", "Bkg", "res\\背景.jpg"));
  ASSERT_TRUE(IniWrite(file, "记录", "日志", "岚舟"));
  ASSERT_TRUE(IniWrite(file, "WindowSkin", "Alpah", "200"));
  ASSERT_TRUE(IniWrite(file, "WindowSkin", "Bkg", "res\\bkg.jpg"));
  EXPECT_EQ(WindowsRead(file, "WindowSkin", "Bkg"), "res\\bkg.jpg");
  EXPECT_EQ(WindowsRead(file, "WindowSkin", "Alpah"), "200");
  EXPECT_EQ(WindowsRead(file, "记录", "日志"), "岚舟");
  DeleteFileA(file.c_str());
}

TEST(Ini, AWriteRemovesTheTemporaryFilesKilledWritersLeftBesideIt) {
  // What a settings writer killed between creating its temporary file and the rename left.
  TestFolder dir;
  const std::string file = dir / "config.ini";
  ASSERT_TRUE(IniWrite(file, "Applied", "Ownerkey", "yes"));
  for (const char* name : {"config.ini.311-2.tmp", "classification.dat.9-9.tmp"}) {
    ASSERT_TRUE(WriteWholeFile(dir / name, "left over"));
  }
  ASSERT_TRUE(WriteWholeFile(dir / "keep.tmp", "not ours"));
  ASSERT_TRUE(IniWrite(file, "Applied", "Ownerkey", "no"));
  EXPECT_FALSE(FileExists(dir / "config.ini.311-2.tmp"));
  EXPECT_FALSE(FileExists(dir / "classification.dat.9-9.tmp"));
  EXPECT_TRUE(FileExists(dir / "keep.tmp"));
  EXPECT_EQ(IniRead(file, "Applied", "Ownerkey"), "no");
}

TEST(Ini, ChinesePathsAndNoCaching) {
  TestFolder dir;
  const std::string file = dir / "数据\\config.ini";  // the folder is made by the first write
  EXPECT_EQ(IniRead(file, "record", "log"), "");
  ASSERT_TRUE(IniWrite(file, "record", "log", "0000"));
  EXPECT_EQ(IniRead(file, "record", "log"), "0000");
  // A change made behind our back is seen at once.
  ASSERT_TRUE(WriteWholeFile(file, "[record]\r\nlog=1111\r\n; note\r\n"));
  EXPECT_EQ(IniRead(file, "record", "log"), "1111");
  ASSERT_TRUE(IniWrite(file, "other", "k", "v"));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(file, &text));
  EXPECT_EQ(text, "[record]\r\nlog=1111\r\n; note\r\n[other]\r\nk=v\r\n");
}

TEST(Ini, ALineBreakInAnythingWrittenIsRefused) {
  TestFolder dir;
  const std::string file = dir / "config.ini";
  ASSERT_TRUE(IniWrite(file, "WindowSkin", "Bkg", "res\\bkg.jpg"));
  std::string before;
  ASSERT_TRUE(ReadWholeFile(file, &before));
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"WindowSkin", "Bkg", "x\r\n[Windows]\r\nHwnd=1"},  // would add a section and a key
      {"WindowSkin", "Bkg", "x\nHwnd=1"},
      {"WindowSkin", "Bkg", "x\rHwnd=1"},
      {"WindowSkin", "Bkg\r\nHwnd", "1"},
      {"WindowSkin]\r\n[Windows", "Hwnd", "1"},
  };
  for (const Case& c : cases) EXPECT_FALSE(IniWrite(file, c.section, c.key, c.value)) << c.value;
  std::string after;
  ASSERT_TRUE(ReadWholeFile(file, &after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(IniRead(file, "Windows", "Hwnd"), "");
  EXPECT_EQ(IniRead(file, "WindowSkin", "Bkg"), "res\\bkg.jpg");
}

TEST(Ini, WritesFromTwoThreadsBothLand) {
  TestFolder dir;
  const std::string file = dir / "config.ini";
  auto writer = [&](const char* section) {
    for (int i = 0; i < 50; ++i) IniWrite(file, section, "k" + std::to_string(i), "v");
  };
  std::thread a(writer, "A"), b(writer, "B");
  a.join();
  b.join();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(IniRead(file, "A", "k" + std::to_string(i)), "v");
    EXPECT_EQ(IniRead(file, "B", "k" + std::to_string(i)), "v");
  }
}

}  // namespace
}  // namespace voru
