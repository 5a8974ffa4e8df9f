// GBK <-> UTF-16 at the platform boundary.
//
// Every text inside the program is a GBK byte string (std::string), exactly as the settings
// file, the store files and the edit box hold it. Windows and GDI+ are always called through
// their wide functions, so text crosses to UTF-16 here, with code page 936 named explicitly:
// the ANSI code page of the machine (1252 on an English system and under Wine) is never used.
// Any thread may call these.
#pragma once

#include <string>
#include <string_view>

namespace voru {

inline constexpr unsigned kGbkCodePage = 936;

// GBK bytes to UTF-16; a byte sequence that is not GBK becomes U+FFFD-style replacements
// chosen by Windows, never a failure.
std::wstring Widen(std::string_view gbk);
// UTF-16 to GBK; characters GBK lacks become '?'.
std::string Narrow(std::wstring_view wide);

}  // namespace voru
