// Text, number and date conversions of the form runtime.
//
// Dates are OLE automation date values: days since 1899-12-30 as a double, the fraction being
// the time of day (for dates before 1899-12-30 the fraction still counts forward from
// midnight, so -1.25 is 1899-12-29 06:00). Text is GBK. Everything here is pure and may be
// called from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace voru {

// Leading decimal number of a text (blanks, sign, digits, fraction, exponent); 0 when the
// text does not start with one. "12abc" is 12, "abc" and "" are 0.
double ToNumber(std::string_view text);
// The same, truncated toward zero and clamped to the int64 range.
int64_t ToInteger(std::string_view text);
// Decimal text of an integer.
std::string NumberToText(int64_t value);

struct DateParts {
  int year = 100, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

inline constexpr double kEarliestDate = -657434.0;  // 100-01-01
inline constexpr double kLatestDate = 2958465.0;    // 9999-12-31

// Date value of the parts; false when a part is out of range (month 13, 30 February, ...).
bool MakeDate(const DateParts& parts, double* date);
// Parts of a date value (seconds rounded to the nearest second).
DateParts SplitDate(double date);

// Reads "2015年7月20日", "2015-07-20", "2015/7/20", each optionally followed by a time of
// day ("8:05", "08:05:09", "8时5分9秒"), with blanks allowed around the parts. Anything else,
// and any date out of range, gives kEarliestDate.
double TextToDate(std::string_view text);
// "2015年7月20日", followed by "8时5分9秒" when the time of day is not midnight. The text holds
// no character that a file name forbids, and TextToDate reads it back.
std::string DateToText(double date);
// "2015年7月20日": the date part only.
std::string DateOnlyText(double date);

// Maps a date value onto a line that orders like time itself: the value is clamped to
// kEarliestDate..kLatestDate and a negative value d becomes trunc(d) - (d - trunc(d)), so that
// times of day before 1899-12-30 order correctly.
double DateOrderKey(double date);
// -1, 0 or 1 as a is earlier than, equal to or later than b (after DateOrderKey).
int CompareDates(double a, double b);

// The current local date and time.
double Now();

}  // namespace voru
