// A second writer of one settings file, for the test of writes across processes: it writes the
// keys <prefix>1 .. <prefix>N to section "Keys" of the file, each with the value "v<n>", then
// exits with 0 when every write succeeded.
//   ini_writer.exe FILE PREFIX N
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/ini.h"
#include "runtime/system.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::string> args = voru::CommandLineArgs();
  if (args.size() != 3) return 3;
  const int count = std::stoi(args[2]);
  int failed = 0;
  for (int n = 1; n <= count; ++n)
    if (!voru::IniWrite(args[0], "Keys", args[1] + std::to_string(n), "v" + std::to_string(n)))
      ++failed;
  return failed == 0 ? 0 : 1;
}
