// The writer that the crash campaign kills: changes the stores of one data folder (and, on
// Windows, its settings file) through the real code in an endless loop - items appended,
// modified, replaced and deleted in batches on one handle, categories added, changed and
// removed with their lists, settings keys written - and journals, before each change, the
// contents it may leave and, after the store or the settings writer confirmed it, the content
// now on the disk (see crash_state.h).
//
//   crash_writer <data folder> <journal> <tag> [<batches>]
// With <batches> it ends by itself after that many (0: never). Exit codes: 0 ended, 2 the
// folder could not be read, 3 a call of the store or the settings writer failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "crash_state.h"
#include "store/data_store.h"
#include "store_test_support.h"

#ifdef _WIN32
#include "runtime/ini.h"
#endif

namespace voru::crash {
namespace {

// Holds in memory the content expected on the disk. Load fills this model once; each Step then
// plans a change on a copy, notes P, makes the change and, when every call succeeded, takes over
// the copy and notes C. A false from any of them must end the run, because the model and the disk
// may then differ.
class Writer {
 public:
  // The journal is opened for appending, so lines of earlier runs stay. A failed open shows up in
  // Load, not here.
  Writer(std::string folder, const std::string& journal, uint64_t seed)
      : folder_(std::move(folder)), journal_(std::fopen(journal.c_str(), "ab")), random_(seed) {
    // MaybeIcon draws an index below 4, so this list must keep four sizes.
    for (int size : {16, 24, 32, 48}) {
      const std::vector<uint8_t> png =
          store_test::MakePng(size, static_cast<uint32_t>(seed + size));
      icons_.emplace_back(png.begin(), png.end());
    }
  }

  // Must succeed before Note is called, as this is where a null journal is caught. Lists are read
  // for page type 0; for other types listText is not a file name.
  bool Load() {
    if (!journal_) return false;
    if (!ReadCategories(Join(folder_, kHeaderFile), categories_)) return false;
    for (const Category& k : categories_) {
      if (k.pageType == 0 && !ReadItems(Join(folder_, k.listText), lists_[k.listText])) {
        return false;
      }
    }
#ifdef _WIN32
    if (!ReadSettings(Join(folder_, kSettingsFile), settings_)) return false;
#endif
    return true;
  }

  // The flush hands the line to the system before the caller goes on, so a P line outlives a kill
  // that comes during the change it announces.
  void Note(const std::string& line) {
    std::fputs((line + "\n").c_str(), journal_);
    std::fflush(journal_);  // one write: a kill cuts it off whole or not at all
  }

  bool Step() {
    // Rolls 0 to 5 add a category, 6 to 9 modify one, 10 and 11 remove one, and 12 to 29 write a
    // setting on Windows; the rest change a list. With a single category, 10 and 11 fall through
    // to the next case. No categories at all leads to an add, so ModifyCategory has one to pick.
    const int roll = Below(100);
    if (categories_.empty() || roll < 6) return AddCategory();
    if (roll < 10) return ModifyCategory();
    if (roll < 12 && categories_.size() > 1) return RemoveCategory();
#ifdef _WIN32
    if (roll < 30) return WriteSetting();
#endif
    return ChangeList();
  }

 private:
  // Gives 0 to n - 1. n must be above 0, so callers check for empty lists first.
  int Below(int n) {
    return static_cast<int>(random_() % static_cast<uint64_t>(n));
  }

  // Printable text with now and then a Chinese character in GBK.
  std::string Text(int longest) {
    static const char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::string text;
    // At least 1, so the result is never empty and MaybeText can use an empty string for "no
    // text". A double-byte character at the end may exceed the length by one byte.
    const int length = 1 + Below(longest);
    while (static_cast<int>(text.size()) < length) {
      if (Below(8) == 0) {
        text += "\xB2\xE2";  // a GBK double-byte character
      } else {
        // sizeof counts the terminating zero, which must not be drawn.
        text += kLetters[Below(sizeof kLetters - 1)];
      }
    }
    return text;
  }
  std::string MaybeText(int longest) {
    return Below(2) ? Text(longest) : std::string();
  }
  // Points into icons_, which is not changed after the constructor, so the pointer may be kept in
  // a planned change. Null in one case of three.
  const std::string* MaybeIcon() {
    return Below(3) == 0 ? nullptr : &icons_[Below(4)];
  }

  // `bytes` with its 32-bit length before it, as icons go into the store.
  static std::vector<uint8_t> IconArgument(const std::string* png) {
    if (!png) return {};
    return store_test::WithLength(std::vector<uint8_t>(png->begin(), png->end()));
  }
  // Steps over the four length bytes, which stay just before the address passed on. The vector
  // must outlive the store call that uses the pointer.
  static const uint8_t* Pointer(const std::vector<uint8_t>& argument) {
    return argument.empty() ? nullptr : argument.data() + 4;
  }

  bool Fail(const char* what) {
    std::fprintf(stderr, "crash_writer: %s failed\n", what);
    return false;
  }

  // The common path of all category changes: `expected` is the whole header content after
  // `change`, and becomes the model once the store has closed without a failure.
  bool WriteHeader(const std::vector<Category>& expected,
                   const std::function<bool(intptr_t)>& change) {
    Note(std::string("P ") + kHeaderFile + " " + Digest(expected));
    const intptr_t store = OpenDatabase(Join(folder_, kHeaderFile).c_str());
    if (store <= 0) return Fail("OpenDatabase of the header store");
    const bool changed = change(store);
    // CloseDatabase comes first in the condition, so the handle is closed even when the change
    // failed.
    if (!CloseDatabase(store) || !changed) return Fail("a change of the header store");
    categories_ = expected;
    Note(std::string("C ") + kHeaderFile + " " + Digest(categories_));
    return true;
  }

  bool AddCategory() {
    // Caps the header at ten categories by removing one instead.
    if (categories_.size() >= 10) return RemoveCategory();
    Category k;
    k.title = Text(12);
    k.pageType = Below(6) == 0 ? 1 : 0;
    if (const std::string* icon = MaybeIcon()) k.icon = *icon;
    char name[40];
    // "L", 16 digits and ".dat" make 21 characters, well within the buffer. A random 64-bit name
    // makes it very unlikely that a list reuses the file of another.
    std::snprintf(name, sizeof name, "L%016llx.dat", static_cast<unsigned long long>(random_()));
    k.listText = k.pageType == 0 ? std::string(name) : "http://example.com/" + Text(10);
    std::vector<Category> expected = categories_;
    expected.push_back(k);
    const std::vector<uint8_t> icon = IconArgument(k.icon.empty() ? nullptr : &k.icon);
    // Counted from 1 after the append: with three categories stored, the store must answer 4.
    const int position = static_cast<int>(expected.size());
    if (!WriteHeader(expected, [&](intptr_t store) {
          return JoinHeader(store, k.title.c_str(), k.pageType, Pointer(icon), 0,
                            k.listText.c_str()) == position;
        })) {
      return false;
    }
    // Adds an empty list to the model but makes no file; a missing file counts as empty content.
    if (k.pageType == 0) lists_[k.listText];
    return true;
  }

  bool ModifyCategory() {
    const int at = Below(static_cast<int>(categories_.size()));
    // An empty title or a null icon leaves that field as it was in `expected`. When both are left
    // out the digest stays the same, and ReadJournal does not count the confirmation as new
    // content.
    const std::string title = MaybeText(12);
    const std::string* png = MaybeIcon();
    std::vector<Category> expected = categories_;
    if (!title.empty()) expected[at].title = title;
    if (png) expected[at].icon = *png;
    const std::vector<uint8_t> icon = IconArgument(png);
    return WriteHeader(expected, [&](intptr_t store) {
      return Modclassproperties(store, at + 1, title.c_str(), expected[at].pageType, Pointer(icon),
                                0, "") == 1;
    });
  }

  bool RemoveCategory() {
    const int at = Below(static_cast<int>(categories_.size()));
    // A copy, because WriteHeader replaces categories_ and the list name is needed afterwards.
    const Category gone = categories_[at];
    std::vector<Category> expected = categories_;
    expected.erase(expected.begin() + at);
    // The header goes first. A kill between the two steps leaves a list file without a category,
    // never a category whose list was removed ahead of it.
    if (!WriteHeader(expected, [&](intptr_t store) { return RemoveHeader(store, at + 1) == 1; })) {
      return false;
    }
    if (gone.pageType != 0) return true;
    // Its list goes with it, as the category window removes it.
    Note("P " + gone.listText + " " + EmptyDigest());
    // Removing a file that does not exist sets no error, so a list that was never written passes
    // too.
    std::error_code error;
    std::filesystem::remove(Join(folder_, gone.listText), error);
    if (error) return Fail("removing a list file");
    lists_.erase(gone.listText);
    Note("C " + gone.listText + " " + EmptyDigest());
    return true;
  }

  bool ChangeList() {
    std::vector<int> lists;
    for (size_t n = 0; n < categories_.size(); ++n) {
      if (categories_[n].pageType == 0) lists.push_back(static_cast<int>(n));
    }
    // With ten categories and no list among them, AddCategory turns this into a removal.
    if (lists.empty()) return AddCategory();
    const std::string name = categories_[lists[Below(static_cast<int>(lists.size()))]].listText;
    // Changes are applied to this copy; lists_ takes it over after the close succeeded.
    std::vector<Item> items = lists_[name];
    // The batch: each change is planned on the model first, so that the journal can name every
    // content the file may hold while the batch runs.
    std::vector<std::function<bool(intptr_t)>> changes;
    std::string pending = "P " + name;
    const int count = 1 + Below(8);
    for (int n = 0; n < count; ++n) {
      const int roll = items.empty() ? 0 : Below(items.size() >= 40 ? 50 : 100);
      // An empty list has no index to draw. Roll 0 then leads to an append, which does not use
      // `at`.
      const int at = items.empty() ? 0 : Below(static_cast<int>(items.size()));
      if (roll < 45) {
        Item i;
        i.name = Text(16);
        if (const std::string* icon = MaybeIcon()) i.icon = *icon;
        i.path = "C:\\" + Text(30);
        i.kind = Below(4);
        i.commandLine = MaybeText(20);
        i.shortcuts = MaybeText(8);
        i.webSite = MaybeText(20);
        i.remark = MaybeText(40);
        items.push_back(i);
        const int position = static_cast<int>(items.size());
        // Captures by value, since `i` is gone when the batch runs. The position holds because the
        // changes run in the order planned: with five items, a delete followed by an append
        // expects 5.
        changes.push_back([i, position, this](intptr_t store) {
          const std::vector<uint8_t> icon = IconArgument(i.icon.empty() ? nullptr : &i.icon);
          return Joinentry(store, i.name.c_str(), Pointer(icon), i.path.c_str(), i.kind,
                           i.commandLine.c_str(), i.shortcuts.c_str(), i.webSite.c_str(),
                           i.remark.c_str()) == position;
        });
      } else if (roll < 65) {
        // Empty texts and no icon keep what is stored.
        Item c{MaybeText(16), {},           MaybeText(30), 0,
               MaybeText(20), MaybeText(8), MaybeText(20), MaybeText(40)};
        if (const std::string* icon = MaybeIcon()) c.icon = *icon;
        Item& i = items[at];
        const auto keep = [](std::string& field, const std::string& change) {
          if (!change.empty()) field = change;
        };
        keep(i.name, c.name);
        keep(i.icon, c.icon);
        keep(i.path, c.path);
        keep(i.commandLine, c.commandLine);
        keep(i.shortcuts, c.shortcuts);
        keep(i.webSite, c.webSite);
        keep(i.remark, c.remark);
        // Passes on the change `c`, not the merged item, so that the store does its own merging
        // and the digest of the model checks it. The kind goes in as 0 while the model keeps its
        // old one.
        changes.push_back([c, at, this](intptr_t store) {
          const std::vector<uint8_t> icon = IconArgument(c.icon.empty() ? nullptr : &c.icon);
          return Modifyattribute(store, at + 1, c.name.c_str(), Pointer(icon), c.path.c_str(), 0,
                                 c.commandLine.c_str(), c.shortcuts.c_str(), c.webSite.c_str(),
                                 c.remark.c_str()) == 1;
        });
      } else if (roll < 80) {
        // Every text as given, empty ones included; the kind and the shortcuts stay.
        Item& i = items[at];
        i.name = MaybeText(16);
        const std::string* png = MaybeIcon();
        if (png) i.icon = *png;
        i.path = MaybeText(30);
        i.commandLine = MaybeText(20);
        i.webSite = MaybeText(20);
        i.remark = MaybeText(40);
        // Although `i` is a reference, this capture copies the item, so later changes in the batch
        // that alter or move it do not reach this call. A null png leaves the icon in the model
        // alone.
        changes.push_back([i, png, at, this](intptr_t store) {
          const std::vector<uint8_t> icon = IconArgument(png);
          return Replaceentry(store, at + 1, i.name.c_str(), Pointer(icon), i.path.c_str(),
                              i.commandLine.c_str(), i.webSite.c_str(), i.remark.c_str()) == 1;
        });
      } else {
        // Later items move down by one, in the model as in the store: after deleting index 1, the
        // former third item is number 2 for the changes that follow.
        items.erase(items.begin() + at);
        changes.push_back([at](intptr_t store) { return Deleteaformitem(store, at + 1) == 1; });
      }
      // One digest after each change, so a batch of three names three contents, the last of which
      // is the one confirmed at the end.
      pending += " " + Digest(items);
    }
    Note(pending);
    const intptr_t store = OpenDatabase(Join(folder_, name).c_str());
    if (store <= 0) return Fail("OpenDatabase of a list");
    bool changed = true;
    // After a failure the remaining changes are skipped, as their numbers assume that the earlier
    // ones took effect. The close below still happens.
    for (const auto& change : changes) changed = changed && change(store);
    if (!CloseDatabase(store) || !changed) return Fail("a change of a list");
    lists_[name] = items;
    Note("C " + name + " " + Digest(items));
    return true;
  }

#ifdef _WIN32
  bool WriteSetting() {
    static const char* const kSections[] = {"Applied", "Online", "Window"};
    static const char* const kKeys[] = {"Ownerkey", "Skin", "Left", "Top", "Automaticallywithdraw"};
    const std::string section = kSections[Below(3)];
    const std::string key = kKeys[Below(5)];
    const std::string value = Text(24);
    Settings expected = settings_;
    // Adds the section or the key when it is not there yet.
    expected[section][key] = value;
    Note(std::string("P ") + kSettingsFile + " " + Digest(expected));
    if (!IniWrite(Join(folder_, kSettingsFile), section, key, value)) return Fail("IniWrite");
    settings_ = expected;
    Note(std::string("C ") + kSettingsFile + " " + Digest(settings_));
    return true;
  }
#endif

  const std::string folder_;
  std::FILE* journal_;
  std::mt19937_64 random_;
  std::vector<std::string> icons_;
  std::vector<Category> categories_;
  // By list file name, for categories of page type 0.
  std::map<std::string, std::vector<Item>> lists_;
  // Stays empty outside Windows, where Load does not read the settings file.
  Settings settings_;
};

}  // namespace
}  // namespace voru::crash

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: crash_writer <data folder> <journal> <tag> [<batches>]\n");
    return 1;
  }
  // Text that is not a number gives 0, which means an endless run.
  const long batches = argc > 4 ? std::atol(argv[4]) : 0;
  std::random_device device;
  // Two random draws fill the upper and lower half of the seed and the tag is mixed in, so runs
  // with the same tag still differ.
  voru::crash::Writer writer(
      argv[1], argv[2], (static_cast<uint64_t>(device()) << 32) ^ device() ^ std::atol(argv[3]));
  if (!writer.Load()) {
    std::fprintf(stderr, "crash_writer: the data folder could not be read\n");
    return 2;
  }
  // Written after Load, so an S line also tells that the folder was readable after the previous
  // kill.
  writer.Note(std::string("S ") + argv[3]);
  for (long n = 0; batches == 0 || n < batches; ++n) {
    if (!writer.Step()) return 3;
  }
  return 0;
}
