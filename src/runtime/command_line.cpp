#include "runtime/command_line.h"

namespace voru {
namespace {

bool IsSeparator(wchar_t c) {
  return c == L' ' || c == L'\t';
}

}  // namespace

std::wstring QuoteArgumentWide(std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos)
    return std::wstring(argument);
  // Backslashes are literal except before a quote, where 2n of them read as n and 2n + 1 as n
  // and a literal quote.
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  quoted += L'"';
  return quoted;
}

std::wstring JoinCommandLineWide(std::wstring_view program,
                                 const std::vector<std::wstring>& arguments) {
  std::wstring line = L"\"" + std::wstring(program) + L"\"";
  for (const std::wstring& argument : arguments) line += L" " + QuoteArgumentWide(argument);
  return line;
}

std::vector<std::wstring> SplitArgumentsWide(std::wstring_view line) {
  std::vector<std::wstring> arguments;
  size_t i = 0;
  // The program's name: no escapes.
  if (i < line.size() && line[i] == L'"') {
    const size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !IsSeparator(line[i])) ++i;
  }
  for (;;) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    if (i >= line.size()) break;
    std::wstring argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsSeparator(line[i]))) {
      const wchar_t c = line[i];
      if (c == L'\\') {
        size_t backslashes = 0;
        while (i < line.size() && line[i] == L'\\') ++backslashes, ++i;
        if (i < line.size() && line[i] == L'"') {
          argument.append(backslashes / 2, L'\\');
          if (backslashes % 2 == 1) {
            argument += L'"';
            ++i;
          }
        } else {
          argument.append(backslashes, L'\\');
        }
        continue;
      }
      if (c == L'"') {
        ++i;
        if (quoted && i < line.size() && line[i] == L'"') {
          argument += L'"';  // two quotes in a quoted part: a literal one, and the part ends
          ++i;
        }
        quoted = !quoted;
        continue;
      }
      argument += c;
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace voru
