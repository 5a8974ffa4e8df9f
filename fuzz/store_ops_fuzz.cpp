// Reads the input as a sequence of calls into data.dll's C functions (appends, changes and
// deletions of categories and items with fuzzed texts, numbers and icons, extra handles on the
// same file, closes and reopens) and applies them to a real store file in a scratch folder
// and to a plain model of what the calls promise. Every return value must match the model;
// after each last close the file must parse, read back through the calls, and hold exactly
// the model's records, and writing the parsed records again must give the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include "store_fuzz_support.h"

using namespace voru::fuzzing;
namespace store = voru::store;

namespace {

struct ModelRecord {
  std::array<std::string, 8> texts;  // the text fields by record position; icon and number unused
  std::optional<std::string> icon;   // the PNG bytes; nullopt: none
  int32_t number = 0;                // page type or kind
};

struct Model {
  store::StoreKind kind = store::StoreKind::kUndecided;
  std::vector<ModelRecord> records;

  bool Accepts(store::StoreKind wanted) const {
    return kind == store::StoreKind::kUndecided || kind == wanted;
  }
  bool Has(store::StoreKind wanted, int position) const {
    return kind == wanted && position >= 1 && position <= static_cast<int>(records.size());
  }
};

std::string Text(FuzzedDataProvider& in) {
  std::string text = in.ConsumeRandomLengthString(24);
  return text.substr(0, text.find('\0'));  // a C string ends at its NUL
}

// No icon argument (null), or PNG bytes: random, or long and repetitive so that deflating
// saves space and the store keeps a compressed stream.
std::optional<std::string> Icon(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return std::nullopt;
    case 1:
      return std::string();
    case 2:
      return in.ConsumeRandomLengthString(64);
    default:
      return std::string(in.ConsumeIntegralInRange<size_t>(1, 3000),
                         static_cast<char>(in.ConsumeIntegral<uint8_t>()));
  }
}

void Expect(bool condition, const std::string& what) {
  if (!condition) Fail(what);
}

// The file on disk against the model, and read back through a fresh handle.
void CheckFile(const std::string& path, const Model& model) {
  const auto bytes = ReadWhole(path);
  if (!bytes) {
    Expect(model.kind == store::StoreKind::kUndecided, "a store that took records left no file");
    return;
  }
  const auto file = std::make_shared<const std::string>(*bytes);
  const auto parsed = store::ParseStoreFile(file);
  Expect(parsed.has_value(), "the written file does not parse");
  Expect(parsed->kind == model.kind, "the written file is of the other kind");
  Expect(parsed->records.size() == model.records.size(), "the written file's record count");
  const store::FileFormat& format = store::FormatOf(parsed->kind);
  for (size_t i = 0; i < model.records.size(); ++i) {
    const ModelRecord& want = model.records[i];
    const store::Record& got = parsed->records[i];
    for (int f = 0; f < format.fieldCount; ++f) {
      if (f == store::kItemIcon) {
        Expect(InflatedIcon(got.fields[f]) == want.icon, "an icon in the file");
      } else if (f == format.numberField) {
        Expect(store::DecodeNumber(got.fields[f]) == want.number, "a number in the file");
      } else {
        Expect(got.fields[f] == want.texts[f], "a text in the file");
      }
    }
  }
  Expect(store::SerializeStore(format, parsed->records) == *bytes, "the file has a second form");
}

// Every read call on every position (and just outside) against the model.
void CheckReads(intptr_t handle, const Model& model) {
  const int count = static_cast<int>(model.records.size());
  Expect(GetdataMember(handle) == count, "GetdataMember");
  const bool header = model.kind == store::StoreKind::kHeader;
  const bool list = model.kind == store::StoreKind::kList;
  for (int p = 0; p <= count + 1; ++p) {
    const bool in = p >= 1 && p <= count;
    const ModelRecord* r = in ? &model.records[p - 1] : nullptr;
    auto text = [&](bool kindMatches, int field) {
      return kindMatches && r ? std::optional<std::string>(r->texts[field]) : std::nullopt;
    };
    auto icon = [&](bool kindMatches) { return kindMatches && r ? r->icon : std::nullopt; };
    Expect(TakeBlock(Readheadertitle(handle, p)) == text(header, store::kCategoryTitle),
           "Readheadertitle");
    Expect(TakeBlock(Readinglistrecords(handle, p)) == text(header, store::kCategoryListText),
           "Readinglistrecords");
    Expect(TakeBlock(Readheadericon(handle, p)) == icon(header), "Readheadericon");
    Expect(Readpagetype(handle, p) == (header && r ? r->number : -1), "Readpagetype");
    Expect(TakeBlock(ReadentriesName(handle, p)) == text(list, store::kItemName),
           "ReadentriesName");
    Expect(TakeBlock(ReadentriesPath(handle, p)) == text(list, store::kItemPath),
           "ReadentriesPath");
    Expect(TakeBlock(ReadentriesCMD(handle, p)) == text(list, store::kItemCommandLine),
           "ReadentriesCMD");
    Expect(TakeBlock(ReadentriesShortcuts(handle, p)) == text(list, store::kItemShortcuts),
           "ReadentriesShortcuts");
    Expect(TakeBlock(ReadentriesOffweb(handle, p)) == text(list, store::kItemWebSite),
           "ReadentriesOffweb");
    Expect(TakeBlock(ReadentriesRemark(handle, p)) == text(list, store::kItemRemark),
           "ReadentriesRemark");
    Expect(TakeBlock(ReadentriesIcon(handle, p)) == icon(list), "ReadentriesIcon");
    Expect(ReadentriesKind(handle, p) == (list && r ? r->number : 0), "ReadentriesKind");
  }
  // The enumeration gives every item's name and icon in order.
  struct Seen {
    std::vector<std::pair<std::string, std::optional<std::string>>> items;
  } seen;
  const int ran = Limakesalistdata(
      handle,
      [](intptr_t context, const char* name, const uint8_t* icon) {
        std::optional<std::string> png;
        if (icon) {
          uint32_t length = 0;
          std::memcpy(&length, icon - 4, 4);
          png.emplace(reinterpret_cast<const char*>(icon), length);
        }
        reinterpret_cast<Seen*>(context)->items.emplace_back(name, png);
        return 0;
      },
      reinterpret_cast<intptr_t>(&seen));
  Expect(ran == (header ? 0 : 1), "Limakesalistdata's result");
  if (list) {
    Expect(seen.items.size() == model.records.size(), "enumerated items");
    for (size_t i = 0; i < seen.items.size(); ++i) {
      Expect(seen.items[i].first == model.records[i].texts[store::kItemName], "enumerated name");
      Expect(seen.items[i].second == model.records[i].icon, "enumerated icon");
    }
  }
}

const uint8_t* IconArgument(const std::optional<std::string>& icon,
                            std::optional<IconBlock>& block) {
  if (!icon) return nullptr;
  block.emplace(*icon);
  return block->get();
}

// An icon argument's effect: null keeps, empty PNG bytes clear, anything else is stored.
void ApplyIcon(const std::optional<std::string>& given, std::optional<std::string>& stored) {
  if (!given) return;
  stored = given->empty() ? std::nullopt : given;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string path = ScratchFolder() + "/store.dat";
  unlink(path.c_str());
  Model model;
  std::vector<intptr_t> handles;
  auto open = [&] {
    const intptr_t handle = OpenDatabase(path.c_str());
    Expect(handle > 0, "OpenDatabase on a sound or missing file");
    handles.push_back(handle);
  };
  open();
  CheckReads(handles[0], model);

  for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
    const intptr_t h = handles[in.ConsumeIntegralInRange<size_t>(0, handles.size() - 1)];
    const int count = static_cast<int>(model.records.size());
    const int position = in.ConsumeIntegralInRange<int>(-1, count + 1);
    std::optional<IconBlock> block;
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: {  // JoinHeader
        ModelRecord r;
        r.texts[store::kCategoryTitle] = Text(in);
        r.number = in.ConsumeIntegral<int32_t>();
        const auto icon = Icon(in);
        r.texts[store::kCategoryListText] = Text(in);
        const int got =
            JoinHeader(h, r.texts[store::kCategoryTitle].c_str(), r.number,
                       IconArgument(icon, block), 0, r.texts[store::kCategoryListText].c_str());
        const bool ok = model.Accepts(store::StoreKind::kHeader);
        Expect(got == (ok ? count + 1 : 0), "JoinHeader's result");
        if (ok) {
          ApplyIcon(icon, r.icon);
          model.kind = store::StoreKind::kHeader;
          model.records.push_back(r);
        }
        break;
      }
      case 1: {  // Joinentry
        ModelRecord r;
        for (int f : {store::kItemName, store::kItemPath}) r.texts[f] = Text(in);
        const auto icon = Icon(in);
        r.number = in.ConsumeIntegral<int32_t>();
        for (int f : {store::kItemCommandLine, store::kItemShortcuts, store::kItemWebSite,
                      store::kItemRemark})
          r.texts[f] = Text(in);
        const auto& t = r.texts;
        const int got = Joinentry(h, t[0].c_str(), IconArgument(icon, block), t[2].c_str(),
                                  r.number, t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str());
        const bool ok = model.Accepts(store::StoreKind::kList);
        Expect(got == (ok ? count + 1 : 0), "Joinentry's result");
        if (ok) {
          ApplyIcon(icon, r.icon);
          model.kind = store::StoreKind::kList;
          model.records.push_back(r);
        }
        break;
      }
      case 2: {  // Modclassproperties: empty texts and a null icon keep
        const std::string title = Text(in), list = Text(in);
        const int32_t type = in.ConsumeIntegral<int32_t>();
        const auto icon = Icon(in);
        const int got = Modclassproperties(h, position, title.c_str(), type,
                                           IconArgument(icon, block), 0, list.c_str());
        const bool ok = model.Has(store::StoreKind::kHeader, position);
        Expect(got == (ok ? 1 : 0), "Modclassproperties' result");
        if (ok) {
          ModelRecord& r = model.records[position - 1];
          if (!title.empty()) r.texts[store::kCategoryTitle] = title;
          if (!list.empty()) r.texts[store::kCategoryListText] = list;
          r.number = type;
          ApplyIcon(icon, r.icon);
        }
        break;
      }
      case 3:    // Modifyattribute: empty texts and a null icon keep
      case 4: {  // Replaceentry: texts exactly, shortcuts kept, a null icon keeps
        const bool modify = in.ConsumeBool();
        std::array<std::string, 8> t;
        for (int f : {store::kItemName, store::kItemPath, store::kItemCommandLine,
                      store::kItemShortcuts, store::kItemWebSite, store::kItemRemark})
          t[f] = Text(in);
        const auto icon = Icon(in);
        const uint8_t* iconArg = IconArgument(icon, block);
        const int got =
            modify ? Modifyattribute(h, position, t[0].c_str(), iconArg, t[2].c_str(), 0,
                                     t[4].c_str(), t[5].c_str(), t[6].c_str(), t[7].c_str())
                   : Replaceentry(h, position, t[0].c_str(), iconArg, t[2].c_str(), t[4].c_str(),
                                  t[6].c_str(), t[7].c_str());
        const bool ok = model.Has(store::StoreKind::kList, position);
        Expect(got == (ok ? 1 : 0), "Modifyattribute's or Replaceentry's result");
        if (ok) {
          ModelRecord& r = model.records[position - 1];
          for (int f : {store::kItemName, store::kItemPath, store::kItemCommandLine,
                        store::kItemShortcuts, store::kItemWebSite, store::kItemRemark}) {
            if (!modify && f == store::kItemShortcuts) continue;
            if (!modify || !t[f].empty()) r.texts[f] = t[f];
          }
          ApplyIcon(icon, r.icon);
        }
        break;
      }
      case 5:    // RemoveHeader
      case 6: {  // Deleteaformitem
        const bool header = in.ConsumeBool();
        const int got = header ? RemoveHeader(h, position) : Deleteaformitem(h, position);
        const bool ok =
            model.Has(header ? store::StoreKind::kHeader : store::StoreKind::kList, position);
        Expect(got == (ok ? 1 : 0), "RemoveHeader's or Deleteaformitem's result");
        if (ok) model.records.erase(model.records.begin() + (position - 1));
        break;
      }
      case 7:  // every read through one handle
        CheckReads(h, model);
        break;
      case 8:  // another handle on the same file, sharing the store
        if (handles.size() < 3) {
          open();
          Expect(GetdataMember(handles.back()) == count, "a second handle's count");
        }
        break;
      default: {  // close a handle; after the last one the file holds everything
        const size_t which = in.ConsumeIntegralInRange<size_t>(0, handles.size() - 1);
        Expect(CloseDatabase(handles[which]) == 1, "CloseDatabase");
        Expect(CloseDatabase(handles[which]) == 0, "a second CloseDatabase of one handle");
        handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(which));
        if (handles.empty()) {
          CheckFile(path, model);
          if (!ReadWhole(path)) model.kind = store::StoreKind::kUndecided;
          open();
          CheckReads(handles[0], model);
        }
        break;
      }
    }
  }
  for (intptr_t h : handles) Expect(CloseDatabase(h) == 1, "the final CloseDatabase");
  CheckFile(path, model);
  Expect(FlushDatabases() == 1, "FlushDatabases with nothing held");
  return 0;
}
