// GBK <-> UTF-16, the one conversion every Windows call of the program goes through (Windows
// only).
//
// Text inside the program is GBK (code page 936), named explicitly: the machine's ANSI code
// page (1252 on an English system and under Wine) is never used. Two rules for bytes that are
// not GBK: a path must name exactly one file, so GbkPathToWide refuses them (and an embedded
// NUL, which would cut the name short); display text is shown as well as it can be, so
// GbkToWide lets Windows replace them. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace voru::base {

inline constexpr unsigned kGbkCodePage = 936;

// False (and `wide` unspecified) for an empty text, bytes that are not GBK or a NUL.
bool GbkPathToWide(std::string_view gbk, std::wstring& wide);
// Bytes that are not GBK become replacement characters chosen by Windows.
std::wstring GbkToWide(std::string_view gbk);
// Characters GBK lacks become '?'.
std::string WideToGbk(std::wstring_view wide);

}  // namespace voru::base
