// Finding items by typing: what the filter of one keystroke costs over 10,000 names in 50
// categories (Chinese names from both levels of GB2312, ASCII names, and mixed ones), against one
// pass over the same names that looks for the typed text as bytes (std::string_view::find on
// each name, the least a filter can do). The keystrokes are those of typing a few queries letter
// by letter: pinyin initials, ASCII words, digits and Chinese characters. Each figure is the
// fastest of several runs over all keystrokes; the ratio should be at most 2.
//   build/native/bin/item_search_bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/item_search.h"

namespace {

constexpr int kCategories = 50;
constexpr int kItemsPerCategory = 200;
constexpr int kRuns = 15;

// A fixed pseudo-random sequence, so that every run measures the same names.
std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// A GB2312 character of rows 16 to 87 (both levels).
std::string Chinese(std::uint32_t& state) {
  const int row = 16 + static_cast<int>(Next(state) % 72);
  const int column = 1 + static_cast<int>(Next(state) % (row == 55 ? 89 : 94));
  return {static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + column)};
}

std::vector<std::string> Names() {
  const char* words[] = {"Setup", "Tool",    "Notepad", "Player", "Office", "Studio", "Viewer",
                         "Photo", "Manager", "Editor",  "Reader", "Cloud",  "Music",  "Mail"};
  std::vector<std::string> names;
  std::uint32_t state = 7;
  for (int i = 0; i < kCategories * kItemsPerCategory; ++i) {
    std::string name;
    switch (Next(state) % 3) {
      case 0:  // Chinese, 2 to 6 characters
        for (int n = 2 + static_cast<int>(Next(state) % 5); n > 0; --n) name += Chinese(state);
        break;
      case 1:  // an ASCII program name
        name = std::string(words[Next(state) % 14]) + " " + std::to_string(Next(state) % 1000);
        break;
      default:  // mixed
        name = std::string(words[Next(state) % 14]) + Chinese(state) + Chinese(state) + ".txt";
        break;
    }
    names.push_back(std::move(name));
  }
  return names;
}

// The keystrokes of typing each query letter by letter.
std::vector<std::string> Keystrokes() {
  const char* queries[] = {"jsb",     "wyyy", "notepad", "qq", "360", "\xBC\xC7\xCA\xC2",  // 记事
                           "music 1", "zd"};
  std::vector<std::string> typed;
  for (const std::string query : queries) {
    for (std::size_t n = 1; n <= query.size(); ++n) {
      if (n < query.size() && static_cast<unsigned char>(query[n - 1]) >= 0x80 && n % 2 == 1)
        continue;  // half a double-byte character is never typed
      typed.push_back(query.substr(0, n));
    }
  }
  return typed;
}

template <typename F>
double Fastest(F&& f) {
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    f();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main() {
  const std::vector<std::string> names = Names();
  const std::vector<std::string> keystrokes = Keystrokes();
  voru::ItemSearchIndex index;
  for (std::size_t i = 0; i < names.size(); ++i)
    index.Add(static_cast<int>(i) / kItemsPerCategory + 1,
              static_cast<int>(i) % kItemsPerCategory + 1, names[i], {});
  std::size_t found = 0, passed = 0;
  const double filter = Fastest([&] {
    found = 0;
    for (const std::string& typed : keystrokes) found += index.Find(typed).size();
  });
  const double pass = Fastest([&] {
    passed = 0;
    for (const std::string& typed : keystrokes)
      for (const std::string& name : names)
        passed += std::string_view(name).find(typed) != std::string_view::npos;
  });
  const double n = static_cast<double>(keystrokes.size());
  std::printf("%zu names in %d categories, %zu keystrokes\n", names.size(), kCategories,
              keystrokes.size());
  std::printf("filter per keystroke:          %8.1f us (%zu matches in all)\n", filter / n, found);
  std::printf("one pass over the names:       %8.1f us (%zu names hold the typed bytes)\n",
              pass / n, passed);
  std::printf("ratio filter / one pass:       %8.2f (target at most 2)\n", filter / pass);
  return 0;
}
