// GBK <-> UTF-16 at the platform boundary.
//
// Every text inside the program is a GBK byte string (std::string), exactly as the settings
// file, the store files and the edit box hold it. Windows and GDI+ are always called through
// their wide functions, so text crosses to UTF-16 here, with code page 936 named explicitly:
// the ANSI code page of the machine (1252 on an English system and under Wine) is never used.
// The conversion itself lives in base/gbk.h, which data.dll shares; paths take its strict
// rule (see files.h). Any thread may call these.
#pragma once

#include <string>
#include <string_view>

#include "base/gbk.h"

namespace voru {

// GBK bytes to UTF-16; a byte sequence that is not GBK becomes replacement characters chosen
// by Windows, never a failure.
inline std::wstring Widen(std::string_view gbk) {
  return base::GbkToWide(gbk);
}
// UTF-16 to GBK; characters GBK lacks become '?'.
inline std::string Narrow(std::wstring_view wide) {
  return base::WideToGbk(wide);
}

}  // namespace voru
