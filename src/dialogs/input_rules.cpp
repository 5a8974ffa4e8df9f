#include "dialogs/input_rules.h"

#include <algorithm>
#include <cmath>

#include "panel/organizer.h"
#include "runtime/form.h"
#include "runtime/gbk_path.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "shell/picture_limits.h"
#include "shell/picture_thumbnail.h"
#include "ui/core/window.h"

namespace voru {
namespace {

struct FieldRule {
  const char* name;
  // CheckField asks only whether this is above zero, so it marks a field as required; a minimum of
  // 2 or more would not be enforced.
  size_t least;
  size_t most;
  bool multiLine;
  bool noQuote;
  const char* whenEmpty;  // the message for an empty required field
};

FieldRule RuleOf(Field field) {
  switch (field) {
    case Field::kCategoryTitle:
      return {"分类名称", 1, 64, false, false, "名称不能为空!"};
    case Field::kCategoryAddress:
      return {"网址", 1, 2048, false, true, "网址不能为空!"};
    case Field::kItemName:
      return {"名称", 1, 128, false, false, "名称不能为空!"};
    case Field::kTarget:
      return {"目标", 1, 2048, false, false, "目标不能为空!"};
    case Field::kCommandLine:
      return {"命令行", 0, 2048, false, false, ""};
    case Field::kWebSite:
      return {"官网", 0, 2048, false, false, ""};
    case Field::kRemark:
      return {"备注", 0, 8192, true, false, ""};
  }
  return {"", 0, 0, false, false, ""};
}

bool HasControlByte(std::string_view text, bool lineBreaksAllowed) {
  // GBK trail bytes lie at 0x40 and above, so a byte below 0x20 is always a character itself.
  return std::any_of(text.begin(), text.end(), [&](char c) {
    // Where char is signed, GBK bytes from 0x80 up are negative and would count as control bytes
    // without the cast.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20) return false;
    return !(lineBreaksAllowed && (b == '\r' || b == '\n' || b == '\t'));
  });
}

constexpr char kNoPicture[] = "不是可用的图片文件";

RECT WorkAreaNear(POINT point) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

std::string CheckField(Field field, std::string_view text) {
  const FieldRule rule = RuleOf(field);
  if (text.empty() && rule.least > 0) return rule.whenEmpty;
  const std::string name = rule.name;
  // Bytes, not characters: 32 Chinese characters fill a category title's 64 bytes, and a 33rd
  // makes 66 and is refused.
  if (text.size() > rule.most)
    return name + "不能超过" + std::to_string(rule.most) + "个字节（一个汉字占两个字节）。";
  if (HasControlByte(text, rule.multiLine)) return name + "不能含有换行符、制表符等控制字符。";
  if (rule.noQuote && text.find('"') != std::string_view::npos)
    return name + "不能含有双引号(\")。";
  return {};
}

bool HasPictureExtension(std::string_view path) {
  const std::string extension = AsciiLower(ExtensionOfPath(path));
  for (const char* known : {".jpg", ".jpeg", ".bmp", ".png", ".gif", ".ico"})
    if (extension == known) return true;
  return false;
}

IconPicture LoadIconPicture(std::string_view path, int width, int height) {
  IconPicture picture;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    picture.problem = "找不到图片文件：" + std::string(path);
    return picture;
  }
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  if (size > kPictureFileLimit) {
    picture.problem = "图片文件太大（不能超过32MB）。";
    return picture;
  }
  const std::vector<std::uint8_t> bytes = ReadPictureFile(path);
  if (bytes.empty()) {
    picture.problem = "无法读取图片文件：" + std::string(path);
    return picture;
  }
  // A size that cannot be read is not refused here; PictureThumbnail then decides whether the
  // bytes give a picture.
  const std::optional<PictureSize> known = ReadPictureSize(bytes);
  if (known && known->pixels > kPicturePixelLimit) {
    picture.problem = "图片太大（不能超过5000万像素）。";
    return picture;
  }
  picture.bytes = PictureThumbnail(bytes, width, height);
  if (picture.bytes.empty()) picture.problem = kNoPicture;
  return picture;
}

// Keeps the size. With a work area from 0 to 1920, a 314 wide window wished at 1800 moves to 1606;
// one 2000 wide starts at 0 and runs past the right edge.
RECT KeepInWorkArea(RECT rect, POINT point) {
  const RECT area = WorkAreaNear(point);
  const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
  // The right and bottom edges first, so a window larger than the area keeps its top left.
  const LONG left = std::max(area.left, std::min(rect.left, area.right - width));
  const LONG top = std::max(area.top, std::min(rect.top, area.bottom - height));
  return {left, top, left + width, top + height};
}

POINT PlaceBesidePointer(int width, int height) {
  const POINT pointer = MousePosition();
  const float scale = UiWindow::ScaleOf(nullptr);
  auto px = [scale](int units) { return static_cast<LONG>(std::lround(units * scale)); };
  width = px(width);
  height = px(height);
  const LONG left = pointer.x - width + px(22), top = pointer.y + px(15);
  const RECT placed = KeepInWorkArea({left, top, left + width, top + height}, pointer);
  return {placed.left, placed.top};
}

POINT CentreOver(HWND window, int width, int height) {
  const float scale = UiWindow::ScaleOf(window);
  width = static_cast<int>(std::lround(width * scale));
  height = static_cast<int>(std::lround(height * scale));
  RECT over{};
  if (!window || !GetWindowRect(window, &over)) {
    RECT area = WorkAreaNear({0, 0});
    over = area;
  }
  const LONG left = over.left + (over.right - over.left - width) / 2;
  const LONG top = over.top + (over.bottom - over.top - height) / 2;
  const POINT middle{(over.left + over.right) / 2, (over.top + over.bottom) / 2};
  const RECT placed = KeepInWorkArea({left, top, left + width, top + height}, middle);
  return {placed.left, placed.top};
}

void AttachOverMainWindow(Form& form, UiWindow& host, int width, int height) {
  const POINT at = CentreOver(OrganizerWindow(), width, height);
  form.Left(at.x);
  form.Top(at.y);
  UiWindow& main = OrganizerHost();
  UiAttachOptions skin;
  skin.backImage = main.BackImage();
  skin.backColour = main.BackColour();  // the configured colour, made opaque by the main window
  skin.frameSkin = DialogFrameSkin();
  skin.captionFlags = kCaptionIcon | kCaptionTitle | kCaptionClose;
  skin.alpha = main.GetHwnd() ? main.Alpha() : 255;
  skin.resizable = false;
  host.Attach(form.Hwnd(), skin);
}

}  // namespace voru
