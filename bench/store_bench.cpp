// Store benchmark. Figures and the baselines they are compared with come from one run:
//  1. enumerating a 10,000-item list with Limakesalistdata (48 x 48 PNG icons) against reading
//     the same file into memory; target: at most 1.5 x;
//  2. dropping 1,000 files into a new list through one handle (1,000 Joinentry calls): bytes
//     written against the final file size; target: at most 3 x.
// With --callgrind it does only one enumeration of a smaller list and one drop, for counting
// instructions (valgrind --tool=callgrind --toggle-collect=Limakesalistdata ...).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "store/data_store.h"
#include "base/files.h"
#include "store_test_support.h"

namespace {

using voru::store_test::MakePng;
using voru::store_test::ScratchFolder;
using voru::store_test::WithLength;
using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The fastest of `runs` runs of `body`, in milliseconds.
template <typename Body>
double Fastest(int runs, Body&& body) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    body();
    best = std::min(best, Millis(Clock::now() - start));
  }
  return best;
}

std::vector<std::vector<uint8_t>> SampleIcons() {
  std::vector<std::vector<uint8_t>> icons;
  for (uint32_t seed = 1; seed <= 64; ++seed) icons.push_back(WithLength(MakePng(48, seed)));
  return icons;
}

// Appends `count` dropped files through one handle, as a drop does.
bool Drop(const std::string& path, int count, const std::vector<std::vector<uint8_t>>& icons) {
  const intptr_t h = OpenDatabase(path.c_str());
  if (h <= 0) return false;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Program " + std::to_string(i);
    const std::string target = "C:\\Program Files\\Vendor " + std::to_string(i) + "\\app.exe";
    if (Joinentry(h, name.c_str(), icons[i % icons.size()].data() + 4, target.c_str(), 2, "", "",
                  "", "") != i + 1) {
      CloseDatabase(h);
      return false;
    }
  }
  return CloseDatabase(h) == 1;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

struct Totals {
  size_t items = 0;
  size_t icons = 0;
  size_t bytes = 0;
};

int Count(intptr_t context, const char* name, const uint8_t* icon) {
  auto& totals = *reinterpret_cast<Totals*>(context);
  ++totals.items;
  totals.bytes += std::strlen(name);
  if (icon) {
    ++totals.icons;
    uint32_t length = 0;
    std::memcpy(&length, icon - 4, 4);
    totals.bytes += length + icon[length - 1];  // touch the last byte
  }
  return 0;
}

Totals Enumerate(intptr_t h) {
  Totals totals;
  Limakesalistdata(h, &Count, reinterpret_cast<intptr_t>(&totals));
  return totals;
}

}  // namespace

int main(int argc, char** argv) {
  const bool callgrind = argc > 1 && std::strcmp(argv[1], "--callgrind") == 0;
  const int listItems = callgrind ? 1000 : 10000;
  const int runs = callgrind ? 1 : 5;
  const auto icons = SampleIcons();
  size_t iconBytes = 0;
  for (const auto& icon : icons) iconBytes += icon.size() - 4;
  std::printf("sample icons: 48 x 48 PNG, %zu bytes on average\n", iconBytes / icons.size());

  ScratchFolder folder;
  int status = 0;

  // 1. enumeration against reading the file
  const std::string list = folder.Path("list.dat");
  if (!Drop(list, listItems, icons)) {
    std::printf("could not build the list\n");
    return 1;
  }
  const double fileMb = static_cast<double>(ReadWhole(list).size()) / (1 << 20);
  size_t sink = 0;
  const double readMs = Fastest(runs, [&] { sink += ReadWhole(list).size(); });
  const intptr_t h = OpenDatabase(list.c_str());
  Totals totals;
  const double enumerateMs = Fastest(runs, [&] { totals = Enumerate(h); });
  CloseDatabase(h);
  const double openEnumerateMs = Fastest(runs, [&] {
    const intptr_t again = OpenDatabase(list.c_str());
    sink += Enumerate(again).items;
    CloseDatabase(again);
  });
  std::printf("list of %zu items (%zu with icons, %zu name and icon bytes), %.1f MiB\n",
              totals.items, totals.icons, totals.bytes, fileMb);
  std::printf("  read the file into memory      %8.2f ms  (baseline)\n", readMs);
  std::printf("  Limakesalistdata on open handle %7.2f ms  ratio %.2f (target <= 1.5)\n",
              enumerateMs, enumerateMs / readMs);
  std::printf("  open + enumerate + close       %8.2f ms  ratio %.2f (for information)\n",
              openEnumerateMs, openEnumerateMs / readMs);
  if (!callgrind && enumerateMs / readMs > 1.5) status = 1;

  // 2. a drop of 1,000 files through one handle
  const std::string dropped = folder.Path("drop.dat");
  const auto before = voru::base::GetWriteCounters();
  if (!Drop(dropped, 1000, icons)) {
    std::printf("the drop failed\n");
    return 1;
  }
  const auto after = voru::base::GetWriteCounters();
  const double finalSize = static_cast<double>(ReadWhole(dropped).size());
  const double written = static_cast<double>(after.bytes - before.bytes);
  std::printf("drop of 1000 files through one handle\n");
  std::printf(
      "  final file %.0f bytes, %llu writes, %.0f bytes written: ratio %.2f (target <= 3)\n",
      finalSize, static_cast<unsigned long long>(after.files - before.files), written,
      written / finalSize);
  if (written / finalSize > 3) status = 1;
  if (sink == 0) std::printf("\n");
  return status;
}
