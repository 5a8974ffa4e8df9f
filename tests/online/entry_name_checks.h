// What every accepted archive entry name must satisfy, checked by the entry-name tests and the
// fuzzer alike: the place it gives stays inside the target folder and is one Windows will take
// as a plain name, and checking that place again gives it back unchanged. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace voru::testing_support {

// Empty when the verdict of CheckEntryName on `name` keeps the promises; else what broke.
std::string CheckEntryVerdict(std::string_view name);

}  // namespace voru::testing_support
