#include "shell/file_icons.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "shell/picture_limits.h"
#include "shell/picture_thumbnail.h"
#include "ui/draw/canvas.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image.h"
#include "ui/draw/image_draw.h"
#include "ui/draw/png_writer.h"
#include "ui/draw/startup.h"

namespace voru {
namespace {

using Bytes = std::vector<std::uint8_t>;

// GDI+ is started once, as the program's start does.
class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(UiStartup()); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

std::string FixturePath(const std::string& name) {
  return ProgramFolder() + "\\fixtures\\shell\\" + name;
}

Bytes ReadFixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(FixturePath(name), &bytes)) << name;
  return Bytes(bytes.begin(), bytes.end());
}

// The "\\?\" form, so that tests can make and remove files below any depth.
std::wstring LongForm(const std::string& path) {
  return L"\\\\?\\" + Widen(path);
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  UniqueFile file(CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file &&
         (bytes.empty() || WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                     &written, nullptr)) &&
         written == bytes.size();
}

bool CopyFixture(const std::string& name, const std::string& to) {
  return CopyFileW(Widen(FixturePath(name)).c_str(), LongForm(to).c_str(), FALSE) != 0;
}

// A shortcut written by the shell's own link object: to a path, or to an item id list.
bool SaveShortcut(const std::string& path, const std::function<HRESULT(IShellLinkW*)>& target) {
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(link.put()))) &&
         SUCCEEDED(target(link.get())) &&
         SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) &&
         SUCCEEDED(file->Save(Widen(path).c_str(), TRUE));
}

bool ShortcutTo(const std::string& path, const std::string& target) {
  return SaveShortcut(path,
                      [&](IShellLinkW* link) { return link->SetPath(Widen(target).c_str()); });
}

// A shortcut to "My Computer", a folder with no file system path: its target reads empty.
bool ShortcutToComputer(const std::string& path) {
  return SaveShortcut(path, [](IShellLinkW* link) {
    PIDLIST_ABSOLUTE ids = nullptr;
    HRESULT result = SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &ids);
    if (SUCCEEDED(result)) result = link->SetIDList(ids);
    CoTaskMemFree(ids);
    return result;
  });
}

enum class Format { kPng, kJpeg, kGif, kBmp, kOther };

Format FormatOf(const Bytes& bytes) {
  auto starts = [&](std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return Format::kPng;
  if (starts("\xFF\xD8\xFF")) return Format::kJpeg;
  if (starts("GIF8")) return Format::kGif;
  if (starts("BM")) return Format::kBmp;
  return Format::kOther;
}

bool Same(const Bytes& bytes, std::span<const std::uint8_t> other) {
  return std::equal(bytes.begin(), bytes.end(), other.begin(), other.end());
}

std::string Hex(Argb argb) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(argb));
  return text;
}

// Channels of a straight ARGB pixel, compared within a tolerance (JPEG and scaling blur them).
::testing::AssertionResult Near(Argb actual, Argb expected, int tolerance) {
  for (int shift : {24, 16, 8, 0}) {
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure()
             << "pixel " << Hex(actual) << ", expected " << Hex(expected);
  }
  return ::testing::AssertionSuccess();
}

// The four quadrants of the "quad" pictures: red, lime / blue, yellow, one pixel inside each.
void ExpectQuadrants(Gdiplus::GpImage* image, int size, int tolerance) {
  const int low = size / 4, high = size * 3 / 4;
  EXPECT_TRUE(Near(ImagePixel(image, low, low), 0xFFFF0000, tolerance)) << "top left";
  EXPECT_TRUE(Near(ImagePixel(image, high, low), 0xFF00FF00, tolerance)) << "top right";
  EXPECT_TRUE(Near(ImagePixel(image, low, high), 0xFF0000FF, tolerance)) << "bottom left";
  EXPECT_TRUE(Near(ImagePixel(image, high, high), 0xFFFFFF00, tolerance)) << "bottom right";
}

enum class Expect {
  kShellIcon,  // a 48 x 48 PNG from the shell: something visible, not a built-in icon
  kThumbnail,  // a 48 x 48 copy of the picture in `format`
  kProgram,    // the built-in program icon
  kDocument,   // the built-in document icon
};

struct Case {
  Case(std::string name, std::string path, Expect expect, Format format = Format::kPng,
       std::string stored = {}, std::function<void(Gdiplus::GpImage*)> pixels = nullptr)
      : name(std::move(name)),
        path(std::move(path)),
        expect(expect),
        format(format),
        stored(std::move(stored)),
        pixels(std::move(pixels)) {}
  std::string name;
  std::string path;
  Expect expect;
  Format format;       // of a thumbnail
  std::string stored;  // the path to store; empty: the path itself
  std::function<void(Gdiplus::GpImage*)> pixels;
};

void ExpectVisible(Gdiplus::GpImage* image) {
  int opaque = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) opaque += (ImagePixel(image, x, y) >> 24) >= 0x80;
  EXPECT_GT(opaque, 48) << "the icon is (nearly) invisible";
}

void CheckIcon(const Case& c, const FileIcon& icon) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(icon.path, c.stored.empty() ? c.path : c.stored);
  switch (c.expect) {
    case Expect::kProgram:
      EXPECT_TRUE(Same(icon.bytes, DefaultProgramIcon())) << "not the built-in program icon";
      return;
    case Expect::kDocument:
      EXPECT_TRUE(Same(icon.bytes, DefaultDocumentIcon())) << "not the built-in document icon";
      return;
    case Expect::kShellIcon:
      EXPECT_FALSE(Same(icon.bytes, DefaultProgramIcon()) ||
                   Same(icon.bytes, DefaultDocumentIcon()))
          << "a built-in icon, not the shell's";
      EXPECT_EQ(FormatOf(icon.bytes), Format::kPng);
      break;
    case Expect::kThumbnail:
      EXPECT_EQ(FormatOf(icon.bytes), c.format);
      break;
  }
  const UiImage image = LoadImageFromBytes(icon.bytes);
  ASSERT_TRUE(image) << "the icon does not decode";
  EXPECT_EQ(ImageSize(image.get()), (UiSize{48, 48}));
  if (c.expect == Expect::kShellIcon) ExpectVisible(image.get());
  if (c.pixels) c.pixels(image.get());
}

// Every case works on real files in a fresh folder whose name is Chinese (with a character whose
// second GBK byte is a backslash, 0x5C), so that every path passes the wide functions.
class FileIcons : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Windows maps ".exe" to the class "exefile", whose icon is the program's own; the Wine
    // prefix has the class but not the mapping, so every program would show Wine's generic
    // icon. The mapping is made for these tests where it is missing, and taken away after.
    if (RegistryReadText(HKEY_CLASSES_ROOT, ".exe", "").empty())
      addedExeClass_ = RegistryWriteText(HKEY_LOCAL_MACHINE, kExeClassKey, "", "exefile");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = Narrow(temp) + "岚舟图标乗_" + std::to_string(GetCurrentProcessId());
    DeleteFolder("\\\\?\\" + folder_);
    ASSERT_TRUE(CreateFolder(folder_));
  }
  static void TearDownTestSuite() {
    DeleteFolder("\\\\?\\" + folder_);
    if (addedExeClass_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, Widen(kExeClassKey).c_str());
  }

  static std::string In(const std::string& name) { return folder_ + "\\" + name; }

  static constexpr char kExeClassKey[] = "Software\\Classes\\.exe";
  ComScope com_;
  static std::string folder_;
  static bool addedExeClass_;
};
std::string FileIcons::folder_;
bool FileIcons::addedExeClass_ = false;

TEST_F(FileIcons, EachKindOfPathGetsItsPicture) {
  const Bytes quadPng = ReadFixture("quad.png");
  const Bytes quadJpg = ReadFixture("quad.jpg");
  auto quadrants = [](int tolerance) {
    return [tolerance](Gdiplus::GpImage* image) { ExpectQuadrants(image, 48, tolerance); };
  };

  // Programs, documents, folders.
  ASSERT_TRUE(CopyFixture("icon_alpha_program.exe", In("透明图标.exe")));
  ASSERT_TRUE(CopyFixture("icon_mask24_program.exe", In("mask24.exe")));
  ASSERT_TRUE(CopyFixture("icon_none_program.exe", In("no_icon.exe")));
  ASSERT_TRUE(WriteBytes(In("笔记.txt"), {'h', 'i'}));
  ASSERT_TRUE(CreateFolder(In("文件夹")));
  // Pictures, in both letter cases.
  ASSERT_TRUE(CopyFixture("quad.png", In("照片.png")));
  ASSERT_TRUE(CopyFixture("quad.jpg", In("photo.jpg")));
  ASSERT_TRUE(CopyFixture("quad.jpg", In("DSC0001.JPG")));
  ASSERT_TRUE(CopyFixture("quad.gif", In("animated.gif")));
  ASSERT_TRUE(CopyFixture("quad.bmp", In("quad.Bmp")));
  ASSERT_TRUE(CopyFixture("quad.ico", In("quad.ico")));
  // Shortcuts.
  ASSERT_TRUE(ShortcutTo(In("程序.lnk"), In("透明图标.exe")));
  ASSERT_TRUE(ShortcutTo(In("photo.lnk"), In("photo.jpg")));
  ASSERT_TRUE(ShortcutToComputer(In("computer.lnk")));

  const std::vector<Case> cases = {
      {"a program with a 32-bit icon", In("透明图标.exe"), Expect::kShellIcon, Format::kPng, "",
       [](Gdiplus::GpImage* image) {
         // Not flipped: green above, blue below; the corner transparent; the half-transparent
         // band keeps its colour rather than coming out darkened.
         EXPECT_EQ(ImagePixel(image, 3, 3) >> 24, 0u) << "transparent corner";
         EXPECT_TRUE(Near(ImagePixel(image, 24, 6), 0xFF00A000, 8)) << "top";
         EXPECT_TRUE(Near(ImagePixel(image, 24, 42), 0xFF0000FF, 8)) << "bottom";
         EXPECT_TRUE(Near(ImagePixel(image, 24, 24), 0x80FF0000, 8)) << "band";
       }},
      {"a program with a 24-bit icon and a mask", In("mask24.exe"), Expect::kShellIcon,
       Format::kPng, "",
       [](Gdiplus::GpImage* image) {
         EXPECT_EQ(ImagePixel(image, 3, 3) >> 24, 0u) << "outside the mask";
         EXPECT_TRUE(Near(ImagePixel(image, 24, 24), 0xFFFF8000, 8)) << "inside";
       }},
      {"a program without an icon", In("no_icon.exe"), Expect::kShellIcon},
      {"a text document", In("笔记.txt"), Expect::kShellIcon},
      {"a folder", In("文件夹"), Expect::kShellIcon},
      {"a shortcut to a program", In("程序.lnk"), Expect::kShellIcon, Format::kPng,
       In("透明图标.exe")},
      {"a shortcut to a picture", In("photo.lnk"), Expect::kThumbnail, Format::kJpeg,
       In("photo.jpg"), quadrants(40)},
      {"a shortcut whose target reads empty", In("computer.lnk"), Expect::kShellIcon},
      {"a PNG", In("照片.png"), Expect::kThumbnail, Format::kPng, "", quadrants(0)},
      {"a JPEG", In("photo.jpg"), Expect::kThumbnail, Format::kJpeg, "", quadrants(40)},
      {"a JPEG named in capitals", In("DSC0001.JPG"), Expect::kThumbnail, Format::kJpeg, "",
       quadrants(40)},
      {"an animated GIF: its first frame", In("animated.gif"), Expect::kThumbnail, Format::kGif, "",
       quadrants(0)},
      {"a BMP", In("quad.Bmp"), Expect::kThumbnail, Format::kBmp, "", quadrants(0)},
      {"an icon file", In("quad.ico"), Expect::kDocument},
  };
  for (const Case& c : cases) CheckIcon(c, IconForPath(c.path));
}

TEST_F(FileIcons, BadFilesAndPathsGetABuiltInIcon) {
  const Bytes quadPng = ReadFixture("quad.png");
  const Bytes quadJpg = ReadFixture("quad.jpg");
  ASSERT_TRUE(WriteBytes(In("empty.png"), {}));
  ASSERT_TRUE(
      WriteBytes(In("cut.png"), Bytes(quadPng.begin(), quadPng.begin() + quadPng.size() / 2)));
  ASSERT_TRUE(WriteBytes(In("cut.jpg"), Bytes(quadJpg.begin(), quadJpg.begin() + 200)));
  const std::string text = "not a picture at all\r\n";
  ASSERT_TRUE(WriteBytes(In("text.jpg"), Bytes(text.begin(), text.end())));
  ASSERT_TRUE(WriteBytes(In("jpeg inside.png"), quadJpg));
  ASSERT_TRUE(CopyFixture("wide.png", In("wide.png")));
  // A header that claims 30,000 x 30,000 pixels over a few bytes of data.
  Bytes claims(quadPng.begin(), quadPng.begin() + 64);
  const std::uint8_t huge[8] = {0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30};
  std::copy(std::begin(huge), std::end(huge), claims.begin() + 16);
  ASSERT_TRUE(WriteBytes(In("claims.png"), claims));
  // A real picture just over 50 million pixels (decoding it takes 200 MB).
  ASSERT_TRUE(CopyFixture("bomb.png", In("bomb.png")));
  // A real BMP of 3000 x 2900 pixels (8.7 million), but 34.8 MB: more than is ever read.
  {
    Bytes bmp(54);
    const std::uint32_t width = 3000, height = 2900, data = width * height * 4;
    auto put = [&bmp](std::size_t at, std::uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B', bmp[1] = 'M';
    put(2, 54 + data), put(10, 54), put(14, 40), put(18, width), put(22, height);
    bmp[26] = 1, bmp[28] = 32;
    bmp.resize(54 + data, 0x80);
    ASSERT_GT(bmp.size(), kPictureFileLimit);
    ASSERT_TRUE(WriteBytes(In("big.bmp"), bmp));
  }
  // A picture another program holds open without sharing it, and one deleted before the read.
  ASSERT_TRUE(CopyFixture("quad.png", In("locked.png")));
  const UniqueFile lock(CreateFileW(LongForm(In("locked.png")).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(lock);
  ASSERT_TRUE(CopyFixture("quad.png", In("deleted.png")));
  ASSERT_TRUE(DeleteFileAt(In("deleted.png")));

  const std::vector<Case> cases = {
      {"an empty picture", In("empty.png"), Expect::kDocument},
      {"a PNG cut short", In("cut.png"), Expect::kDocument},
      {"a JPEG cut short", In("cut.jpg"), Expect::kDocument},
      {"a \".jpg\" that holds text", In("text.jpg"), Expect::kDocument},
      {"a \".png\" that holds a JPEG", In("jpeg inside.png"), Expect::kThumbnail, Format::kJpeg},
      {"a PNG 100,000 pixels wide and 1 high", In("wide.png"), Expect::kThumbnail, Format::kPng, "",
       [](Gdiplus::GpImage* image) {
         // Red all over; the edge of a line 1 pixel high may come out half transparent.
         const Argb pixel = ImagePixel(image, 24, 24);
         EXPECT_TRUE(Near(pixel | 0xFF000000, 0xFFFF0000, 2));
         EXPECT_GT(pixel >> 24, 0u);
       }},
      {"a header claiming 30,000 x 30,000", In("claims.png"), Expect::kDocument},
      {"a picture over 50 million pixels", In("bomb.png"), Expect::kDocument},
      {"a picture file over 32 MiB", In("big.bmp"), Expect::kDocument},
      {"a locked picture", In("locked.png"), Expect::kDocument},
      {"a deleted picture", In("deleted.png"), Expect::kDocument},
      {"a program that is not there", In("gone.exe"), Expect::kProgram},
      {"a document that is not there", In("gone.txt"), Expect::kDocument},
      {"a path that is not GBK", In("\x81\x7F.exe"), Expect::kProgram},
  };
  for (const Case& c : cases) CheckIcon(c, IconForPath(c.path));
}

TEST_F(FileIcons, PathsLongerThanMaxPath) {
  std::string deep = folder_;
  while (Widen(deep).size() < MAX_PATH + 20) {
    deep += "\\很长的文件夹名称_0123456789";
    ASSERT_TRUE(CreateDirectoryW(LongForm(deep).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
  }
  ASSERT_TRUE(CopyFixture("quad.png", deep + "\\照片.png"));
  ASSERT_TRUE(CopyFixture("icon_alpha_program.exe", deep + "\\program.exe"));
  ASSERT_TRUE(WriteBytes(deep + "\\notes.txt", {'h', 'i'}));
  const std::vector<Case> cases = {
      {"a picture", deep + "\\照片.png", Expect::kThumbnail, Format::kPng, "",
       [](Gdiplus::GpImage* image) { ExpectQuadrants(image, 48, 0); }},
      // The shell refuses these paths: they get the icon of their kind of file.
      {"a program", deep + "\\program.exe", Expect::kShellIcon},
      {"a document", deep + "\\notes.txt", Expect::kShellIcon},
      {"a folder", deep, Expect::kShellIcon},
      {"a missing program", deep + "\\gone.exe", Expect::kProgram},
  };
  for (const Case& c : cases) CheckIcon(c, IconForPath(c.path));
}

// A share on a server that does not exist: the built-in icons, after no more than the system's
// own wait for the name.
TEST_F(FileIcons, SharesOnAServerThatDoesNotExist) {
  const std::vector<Case> cases = {
      {"a program", "\\\\voru-no-such-host\\x\\a.exe", Expect::kProgram},
      {"a picture", "\\\\voru-no-such-host\\x\\a.png", Expect::kDocument},
      {"a shortcut", "\\\\voru-no-such-host\\x\\a.lnk", Expect::kDocument},
  };
  // Under Wine the name fails at once; elsewhere the system's own time-out applies, and the
  // test program's time-out bounds it.
  for (const Case& c : cases) CheckIcon(c, IconForPath(c.path));
}

// The built-in icons and a few made from files, side by side on a light and a dark field, saved
// as icon_sheet.png beside the tests for a look; the built-in ones decode to 48 x 48 with their
// art visible on both.
TEST_F(FileIcons, IconSheet) {
  ASSERT_TRUE(CopyFixture("icon_alpha_program.exe", In("sheet alpha.exe")));
  ASSERT_TRUE(CopyFixture("icon_mask24_program.exe", In("sheet mask.exe")));
  ASSERT_TRUE(CopyFixture("quad.jpg", In("sheet.jpg")));
  ASSERT_TRUE(CreateFolder(In("sheet folder")));
  const std::vector<Bytes> icons = {
      Bytes(DefaultProgramIcon().begin(), DefaultProgramIcon().end()),
      Bytes(DefaultDocumentIcon().begin(), DefaultDocumentIcon().end()),
      IconForPath(In("sheet alpha.exe")).bytes,
      IconForPath(In("sheet mask.exe")).bytes,
      IconForPath(In("sheet.jpg")).bytes,
      IconForPath(In("sheet folder")).bytes,
  };
  constexpr int kCell = 64;
  const int width = kCell * static_cast<int>(icons.size());
  std::optional<UiCanvas> canvas = NewMemoryBitmap(width, 2 * kCell);
  ASSERT_TRUE(canvas);
  {
    CanvasGraphics graphics(*canvas);
    UiBrush light = SolidBrush(0xFFF4F7FB), dark = SolidBrush(0xFF2B3440);
    FillRectangle(graphics.get(), light.get(), {0, 0, float(width), float(kCell)});
    FillRectangle(graphics.get(), dark.get(), {0, float(kCell), float(width), float(kCell)});
    for (std::size_t i = 0; i < icons.size(); ++i) {
      const UiImage image = LoadImageFromBytes(icons[i]);
      ASSERT_TRUE(image) << i;
      EXPECT_EQ(ImageSize(image.get()), (UiSize{48, 48})) << i;
      for (int row = 0; row < 2; ++row)
        DrawImageAt(graphics.get(), image.get(), float(i * kCell + 8), float(row * kCell + 8));
    }
  }
  // The middle of each built-in icon is its art, not the field, on both fields.
  for (int i = 0; i < 2; ++i)
    for (int row = 0; row < 2; ++row) {
      const Argb field = row ? 0xFF2B3440 : 0xFFF4F7FB;
      EXPECT_NE(canvas->PixelAt(i * kCell + 32, row * kCell + 32), field) << i << ", " << row;
    }
  EXPECT_TRUE(SaveCanvasPng(*canvas, Widen(ProgramFolder() + "\\icon_sheet.png")));
}

TEST_F(FileIcons, LargerDisplaysGetLargerPictures) {
  // On a display scaled up the panel asks for its pictures at the display's pixels: shell
  // icons from the largest list scaled down, thumbnails at that size; 48 is the default.
  ASSERT_TRUE(CopyFixture("icon_alpha_program.exe", In("scaled alpha.exe")));
  ASSERT_TRUE(CopyFixture("quad.png", In("scaled.png")));
  ASSERT_TRUE(CreateFolder(In("scaled folder")));
  for (const std::string& path : {In("scaled alpha.exe"), In("scaled.png"), In("scaled folder")}) {
    EXPECT_EQ(IconForPath(path, 48).bytes, IconForPath(path).bytes) << path;
    for (int size : {60, 72, 96}) {
      const UiImage image = LoadImageFromBytes(IconForPath(path, size).bytes);
      ASSERT_TRUE(image) << path << " " << size;
      EXPECT_EQ(ImageSize(image.get()), (UiSize{size, size})) << path << " " << size;
    }
  }
  // The 32-bit icon keeps its art at 72: green above, blue below, the corner transparent.
  const UiImage icon = LoadImageFromBytes(IconForPath(In("scaled alpha.exe"), 72).bytes);
  ASSERT_TRUE(icon);
  EXPECT_EQ(ImagePixel(icon.get(), 4, 4) >> 24, 0u);
  EXPECT_TRUE(Near(ImagePixel(icon.get(), 36, 9), 0xFF00A000, 24));
  EXPECT_TRUE(Near(ImagePixel(icon.get(), 36, 63), 0xFF0000FF, 24));
  EXPECT_TRUE(ShellIconPng(In("scaled alpha.exe"), 0).empty());
  EXPECT_TRUE(ShellIconPng(In("scaled alpha.exe"), 257).empty());
}

TEST_F(FileIcons, ThumbnailsAreSquashedToTheSizeAsked) {
  const Bytes png = ReadFixture("quad.png");
  for (const auto& [width, height] : {std::pair{20, 20}, {48, 48}, {64, 16}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const Bytes thumbnail = PictureThumbnail(png, width, height);
    EXPECT_EQ(FormatOf(thumbnail), Format::kPng);
    const UiImage image = LoadImageFromBytes(thumbnail);
    ASSERT_TRUE(image);
    EXPECT_EQ(ImageSize(image.get()), (UiSize{width, height}));
    const int left = width / 4, right = width * 3 / 4, top = height / 4, bottom = height * 3 / 4;
    EXPECT_EQ(ImagePixel(image.get(), left, top), 0xFFFF0000u);
    EXPECT_EQ(ImagePixel(image.get(), right, top), 0xFF00FF00u);
    EXPECT_EQ(ImagePixel(image.get(), left, bottom), 0xFF0000FFu);
    EXPECT_EQ(ImagePixel(image.get(), right, bottom), 0xFFFFFF00u);
  }
  EXPECT_TRUE(PictureThumbnail(png, 0, 20).empty());
  EXPECT_TRUE(PictureThumbnail(Bytes{}, 20, 20).empty());
}

TEST_F(FileIcons, EncodeImageFindsTheEncoderByFormat) {
  const UiImage image = LoadImageFromBytes(ReadFixture("quad.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(FormatOf(EncodeImage(image.get(), kPngFormat)), Format::kPng);
  // The letter case of the text does not matter; an unknown format or text gives nothing.
  EXPECT_EQ(FormatOf(EncodeImage(image.get(), "{b96b3caf-0728-11d3-9d7b-0000f81ef32e}")),
            Format::kPng);
  EXPECT_TRUE(EncodeImage(image.get(), "{00000000-0000-0000-0000-000000000001}").empty());
  EXPECT_TRUE(EncodeImage(image.get(), "png").empty());
  EXPECT_TRUE(EncodeImage(nullptr, kPngFormat).empty());
}

// Workers make the same icons as the UI thread, all at once.
TEST_F(FileIcons, WorkersMakeTheSameIcons) {
  ASSERT_TRUE(CopyFixture("icon_alpha_program.exe", In("worker.exe")));
  ASSERT_TRUE(CopyFixture("quad.jpg", In("worker.jpg")));
  ASSERT_TRUE(CopyFixture("quad.gif", In("worker.gif")));
  ASSERT_TRUE(ShortcutTo(In("worker.lnk"), In("worker.jpg")));
  struct Work {
    std::vector<std::string> paths;
    std::vector<FileIcon> icons;
  };
  const std::vector<std::string> paths = {In("worker.exe"), In("worker.jpg"), In("worker.gif"),
                                          In("worker.lnk"), In("gone.exe")};
  std::vector<FileIcon> expected;
  for (const std::string& path : paths) expected.push_back(IconForPath(path));
  constexpr int kWorkers = 4;
  std::vector<Work> work(kWorkers, Work{paths, {}});
  std::vector<UniqueHandle> threads;
  for (Work& w : work)
    threads.push_back(StartWorkerThread(
        [](uintptr_t p) {
          auto* w = reinterpret_cast<Work*>(p);
          for (int round = 0; round < 3; ++round)
            for (const std::string& path : w->paths) w->icons.push_back(IconForPath(path));
        },
        reinterpret_cast<uintptr_t>(&w)));
  std::vector<HANDLE> handles;
  for (const UniqueHandle& t : threads) handles.push_back(t.get());
  ASSERT_EQ(WaitForMultipleObjects(kWorkers, handles.data(), TRUE, 60000), WAIT_OBJECT_0)
      << "the workers did not finish within a minute";
  for (const Work& w : work) {
    ASSERT_EQ(w.icons.size(), 3 * paths.size());
    for (std::size_t i = 0; i < w.icons.size(); ++i) {
      EXPECT_EQ(w.icons[i].bytes, expected[i % paths.size()].bytes) << paths[i % paths.size()];
      EXPECT_EQ(w.icons[i].path, expected[i % paths.size()].path);
    }
  }
}

}  // namespace
}  // namespace voru
