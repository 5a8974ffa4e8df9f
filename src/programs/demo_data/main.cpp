// demo_data.exe: fills an empty program folder with a first set of categories and items, so a
// fresh program shows a populated panel. It writes data\classification.dat and one list store
// per category beside itself, from programs and folders that exist on this system plus a few
// documents and photos that it writes itself (under the public documents folder). It never
// touches a program folder that already has its header store: the user's data is never
// overwritten. Runs once, by scripts/run; ends with 0 when it wrote the data, 1 when it
// refused or failed.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/text.h"
#include "shell/file_icons.h"
#include "shell/picture_thumbnail.h"
#include "ui/draw/startup.h"

namespace voru {
namespace {

// The items' pictures at the display's scale, as the panel makes them for dropped files.
int IconPixels() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 96 && dpi <= 480 ? kItemIconSize * dpi / 96 : kItemIconSize;
}

constexpr std::string_view kJpegFormat = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";

std::string KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return Narrow(path);
}

bool WriteText(const std::string& path, std::string_view text) {
  return WriteWholeFile(path, text);
}

// An 800 x 600 landscape photo: a sky gradient, a sun and two rows of hills, in the colours of
// one time of day.
struct Scene {
  Gdiplus::ARGB skyTop, skyBottom, sun, farHills, nearHills;
  int sunX, sunY;
};

bool WritePhoto(const std::string& path, const Scene& scene) {
  using namespace Gdiplus::DllExports;
  constexpr int kWidth = 800, kHeight = 600;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(kWidth, kHeight, 0, PixelFormat32bppARGB, nullptr, &bitmap) !=
      Gdiplus::Ok)
    return false;
  Gdiplus::GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(bitmap, &g);
  GdipSetSmoothingMode(g, Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::GpLineGradient* sky = nullptr;
  const Gdiplus::Point top{0, 0}, bottom{0, kHeight};
  GdipCreateLineBrushI(&top, &bottom, scene.skyTop, scene.skyBottom, Gdiplus::WrapModeTile, &sky);
  GdipFillRectangleI(g, sky, 0, 0, kWidth, kHeight);
  GdipDeleteBrush(sky);
  auto solid = [&](Gdiplus::ARGB colour, auto draw) {
    Gdiplus::GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(colour, &brush);
    draw(brush);
    GdipDeleteBrush(brush);
  };
  solid(scene.sun, [&](auto* b) { GdipFillEllipseI(g, b, scene.sunX, scene.sunY, 110, 110); });
  auto hills = [&](Gdiplus::ARGB colour, int base, int height, int phase) {
    std::vector<Gdiplus::Point> points{{0, kHeight}};
    for (int x = 0; x <= kWidth; x += 20) {
      const double t = (x + phase) / 130.0;
      points.push_back({x, base - static_cast<int>(height * (0.6 + 0.4 * std::sin(t)) *
                                                   (0.7 + 0.3 * std::sin(t * 0.37)))});
    }
    points.push_back({kWidth, kHeight});
    solid(colour, [&](auto* b) {
      GdipFillPolygonI(g, b, points.data(), static_cast<INT>(points.size()),
                       Gdiplus::FillModeAlternate);
    });
  };
  hills(scene.farHills, 430, 120, 40);
  hills(scene.nearHills, 520, 110, 300);
  GdipDeleteGraphics(g);
  const std::vector<std::uint8_t> jpeg =
      EncodeImage(reinterpret_cast<Gdiplus::GpImage*>(bitmap), kJpegFormat);
  GdipDisposeImage(bitmap);
  return !jpeg.empty() &&
         WriteWholeFile(path,
                        std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

struct Category {
  std::string title;
  std::string listName;
  std::vector<std::string> paths;
  std::string iconFrom;  // a path whose picture, made small, is the category's icon
};

// The category's 20 x 20 icon: the default category icon, or a small copy of a file's icon.
IconBytes CategoryIcon(const std::string& from) {
  std::vector<std::uint8_t> png;
  if (from.empty()) {
    std::string bytes;
    if (ReadWholeFile(AnchorPath("res\\Icon\\filemanager_hover.png"), &bytes))
      png.assign(bytes.begin(), bytes.end());
  } else {
    png = IconForPath(from, IconPixels()).bytes;
  }
  IconBytes small = PictureThumbnail(png, 20, 20);
  return small.empty() ? IconBytes(png.begin(), png.end()) : small;
}

int Run() {
  if (FileExists(AnchorPath(kHeaderStore))) return 1;  // the user's data stays as it is
  const std::string windows = KnownFolder(CSIDL_WINDOWS);
  const std::string system = KnownFolder(CSIDL_SYSTEM);
  const std::string programs = KnownFolder(CSIDL_PROGRAM_FILES);
  const std::string documents = KnownFolder(CSIDL_COMMON_DOCUMENTS);
  if (windows.empty() || system.empty() || documents.empty()) return 1;

  const std::string docs = documents + "\\岚舟示例";
  const std::string photos = docs + "\\照片";
  CreateFolder(photos);
  WriteText(docs + "\\使用说明.txt",
            "岚舟桌面\r\n把文件、文件夹或网址拖到面板上，双击图标即可打开。\r\n");
  WriteText(docs + "\\工作计划.txt", "本周计划\r\n1. 整理桌面\r\n2. 备份照片\r\n");
  WriteText(docs + "\\会议记录.html",
            "<html><head><meta charset=\"gbk\"><title>会议记录</title></head>"
            "<body><h1>会议记录</h1></body></html>");
  WriteText(docs + "\\联系人.csv", "姓名,电话\r\n张三,010-12345678\r\n");
  WriteText(docs + "\\设置备份.ini", "[岚舟]\r\n主题=蓝色\r\n");
  const Scene scenes[] = {
      {0xFF4A90D9, 0xFFBFE1FF, 0xFFFFF3B0, 0xFF6C9A8B, 0xFF3E7A4F, 560, 80},   // 晴天
      {0xFF1F2A5A, 0xFFF29E6D, 0xFFFFD27A, 0xFF5B4A6B, 0xFF2F2A45, 340, 300},  // 黄昏
      {0xFF9FD3F5, 0xFFE8F6FF, 0xFFFFFFFF, 0xFF8FB8A8, 0xFF5E9476, 120, 60},   // 清晨
      {0xFF0B1A3A, 0xFF2B4C7E, 0xFFF2F2E0, 0xFF1E3350, 0xFF12233A, 600, 60},   // 月夜
  };
  const char* photoNames[] = {"晴天.jpg", "黄昏.jpg", "清晨.jpg", "月夜.jpg"};
  std::vector<std::string> photoPaths;
  for (size_t i = 0; i < std::size(scenes); ++i) {
    const std::string path = photos + "\\" + photoNames[i];
    if (WritePhoto(path, scenes[i])) photoPaths.push_back(path);
  }

  std::vector<Category> categories = {
      {"常用工具",
       "list_tools.dat",
       {system + "\\notepad.exe", programs + "\\Windows NT\\Accessories\\wordpad.exe",
        system + "\\winemine.exe", system + "\\clock.exe", system + "\\taskmgr.exe",
        programs + "\\Internet Explorer\\iexplore.exe", system + "\\winefile.exe",
        "https://www.example.com/"},
       ""},
      {"系统",
       "list_system.dat",
       {system + "\\cmd.exe", system + "\\winecfg.exe", windows + "\\regedit.exe",
        system + "\\control.exe", system + "\\msinfo32.exe", windows + "\\explorer.exe"},
       system + "\\winecfg.exe"},
      {"文档",
       "list_documents.dat",
       {docs + "\\使用说明.txt", docs + "\\工作计划.txt", docs + "\\会议记录.html",
        docs + "\\联系人.csv", docs + "\\设置备份.ini"},
       docs + "\\使用说明.txt"},
      {"图片", "list_pictures.dat", photoPaths, photoPaths.empty() ? "" : photoPaths[0]},
      {"文件夹", "list_folders.dat", {windows, programs, documents, docs, photos, system}, ""},
  };

  StoreHandle header = StoreHandle::Open(kHeaderStore);
  if (!header) return 1;
  int shown = 0;
  for (Category& c : categories) {
    StoreHandle list = StoreHandle::Open("data\\" + c.listName);
    if (!list) return 1;
    for (const std::string& path : c.paths) {
      if (path.rfind("http", 0) != 0 && !FileExists(path)) continue;
      FileIcon icon = IconForPath(path, IconPixels());
      ItemRecord item;
      item.name = path.rfind("http", 0) == 0 ? "示例网站" : DisplayNameOfPath(path, true);
      item.icon = std::move(icon.bytes);
      item.path = std::move(icon.path);
      item.kind = 2;
      list.AddItem(item);
    }
    if (!list.Close()) return 1;
    if (header.AddCategory({c.title, 0, CategoryIcon(c.iconFrom), c.listName}) > 0) ++shown;
  }
  if (!header.Close() || shown == 0) return 1;
  config::SetSelectedCategory(1);
  return 0;
}

}  // namespace
}  // namespace voru

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  voru::ComScope com;
  if (!voru::UiStartup()) return 1;
  return voru::Run();
}
