// Windows command lines on UTF-16 text: writing arguments so that they read back unchanged,
// and reading them the way CommandLineToArgvW does.
//
// The rules. The program's name, the first token, runs to the next quote when it starts with
// one (its backslashes are plain characters) and otherwise to the first blank or tab. After it,
// arguments are separated by blanks and tabs outside quotes. A quote starts or ends a quoted
// part and is dropped; backslashes are plain characters except right before a quote, where 2n
// of them read as n (and the quote does its work) and 2n + 1 as n and a literal quote. Inside a
// quoted part, two quotes in a row read as one literal quote that also ends the part. An
// empty quoted part ("") is an empty argument.
//
// system.h's SplitCommandLine asks Windows itself (CommandLineToArgvW); the splitter here
// follows the same rules portably, for the tests with sanitizers and the fuzzer, and a Windows
// test compares the two. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace voru {

// The argument as is when it is not empty and holds no blank, tab or quote; otherwise in
// quotes, with every quote and the backslashes before a quote or the closing quote escaped.
std::wstring QuoteArgumentWide(std::wstring_view argument);
// The program in quotes (it holds no quote) and each argument quoted as above.
std::wstring JoinCommandLineWide(std::wstring_view program,
                                 const std::vector<std::wstring>& arguments);
// The arguments after the program's name.
std::vector<std::wstring> SplitArgumentsWide(std::wstring_view commandLine);

}  // namespace voru
