/*
 * Checks the conversions between text, numbers and dates, where a date is a double counting days
 * from 1899-12-30 with the time of day as its fraction. The date tests build their expected values
 * with Date(), which goes through MakeDate, so they rest on the absolute numbers that KnownValues
 * pins down. Unreadable text gives no error but a fixed value: the earliest date for dates, 0 for
 * numbers.
 */
#include "runtime/convert.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

// A refused date fails the test and yields 0.0, which is itself a valid date, 1899-12-30.
double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  double v = 0;
  EXPECT_TRUE(MakeDate({y, mo, d, h, mi, s}, &v));
  return v;
}

TEST(Dates, KnownValues) {
  EXPECT_EQ(Date(1899, 12, 30), 0.0);
  EXPECT_EQ(Date(2015, 7, 20), 42205.0);
  EXPECT_EQ(Date(100, 1, 1), kEarliestDate);
  EXPECT_EQ(Date(9999, 12, 31), kLatestDate);
  // The day is -1 and six hours are 0.25; the fraction is taken away from zero, so the value is
  // -1.25 and not -0.75.
  EXPECT_DOUBLE_EQ(Date(1899, 12, 29, 6), -1.25);  // fraction counts forward from midnight
  double bad;
  EXPECT_FALSE(MakeDate({2015, 2, 29}, &bad));
  EXPECT_TRUE(MakeDate({2016, 2, 29}, &bad));
  EXPECT_FALSE(MakeDate({2015, 13, 1}, &bad));
}

TEST(Dates, TextToDateReadsTheProgramsForms) {
  const double day = Date(2015, 7, 20);
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"2015年7月20日", day},
      {"2015-07-20", day},
      {"2015/7/20", day},
      {" 2015-7-20 ", day},
      {"2015-07-20 12:30", Date(2015, 7, 20, 12, 30)},
      {"2015/7/20 8:05:09", Date(2015, 7, 20, 8, 5, 9)},
      {"2015年7月20日 23:59:59", Date(2015, 7, 20, 23, 59, 59)},
      {"2015年7月20日8时5分9秒", Date(2015, 7, 20, 8, 5, 9)},
      {"2015年7月20日8时", Date(2015, 7, 20, 8)},
      // everything else is the earliest date
      {"", kEarliestDate},
      {"yesterday", kEarliestDate},
      {"2015-13-01", kEarliestDate},
      {"2015-02-30", kEarliestDate},
      {"2015-07", kEarliestDate},
      {"2015-07/20", kEarliestDate},
      {"2015-07-20 25:00", kEarliestDate},
      {"2015-07-20 garbage", kEarliestDate},
      {"20150720", kEarliestDate},
      {"99-07-20", kEarliestDate},
      {"<html>404</html>", kEarliestDate},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToDate(c.text), c.expected) << c.text;
}

TEST(Dates, DateToTextRoundTripsAndIsAFileName) {
  // The exact comparison needs every second to survive, also before 1899-12-30, where the fraction
  // runs the other way.
  for (double d : {Date(2015, 7, 20), Date(2026, 12, 15, 4, 25, 7), Date(1899, 12, 29, 6),
                   Date(100, 1, 1, 23, 59, 59)}) {
    std::string text = DateToText(d);
    EXPECT_EQ(TextToDate(text), d) << text;
    // The search goes byte by byte, so a double-byte character with 0x5C or 0x7C as its trail byte
    // would fail here too.
    EXPECT_EQ(text.find_first_of(":/\\*?\"<>|"), std::string::npos) << text;
  }
  EXPECT_EQ(DateToText(Date(2015, 7, 20)), "2015年7月20日");
  EXPECT_EQ(DateToText(Date(2015, 7, 20, 8, 5, 9)), "2015年7月20日8时5分9秒");
  EXPECT_EQ(DateOnlyText(Date(2015, 7, 20, 8, 5, 9)), "2015年7月20日");
}

TEST(Dates, ComparisonOrdersLikeTime) {
  const double release = TextToDate("2015年7月20日");
  EXPECT_EQ(CompareDates(TextToDate("2015-07-20"), release), 0);          // equal: not newer
  EXPECT_EQ(CompareDates(TextToDate("2015-07-20 0:00:01"), release), 1);  // a second later
  EXPECT_EQ(CompareDates(TextToDate("not a date"), release), -1);         // never newer
  // Before 1899-12-30 the raw values order backwards within a day; the key fixes it.
  const double morning = Date(1899, 12, 29, 6), evening = Date(1899, 12, 29, 18);
  // Six o'clock is -1.25 and eighteen o'clock -1.75, so the earlier time has the greater raw
  // value.
  EXPECT_GT(morning, evening);
  EXPECT_EQ(CompareDates(morning, evening), -1);
  EXPECT_EQ(CompareDates(Date(1899, 12, 29, 23), Date(1899, 12, 30)), -1);
  // Out-of-range values are clamped.
  EXPECT_EQ(CompareDates(-1e9, kEarliestDate), 0);
  EXPECT_EQ(CompareDates(1e9, kLatestDate), 0);
}

TEST(Numbers, ToNumberReadsTheLeadingNumber) {
  // Reading stops at the first character that cannot continue the number: 1e lacks its exponent's
  // digits and gives 1, 0x10 gives the 0 before the x. Full-width digits do not count as digits.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {{"", 0},      {"abc", 0},    {"42", 42},    {" -7", -7}, {"12abc", 12},
               {"3.5", 3.5}, {"1e3", 1000}, {"1e", 1},     {"+8", 8},   {".5", 0.5},
               {"-", 0},     {"0x10", 0},   {"255 ", 255}, {"１２", 0}};
  for (const Case& c : cases) EXPECT_EQ(ToNumber(c.text), c.expected) << c.text;
  EXPECT_EQ(ToInteger("3.9"), 3);
  // Cut toward zero; rounding down would give -4.
  EXPECT_EQ(ToInteger("-3.9"), -3);
  EXPECT_EQ(ToInteger("4295032834"), 4295032834LL);  // window handles above 32 bits
  // Above 2^53 a double cannot hold every integer, and the nearest one here ends in 680, so this
  // value must not pass through a double.
  EXPECT_EQ(ToInteger("123456789012345678"), 123456789012345678LL);
  EXPECT_EQ(NumberToText(-15), "-15");
}

}  // namespace
}  // namespace voru
