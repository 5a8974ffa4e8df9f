// What the web browser program is told on its command line, and which addresses its fallback
// may hand to the user's browser.
//
// The command line is "<program> " + address + "\" + frame handle in decimal: everything after
// the program's own token (quoted or not) is taken as it is, a pair of quotes around all of it
// dropped, and split at its last backslash, so an address may hold blanks, backslashes and
// quotes of its own. The walk is over the wide text (a GBK trail byte can be a backslash). Pure;
// any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voru::web_browser {

struct BrowserArguments {
  std::string address;     // GBK
  std::uintptr_t frame{};  // the frame window's handle
};

// The text after the program's token of a full command line.
std::wstring_view TextAfterProgram(std::wstring_view commandLine);
// Nothing when there is no backslash or the text after the last one is not all digits.
std::optional<BrowserArguments> ParseBrowserArguments(std::wstring_view text);

// The address the fallback's button opens: http and https addresses as they are, an address
// without a scheme with "http://" before it; nothing for anything else (a file path, another
// scheme, an empty text, control characters), which the button must never run.
std::optional<std::string> OpenableAddress(std::string_view address);

}  // namespace voru::web_browser
