#include "runtime/command_line.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"", {}},
      {L"voru.exe", {}},
      {L"\"C:\\My Apps\\voru.exe\" a  b\tc ", {L"a", L"b", L"c"}},
      {L"\"C:\\a\\\"b c", {L"b", L"c"}},  // the program's name has no escapes
      {L"p \"a b\" \"\" x\"y z\"w", {L"a b", L"", L"xy zw"}},
      {L"p a\\\\b \\\"c\\\\\\\"d\\\\\"e f\"", {L"a\\\\b", L"\"c\\\"d\\e f"}},
      // "" inside quotes: a literal quote, and the quoted part ends
      {L"p \"a\"\"b c", {L"a\"b", L"c"}},
      {L"p \"\"\" x \"\"\"\"y z", {L"\"", L"x", L"\"y z"}},
      {L"p \"unclosed part", {L"unclosed part"}},
      {L"p a\nb", {L"a\nb"}},  // only blanks and tabs separate
  };
  for (const Case& c : cases) EXPECT_EQ(SplitArgumentsWide(c.line), c.args) << c.line;
}

TEST(CommandLine, JoinedArgumentsSplitBackExactly) {
  const std::vector<std::vector<std::wstring>> cases = {
      {},
      {L"plain", L""},
      {L"say \"hi\"", L"\"", L"\"\"", L"\"\"\""},
      {L"C:\\Program Files\\", L"trailing\\", L"back\\\\slashes\\\\", L"\\"},
      {L"a\\\"b", L"\\\\\"", L"tab\there", L"\\ \\"},
  };
  for (const auto& arguments : cases) {
    const std::wstring line = JoinCommandLineWide(L"C:\\My Apps\\download.exe", arguments);
    EXPECT_EQ(SplitArgumentsWide(line), arguments) << line;
  }
  EXPECT_EQ(QuoteArgumentWide(L"simple"), L"simple");
  EXPECT_EQ(QuoteArgumentWide(L""), L"\"\"");
  EXPECT_EQ(QuoteArgumentWide(L"a b\\"), L"\"a b\\\\\"");
  EXPECT_EQ(QuoteArgumentWide(L"a\\\"b"), L"\"a\\\\\\\"b\"");
}

}  // namespace
}  // namespace voru
