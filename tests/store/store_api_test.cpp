// The exported C functions, called as the program calls them (on Windows through data.dll).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/data_store.h"
#include "store_test_support.h"

namespace voru::store_test {
namespace {

// Copies a returned text and gives the block back. The length sits in the four bytes before the
// text. The copy has to come before FreeDataBlock, and null becomes "<null>" so that it never
// passes for an empty text.
std::string Take(char* block) {
  if (!block) return "<null>";
  uint32_t length = 0;
  std::memcpy(&length, block - 4, 4);
  std::string text(block, length);
  // The closing zero is not counted in the length, so it is checked separately, while the block
  // still exists.
  EXPECT_EQ(block[length], '\0');
  FreeDataBlock(block);
  return text;
}

// Leaves the memory with its owner, so it suits both the blocks TakeIcon frees and the icons
// RecordVisit is merely shown. Null gives an empty vector, so tests that expect no icon from a
// read call compare the pointer itself with nullptr.
std::vector<uint8_t> CopyIcon(const uint8_t* icon) {
  if (!icon) return {};
  uint32_t length = 0;
  std::memcpy(&length, icon - 4, 4);
  return std::vector<uint8_t>(icon, icon + length);
}

// The counterpart of Take for icons: copy first, then free. A null block passes through both steps
// and yields an empty vector.
std::vector<uint8_t> TakeIcon(uint8_t* block) {
  std::vector<uint8_t> bytes = CopyIcon(block);
  FreeDataBlock(block);
  return bytes;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own scratch
// folder and no store files from another test.
class StoreApiTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  // Both vectors hold a four-byte length followed by the image, the layout CopyIcon reads. icon1()
  // and icon2() point just past the length into these constant members, so the pointers hold as
  // long as the fixture does.
  const std::vector<uint8_t> png1 = WithLength(MakePng(48, 1));
  const std::vector<uint8_t> png2 = WithLength(MakePng(48, 2));
  const uint8_t* icon1() const { return png1.data() + 4; }
  const uint8_t* icon2() const { return png2.data() + 4; }
  // Strips the four length bytes, because CopyIcon and TakeIcon return the image alone.
  std::vector<uint8_t> Png(const std::vector<uint8_t>& withLength) const {
    return std::vector<uint8_t>(withLength.begin() + 4, withLength.end());
  }

  // A header store with categories "A" (list a.dat, icon 1), "B" (web page), "C" (list c.dat).
  intptr_t HeaderWithThree(const std::string& path) {
    // The caller must close the returned handle. EXPECT is used since ASSERT needs a function that
    // returns void. The results 1, 2, 3 are the positions of the new categories, so they also show
    // that the store at this path began empty.
    const intptr_t h = OpenDatabase(path.c_str());
    EXPECT_GT(h, 0);
    EXPECT_EQ(JoinHeader(h, "A", 0, icon1(), 0, "a.dat"), 1);
    EXPECT_EQ(JoinHeader(h, "B", 1, nullptr, 0, "http://b.example/"), 2);
    EXPECT_EQ(JoinHeader(h, "C", 0, icon2(), 0, "c.dat"), 3);
    return h;
  }

  // A list with items "one", "two", "three" (icons 1, none, 2; kinds 2, 0, -7).
  intptr_t ListWithThree(const std::string& path) {
    // The caller closes this handle too. The items differ in each field, and "two" leaves its icon
    // and optional texts empty, so a mixed-up position or a lost field shows in the comparisons.
    const intptr_t h = OpenDatabase(path.c_str());
    EXPECT_GT(h, 0);
    EXPECT_EQ(Joinentry(h, "one", icon1(), "C:\\one.exe", 2, "-a", "s1", "w1", "r1"), 1);
    EXPECT_EQ(Joinentry(h, "two", nullptr, "C:\\two", 0, "", "", "", ""), 2);
    EXPECT_EQ(Joinentry(h, "three", icon2(), "reg=Three", -7, "-c", "s3", "w3", "r3"), 3);
    return h;
  }

  // Positions run from 1 to the count inclusive. Take frees each block as it goes, so nothing is
  // left for the caller to release.
  std::vector<std::string> Names(intptr_t h) {
    std::vector<std::string> names;
    for (int i = 1; i <= GetdataMember(h); ++i) names.push_back(Take(ReadentriesName(h, i)));
    return names;
  }
  std::vector<std::string> Titles(intptr_t h) {
    std::vector<std::string> titles;
    for (int c = 1; c <= GetdataMember(h); ++c) titles.push_back(Take(Readheadertitle(h, c)));
    return titles;
  }
};

TEST_F(StoreApiTest, HeaderStoreKeepsCategoriesAcrossReopen) {
  const std::string path = folder.Path("classification.dat");
  intptr_t h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetdataMember(h), 0);  // a missing file is an empty store
  EXPECT_FALSE(FileExists(path));
  ASSERT_EQ(CloseDatabase(h), 1);
  EXPECT_FALSE(FileExists(path));  // nothing added: nothing written

  // The same path is filled, closed and opened again before anything is checked, so the values
  // below have been through the file and not just through the handle that added them.
  h = HeaderWithThree(path);
  ASSERT_EQ(CloseDatabase(h), 1);
  h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetdataMember(h), 3);
  EXPECT_EQ(Titles(h), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Readpagetype(h, 1), 0);
  EXPECT_EQ(Readpagetype(h, 2), 1);
  EXPECT_EQ(Take(Readinglistrecords(h, 1)), "a.dat");
  EXPECT_EQ(Take(Readinglistrecords(h, 2)), "http://b.example/");
  EXPECT_EQ(TakeIcon(Readheadericon(h, 1)), Png(png1));
  // Compared as a pointer because TakeIcon would turn both a missing icon and one of length 0 into
  // an empty vector.
  EXPECT_EQ(Readheadericon(h, 2), nullptr);
  EXPECT_EQ(TakeIcon(Readheadericon(h, 3)), Png(png2));
  EXPECT_EQ(CloseDatabase(h), 1);
}

TEST_F(StoreApiTest, ListStoreKeepsEveryFieldAcrossReopen) {
  const std::string path = folder.Path("12345678.dat");
  ASSERT_EQ(CloseDatabase(ListWithThree(path)), 1);
  const intptr_t h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetdataMember(h), 3);
  EXPECT_EQ(Names(h), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(Take(ReadentriesPath(h, 1)), "C:\\one.exe");
  EXPECT_EQ(Take(ReadentriesCMD(h, 1)), "-a");
  EXPECT_EQ(Take(ReadentriesShortcuts(h, 1)), "s1");
  EXPECT_EQ(Take(ReadentriesOffweb(h, 1)), "w1");
  EXPECT_EQ(Take(ReadentriesRemark(h, 1)), "r1");
  // An empty text comes back as a block of length 0, not as null. Take would have turned null into
  // "<null>".
  EXPECT_EQ(Take(ReadentriesCMD(h, 2)), "");
  EXPECT_EQ(Take(ReadentriesPath(h, 3)), "reg=Three");
  EXPECT_EQ(ReadentriesKind(h, 1), 2);
  // A negative kind checks that the sign survives the file as well as the digits.
  EXPECT_EQ(ReadentriesKind(h, 3), -7);
  EXPECT_EQ(TakeIcon(ReadentriesIcon(h, 1)), Png(png1));
  EXPECT_EQ(ReadentriesIcon(h, 2), nullptr);
  EXPECT_EQ(CloseDatabase(h), 1);
}

TEST_F(StoreApiTest, GbkTextsAndPathsAreKeptAsGbk) {
  const std::string name = "岚舟桌面";  // GBK bytes at compile time
  // Guards the test itself: four characters take two bytes each in GBK, which makes 8. Had the
  // compiler stored the literal as UTF-8 it would be 12, and the checks below would no longer be
  // about GBK.
  ASSERT_EQ(name.size(), 8u);
  const std::string path = folder.folder() + "/列表.dat";
  intptr_t h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  ASSERT_EQ(Joinentry(h, name.c_str(), nullptr, "D:\\软件\\a.exe", 2, "", "", "", "备注"), 1);
  ASSERT_EQ(CloseDatabase(h), 1);
  const auto files = folder.FileNames();
  // Must stop the test on failure, because the lines below take the first file of the folder as
  // the store.
  ASSERT_EQ(files.size(), 1u);
#ifdef _WIN32
  // Compares wide characters, so the GBK bytes of the path must have been decoded to the right
  // file name. Writing and reading through the same wrong name would pass the reopen below but not
  // this.
  EXPECT_EQ(std::filesystem::path(folder.folder()).append(L"列表.dat").filename().wstring(),
            std::filesystem::directory_iterator(folder.folder())->path().filename().wstring());
#else
  // Here the file name is compared byte for byte, so the GBK bytes must reach the folder
  // unconverted.
  EXPECT_EQ(files[0], "列表.dat");
#endif
  h = OpenDatabase(path.c_str());
  EXPECT_EQ(Take(ReadentriesName(h, 1)), name);
  EXPECT_EQ(Take(ReadentriesPath(h, 1)), "D:\\软件\\a.exe");
  EXPECT_EQ(Take(ReadentriesRemark(h, 1)), "备注");
  CloseDatabase(h);
}

TEST_F(StoreApiTest, PositionsOutsideTheStoreFailAndChangeNothing) {
  const std::string headerPath = folder.Path("classification.dat");
  const std::string listPath = folder.Path("list.dat");
  ASSERT_EQ(CloseDatabase(HeaderWithThree(headerPath)), 1);
  ASSERT_EQ(CloseDatabase(ListWithThree(listPath)), 1);
  // Taken after both stores are closed, so these bytes are the complete files that the last two
  // checks compare against.
  const std::string headerBefore = ReadFileBytes(headerPath);
  const std::string listBefore = ReadFileBytes(listPath);

  const intptr_t header = OpenDatabase(headerPath.c_str());
  const intptr_t list = OpenDatabase(listPath.c_str());
  // With three entries, 0 and 4 lie just outside either end, and -1 covers negative positions.
  for (int position : {0, 4, -1}) {
    SCOPED_TRACE(position);
    // Failure is -1 here because 0 is a real page type. ReadentriesKind below reports 0 instead,
    // which is also the kind of item "two", so its result alone does not tell a caller that the
    // position was wrong.
    EXPECT_EQ(Readpagetype(header, position), -1);
    EXPECT_EQ(Readheadertitle(header, position), nullptr);
    EXPECT_EQ(Readheadericon(header, position), nullptr);
    EXPECT_EQ(Readinglistrecords(header, position), nullptr);
    EXPECT_EQ(Modclassproperties(header, position, "X", 0, icon1(), 48, "x.dat"), 0);
    EXPECT_EQ(RemoveHeader(header, position), 0);
    // The braces compile only while these six readers share one signature. ReadentriesIcon returns
    // a different pointer type and is therefore checked on its own.
    for (auto read : {ReadentriesPath, ReadentriesCMD, ReadentriesShortcuts, ReadentriesOffweb,
                      ReadentriesRemark, ReadentriesName}) {
      EXPECT_EQ(read(list, position), nullptr);
    }
    EXPECT_EQ(ReadentriesIcon(list, position), nullptr);
    EXPECT_EQ(ReadentriesKind(list, position), 0);
    EXPECT_EQ(Modifyattribute(list, position, "X", icon1(), "p", 0, "c", "", "w", "r"), 0);
    EXPECT_EQ(Deleteaformitem(list, position), 0);
  }
  EXPECT_EQ(GetdataMember(header), 3);
  EXPECT_EQ(GetdataMember(list), 3);
  EXPECT_EQ(CloseDatabase(header), 1);
  EXPECT_EQ(CloseDatabase(list), 1);
  // Compared only after the closes, since a close can still write pending changes. A refused call
  // that had altered the store would show up here.
  EXPECT_EQ(ReadFileBytes(headerPath), headerBefore);
  EXPECT_EQ(ReadFileBytes(listPath), listBefore);
}

TEST_F(StoreApiTest, ModclasspropertiesKeepsFieldsGivenEmpty) {
  struct Case {
    const char* title;
    int type;
    bool newIcon;
    const char* listText;
    const char* wantTitle;
    const char* wantListText;
    bool wantNewIcon;
  };
  // Each row changes position 1, which starts as "A", type 0, icon 1, "a.dat". In the fourth row
  // the empty list text keeps "a.dat" while title, type and icon are replaced. A null icon
  // likewise keeps icon 1.
  const Case cases[] = {
      {"New", 1, true, "new.dat", "New", "new.dat", true},
      {"", 1, true, "new.dat", "A", "new.dat", true},
      {"New", 0, false, "new.dat", "New", "new.dat", false},
      {"New", 1, true, "", "New", "a.dat", true},
      {"", 0, false, "", "A", "a.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + "/" + c.listText);
    // A folder per case, so that each row starts from the same three categories and not from the
    // previous row's result.
    ScratchFolder scratch;
    const std::string path = scratch.Path("classification.dat");
    const intptr_t h = HeaderWithThree(path);
    ASSERT_EQ(
        Modclassproperties(h, 1, c.title, c.type, c.newIcon ? icon2() : nullptr, 48, c.listText),
        1);
    ASSERT_EQ(CloseDatabase(h), 1);
    const intptr_t again = OpenDatabase(path.c_str());
    EXPECT_EQ(Take(Readheadertitle(again, 1)), c.wantTitle);
    EXPECT_EQ(Readpagetype(again, 1), c.type);  // always replaced
    EXPECT_EQ(TakeIcon(Readheadericon(again, 1)), Png(c.wantNewIcon ? png2 : png1));
    EXPECT_EQ(Take(Readinglistrecords(again, 1)), c.wantListText);
    // The neighbours must stay as they were, in the same order.
    EXPECT_EQ(Titles(again), (std::vector<std::string>{c.wantTitle, "B", "C"}));
    CloseDatabase(again);
  }
}

TEST_F(StoreApiTest, ModifyattributeKeepsFieldsGivenEmpty) {
  struct Case {
    std::vector<const char*> given;  // name, path, command line, web site, remark
    bool newIcon;
    std::vector<const char*> want;
  };
  const Case cases[] = {
      {{"N", "P", "C", "W", "R"}, true, {"N", "P", "C", "W", "R"}},
      {{"", "", "", "", ""}, false, {"one", "C:\\one.exe", "-a", "w1", "r1"}},
      {{"N", "", "C", "", "R"}, false, {"N", "C:\\one.exe", "C", "w1", "R"}},
      {{"", "P", "", "W", ""}, true, {"one", "P", "-a", "W", "r1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.given[0]) + "/" + c.given[1]);
    ScratchFolder scratch;
    const std::string path = scratch.Path("list.dat");
    const intptr_t h = ListWithThree(path);
    // The call takes icon, kind and shortcuts in between the five texts of the row. Kind is passed
    // as 0 and shortcuts as empty in each case, yet the stored 2 and "s1" are expected to stay.
    ASSERT_EQ(Modifyattribute(h, 1, c.given[0], c.newIcon ? icon2() : nullptr, c.given[1], 0,
                              c.given[2], "", c.given[3], c.given[4]),
              1);
    ASSERT_EQ(CloseDatabase(h), 1);
    const intptr_t again = OpenDatabase(path.c_str());
    EXPECT_EQ(Take(ReadentriesName(again, 1)), c.want[0]);
    EXPECT_EQ(Take(ReadentriesPath(again, 1)), c.want[1]);
    EXPECT_EQ(Take(ReadentriesCMD(again, 1)), c.want[2]);
    EXPECT_EQ(Take(ReadentriesOffweb(again, 1)), c.want[3]);
    EXPECT_EQ(Take(ReadentriesRemark(again, 1)), c.want[4]);
    EXPECT_EQ(Take(ReadentriesShortcuts(again, 1)), "s1");  // always given empty
    EXPECT_EQ(ReadentriesKind(again, 1), 2);                // kept
    EXPECT_EQ(TakeIcon(ReadentriesIcon(again, 1)), Png(c.newIcon ? png2 : png1));
    EXPECT_EQ(Names(again)[1], "two");
    CloseDatabase(again);
  }
}

// Replaceentry stores the texts exactly, empty ones included, where Modifyattribute keeps them;
// the icon is kept only when none is given, and kind and shortcuts always.
TEST_F(StoreApiTest, ReplaceentryStoresTextsExactlyAndKeepsKindAndShortcuts) {
  struct Case {
    std::vector<const char*> given;  // name, path, command line, web site, remark
    bool newIcon;
  };
  // There is no column of wanted texts because the given ones must come back unchanged. The first
  // row includes a line break in the remark, and the last one empties even the name and the path.
  const Case cases[] = {
      {{"N", "P", "C", "W", "R\r\nline 2"}, true},
      {{"N", "P", "", "", ""}, false},
      {{"", "", "", "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.given[0]) + "/" + c.given[2]);
    ScratchFolder scratch;
    const std::string path = scratch.Path("list.dat");
    const intptr_t h = ListWithThree(path);
    // The call has no parameters for kind or shortcuts, so the old values of item 1 have to be
    // carried over.
    ASSERT_EQ(Replaceentry(h, 1, c.given[0], c.newIcon ? icon2() : nullptr, c.given[1], c.given[2],
                           c.given[3], c.given[4]),
              1);
    ASSERT_EQ(CloseDatabase(h), 1);
    const intptr_t again = OpenDatabase(path.c_str());
    EXPECT_EQ(Take(ReadentriesName(again, 1)), c.given[0]);
    EXPECT_EQ(Take(ReadentriesPath(again, 1)), c.given[1]);
    EXPECT_EQ(Take(ReadentriesCMD(again, 1)), c.given[2]);
    EXPECT_EQ(Take(ReadentriesOffweb(again, 1)), c.given[3]);
    EXPECT_EQ(Take(ReadentriesRemark(again, 1)), c.given[4]);
    EXPECT_EQ(Take(ReadentriesShortcuts(again, 1)), "s1");
    EXPECT_EQ(ReadentriesKind(again, 1), 2);
    EXPECT_EQ(TakeIcon(ReadentriesIcon(again, 1)), Png(c.newIcon ? png2 : png1));
    EXPECT_EQ(Names(again), (std::vector<std::string>{c.given[0], "two", "three"}));
    CloseDatabase(again);
  }
  // Out of range, a header store and a bad handle change nothing.
  ScratchFolder scratch;
  const intptr_t list = ListWithThree(scratch.Path("list.dat"));
  const intptr_t header = HeaderWithThree(scratch.Path("header.dat"));
  EXPECT_EQ(Replaceentry(list, 4, "X", nullptr, "p", "", "", ""), 0);
  EXPECT_EQ(Replaceentry(list, 0, "X", nullptr, "p", "", "", ""), 0);
  EXPECT_EQ(Replaceentry(header, 1, "X", nullptr, "p", "", "", ""), 0);
  EXPECT_EQ(Replaceentry(0, 1, "X", nullptr, "p", "", "", ""), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"one", "two", "three"}));
  CloseDatabase(list);
  CloseDatabase(header);
}

TEST_F(StoreApiTest, RemovalMovesLaterEntriesUp) {
  struct Case {
    int position;
    std::vector<std::string> headerLeft, listLeft;
  };
  // The first, the middle and the last position, so the number of entries that move up is two, one
  // and none.
  const Case cases[] = {
      {1, {"B", "C"}, {"two", "three"}},
      {2, {"A", "C"}, {"one", "three"}},
      {3, {"A", "B"}, {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ScratchFolder scratch;
    const std::string headerPath = scratch.Path("classification.dat");
    const std::string listPath = scratch.Path("list.dat");
    intptr_t header = HeaderWithThree(headerPath);
    intptr_t list = ListWithThree(listPath);
    ASSERT_EQ(RemoveHeader(header, c.position), 1);
    ASSERT_EQ(Deleteaformitem(list, c.position), 1);
    ASSERT_EQ(CloseDatabase(header), 1);
    ASSERT_EQ(CloseDatabase(list), 1);
    header = OpenDatabase(headerPath.c_str());
    list = OpenDatabase(listPath.c_str());
    EXPECT_EQ(Titles(header), c.headerLeft);
    EXPECT_EQ(Names(list), c.listLeft);
    // the moved entries keep all their fields
    EXPECT_EQ(Take(Readinglistrecords(header, 2)), c.position == 3 ? "http://b.example/" : "c.dat");
    // Removing position 1 or 2 brings "three" with kind -7 to position 2. Removing position 3
    // leaves "two" there with kind 0.
    EXPECT_EQ(ReadentriesKind(list, 2), c.position == 3 ? 0 : -7);
    CloseDatabase(header);
    CloseDatabase(list);
  }
}

// Carries a test's settings into RecordVisit and its findings back. Its address travels through
// the enumeration as the context number, so the object must live until that call returns.
struct Visit {
  std::vector<std::string> names;
  std::vector<std::vector<uint8_t>> icons;
  size_t stopAt = 0;  // 1-based call that returns 1; 0: never
  // When not 0, RecordVisit also reads each item's path through this handle while the enumeration
  // is still running.
  intptr_t handle = 0;
  std::vector<std::string> pathsReadInside;
};

int RecordVisit(intptr_t context, const char* name, const uint8_t* icon) {
  auto& visit = *reinterpret_cast<Visit*>(context);
  // Name and icon are copied at once, so the checks afterwards do not depend on how long the
  // pointers given to the routine stay valid.
  visit.names.push_back(name);
  visit.icons.push_back(CopyIcon(icon));
  if (visit.handle) {
    visit.pathsReadInside.push_back(
        Take(ReadentriesPath(visit.handle, static_cast<int>(visit.names.size()))));
  }
  // The size is the 1-based number of this call. With stopAt 2 the first call returns 0 and the
  // second 1. With stopAt 0 it never matches, because the size is already at least 1.
  return visit.names.size() == visit.stopAt ? 1 : 0;
}

TEST_F(StoreApiTest, EnumerationDeliversItemsInOrderUntilTheRoutineReturnsOne) {
  const intptr_t h = ListWithThree(folder.Path("list.dat"));
  Visit all;
  all.handle = h;  // the routine may call the store
  EXPECT_EQ(Limakesalistdata(h, &RecordVisit, reinterpret_cast<intptr_t>(&all)), 1);
  EXPECT_EQ(all.names, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(all.icons[0], Png(png1));
  EXPECT_TRUE(all.icons[1].empty());
  EXPECT_EQ(all.icons[2], Png(png2));
  EXPECT_EQ(all.pathsReadInside, (std::vector<std::string>{"C:\\one.exe", "C:\\two", "reg=Three"}));

  for (size_t stop : {1u, 2u}) {
    Visit some;
    some.stopAt = stop;
    // Stopping early is a success and also gives 1, so the result does not tell whether the whole
    // list was visited. Failure, as with the bad handle and the null routine below, gives 0.
    EXPECT_EQ(Limakesalistdata(h, &RecordVisit, reinterpret_cast<intptr_t>(&some)), 1);
    EXPECT_EQ(some.names.size(), stop);
  }
  Visit none;
  EXPECT_EQ(Limakesalistdata(0, &RecordVisit, reinterpret_cast<intptr_t>(&none)), 0);
  EXPECT_EQ(Limakesalistdata(h, nullptr, 0), 0);
  EXPECT_TRUE(none.names.empty());
  CloseDatabase(h);
}

TEST_F(StoreApiTest, HeaderAndListCallsDoNotMix) {
  // OpenDatabase is not told which sort of store it opens. The first entry added to an empty store
  // settles that, and from then on calls for the other sort fail. GetdataMember and CloseDatabase
  // serve both.
  const intptr_t header = HeaderWithThree(folder.Path("classification.dat"));
  const intptr_t list = ListWithThree(folder.Path("list.dat"));
  Visit visit;
  EXPECT_EQ(Limakesalistdata(header, &RecordVisit, reinterpret_cast<intptr_t>(&visit)), 0);
  EXPECT_EQ(Joinentry(header, "x", nullptr, "p", 0, "", "", "", ""), 0);
  EXPECT_EQ(ReadentriesPath(header, 1), nullptr);
  EXPECT_EQ(Deleteaformitem(header, 1), 0);
  EXPECT_EQ(JoinHeader(list, "x", 0, nullptr, 0, "x.dat"), 0);
  EXPECT_EQ(Readheadertitle(list, 1), nullptr);
  EXPECT_EQ(RemoveHeader(list, 1), 0);
  EXPECT_EQ(GetdataMember(header), 3);
  EXPECT_EQ(GetdataMember(list), 3);
  CloseDatabase(header);
  CloseDatabase(list);
}

TEST_F(StoreApiTest, BadHandlesAndPathsFail) {
  EXPECT_EQ(OpenDatabase(nullptr), 0);
  EXPECT_EQ(OpenDatabase(""), 0);
  EXPECT_EQ(OpenDatabase(folder.folder().c_str()), 0);  // a folder is not a store
  const intptr_t h = OpenDatabase(folder.Path("list.dat").c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(CloseDatabase(h), 1);
  EXPECT_EQ(CloseDatabase(h), 0);  // closed handles stay invalid
  // h was closed just above and nothing has been opened since, so the store must refuse it like
  // the two values that were never handles.
  for (intptr_t bad : {intptr_t{0}, intptr_t{-1}, h}) {
    EXPECT_EQ(GetdataMember(bad), 0);
    EXPECT_EQ(Joinentry(bad, "x", nullptr, "p", 0, "", "", "", ""), 0);
    EXPECT_EQ(JoinHeader(bad, "x", 0, nullptr, 0, "x.dat"), 0);
    EXPECT_EQ(ReadentriesName(bad, 1), nullptr);
  }
  FreeDataBlock(nullptr);
  // Opening and closing an empty store and the refused additions must not leave a file behind.
  EXPECT_FALSE(FileExists(folder.Path("list.dat")));
}

TEST_F(StoreApiTest, HandlesOnOneFileSeeEachOthersChangesAtOnce) {
  const std::string path = folder.Path("list.dat");
  const intptr_t a = OpenDatabase(path.c_str());
  // The path is spelled differently on purpose: the two handles share their entries only if the
  // store recognises both spellings as one file.
  const intptr_t b = OpenDatabase((folder.folder() + "/./list.dat").c_str());  // same file
  ASSERT_EQ(Joinentry(a, "from a", nullptr, "p", 2, "", "", "", ""), 1);
  EXPECT_EQ(GetdataMember(b), 1);
  // The result 2 shows that b adds after a's item, although a has not been closed.
  ASSERT_EQ(Joinentry(b, "from b", nullptr, "p", 2, "", "", "", ""), 2);
  ASSERT_EQ(Deleteaformitem(a, 1), 1);
  EXPECT_EQ(Names(b), (std::vector<std::string>{"from b"}));
  EXPECT_EQ(CloseDatabase(a), 1);
  EXPECT_EQ(CloseDatabase(b), 1);
  // Opened after both closes to check that the later close of b did not bring back the item that a
  // deleted.
  const intptr_t c = OpenDatabase(path.c_str());
  EXPECT_EQ(Names(c), (std::vector<std::string>{"from b"}));
  CloseDatabase(c);
}

TEST_F(StoreApiTest, AFileRewrittenWhileClosedIsReadAfresh) {
  const std::string path = folder.Path("I_WebCategorize.Dat");
  ASSERT_EQ(CloseDatabase(ListWithThree(path)), 1);
  // Replaces the file behind the store's back while no handle is open. Finding only "preset"
  // afterwards shows that entries from before a successful close are not reused from memory.
  WriteFileBytes(path, BuildListFile({RawItem{"preset", "", "http://p.example/", 2}}));
  const intptr_t h = OpenDatabase(path.c_str());
  EXPECT_EQ(Names(h), (std::vector<std::string>{"preset"}));
  CloseDatabase(h);
}

TEST_F(StoreApiTest, AMissingFolderIsMadeByTheFirstWrite) {
  // A fresh program folder without "data": the store opens empty, and its first item writes.
  const std::string path = folder.Path("data") + "/list.dat";
  const intptr_t h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetdataMember(h), 0);
  EXPECT_EQ(Joinentry(h, "one", nullptr, "p", 2, "", "", "", ""), 1);
  EXPECT_EQ(CloseDatabase(h), 1);
  // Compares the whole file with independently built bytes, so a change to the file layout fails
  // here even if the store can still read its own output.
  EXPECT_EQ(ReadFileBytes(path), BuildListFile({{"one", "", "p", 2}}));
}

TEST_F(StoreApiTest, AWriteRemovesTheTemporaryFilesKilledWritersLeftInItsFolder) {
  // A writer killed between creating its temporary file and the rename leaves it; the next
  // write into the folder takes it away, whichever store file it belonged to.
  const char* leftovers[] = {"classification.dat.4242-7.tmp", "gone.dat.17-1.tmp"};
  for (const char* name : leftovers) WriteFileBytes(folder.Path(name), std::string(1000, 'x'));
  // Ends in .tmp but lacks the store file name and the two numbers seen in the leftovers. It must
  // survive, so a cleanup that went by the extension alone would fail this test.
  WriteFileBytes(folder.Path("notes.tmp"), "not ours");
  const intptr_t h = OpenDatabase(folder.Path("classification.dat").c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(JoinHeader(h, "A", 0, nullptr, 0, "a.dat"), 1);
  EXPECT_EQ(CloseDatabase(h), 1);
  std::vector<std::string> names = folder.FileNames();
  // The order in which a folder lists its files is not fixed, so the names are sorted before the
  // comparison. The exact match also shows that this write left no temporary file of its own.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"classification.dat", "notes.tmp"}));
}

}  // namespace
}  // namespace voru::store_test
