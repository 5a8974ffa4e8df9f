/*
 * Converts text between GBK and UTF-16 by calling Windows twice, once to measure the result and
 * once to fill a string of exactly that size. The two functions towards UTF-16 share one helper
 * and differ in its flags and in the check for NUL.
 */
#include "base/gbk.h"

#include <windows.h>

namespace voru::base {
namespace {

bool Convert(std::string_view gbk, DWORD flags, std::wstring& wide) {
  wide.clear();
  // The Windows call takes an int length and fails on 0, so both ends are checked before the cast.
  if (gbk.empty() || gbk.size() > 0x7FFFFFFF) return false;
  const int size = static_cast<int>(gbk.size());
  const int n = MultiByteToWideChar(kGbkCodePage, flags, gbk.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.assign(static_cast<size_t>(n), L'\0');
  return MultiByteToWideChar(kGbkCodePage, flags, gbk.data(), size, wide.data(), n) == n;
}

}  // namespace

bool GbkPathToWide(std::string_view gbk, std::wstring& wide) {
  return Convert(gbk, MB_ERR_INVALID_CHARS, wide) && wide.find(L'\0') == std::wstring::npos;
}

std::wstring GbkToWide(std::string_view gbk) {
  std::wstring wide;
  Convert(gbk, 0, wide);
  return wide;
}

std::string WideToGbk(std::wstring_view wide) {
  if (wide.empty() || wide.size() > 0x7FFFFFFF) return {};
  const int size = static_cast<int>(wide.size());
  const int n =
      WideCharToMultiByte(kGbkCodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kGbkCodePage, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace voru::base
