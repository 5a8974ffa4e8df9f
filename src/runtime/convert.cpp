/*
 * Turns text into numbers and dates and back, with a date held as a signed day count plus a
 * fraction. Date text goes through Reader into DateParts, MakeDate checks the parts and builds the
 * value, and SplitDate takes a value apart for output. DaysFromCivil and CivilFromDays do the
 * calendar arithmetic. Below day 0 the fraction grows away from zero while the clock runs forward,
 * so negative dates need their own handling when built, split or compared.
 */
#include "runtime/convert.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace voru {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Days from 1899-12-30 to the given civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, which puts the leap day at its end; January and February
  // therefore belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01: era 4, yoe 369, doy 306, doe 135080, so 584388 + 135080 - 719468 = 0.
  const int64_t unixDays = era * 146097 + doe - 719468;
  return unixDays + 25569;  // 1970-01-01 is day 25569
}

// Runs the steps of DaysFromCivil backwards. mp counts months from March, so 0 is March and 10 is
// January, which falls in the next calendar year.
void CivilFromDays(int64_t days, int* year, int* month, int* day) {
  int64_t z = days - 25569 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = m;
  *day = d;
}

// Needs a month in 1..12; MakeDate tests the month before it calls this.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

// A small cursor over the text for the date reader.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  // Up to maxDigits digits; false when there is none.
  bool Number(int* value, size_t maxDigits = 4) {
    SkipBlanks();
    size_t start = pos_;
    int v = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_]) && pos_ - start < maxDigits)
      v = v * 10 + (text_[pos_++] - '0');
    // A run of digits longer than maxDigits is refused, not split: "123" with a limit of 2 gives
    // false. The position has moved by then, so callers give up.
    if (pos_ == start || (pos_ < text_.size() && IsDigit(text_[pos_]))) return false;
    *value = v;
    return true;
  }
  bool Literal(std::string_view lit) {
    SkipBlanks();
    // On a mismatch only blanks have been passed, so the caller can try another literal.
    if (text_.substr(pos_, lit.size()) != lit) return false;
    pos_ += lit.size();
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// An empty rest counts as midnight. "8:05" and "8时" are accepted, a bare "8" is not, and text left
// after the time is refused.
bool ReadTime(Reader& r, DateParts* p) {
  if (r.AtEnd()) return true;
  if (!r.Number(&p->hour, 2)) return false;
  if (r.Literal(":")) {
    if (!r.Number(&p->minute, 2)) return false;
    if (r.Literal(":") && !r.Number(&p->second, 2)) return false;
    return r.AtEnd();
  }
  if (!r.Literal("时")) return false;
  if (r.AtEnd()) return true;
  if (!r.Number(&p->minute, 2) || !r.Literal("分")) return false;
  if (r.AtEnd()) return true;
  if (!r.Number(&p->second, 2) || !r.Literal("秒")) return false;
  return r.AtEnd();
}

}  // namespace

double ToNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // The exponent counts only with a digit behind it: "2e" is read as 2.
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  // strtod needs a terminated string, and the copy holds only the characters scanned above, so
  // forms such as "inf" or hexadecimal do not get through.
  std::string number(text.substr(start, i - start));
  double v = std::strtod(number.c_str(), nullptr);
  // An overflow such as "1e999" gives 0.
  return std::isfinite(v) ? v : 0;
}

int64_t ToInteger(std::string_view text) {
  double v = std::trunc(ToNumber(text));
  // Tested before the cast at the end, because converting a double outside the int64 range is
  // undefined.
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
  // Large integers lose precision through double: read the digits directly when the text is
  // a plain integer.
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  uint64_t exact = 0;
  size_t digits = 0;
  // Eighteen digits always fit in int64. A longer run fails the next test and uses the double
  // instead.
  while (i < text.size() && IsDigit(text[i]) && digits < 18)
    exact = exact * 10 + static_cast<uint64_t>(text[i++] - '0'), ++digits;
  if (digits > 0 && (i >= text.size() || !IsDigit(text[i])))
    return negative ? -static_cast<int64_t>(exact) : static_cast<int64_t>(exact);
  return static_cast<int64_t>(v);
}

std::string NumberToText(int64_t value) {
  return std::to_string(value);
}

bool MakeDate(const DateParts& p, double* date) {
  if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
      p.minute > 59 || p.second < 0 || p.second > 59)
    return false;
  double days = static_cast<double>(DaysFromCivil(p.year, p.month, p.day));
  // 1899-12-29 06:00 has day -1 and time 0.25, which gives -1.25.
  double time = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
  // Before 1899-12-30 the fraction counts forward from midnight of a negative day number.
  *date = days >= 0 ? days + time : days - time;
  return true;
}

DateParts SplitDate(double date) {
  if (!std::isfinite(date)) date = kEarliestDate;
  const double lastSecond = 86399.0 / 86400.0;  // the last second of the first and last day
  // Below zero the time is subtracted, so the lower limit lies under kEarliestDate: -657434.5 is
  // noon on 100-01-01.
  date = std::fmax(kEarliestDate - lastSecond, std::fmin(date, kLatestDate + lastSecond));
  double whole = std::trunc(date);
  double fraction = std::fabs(date - whole);
  int64_t seconds = std::llround(fraction * 86400.0);
  int64_t days = static_cast<int64_t>(whole);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += date >= 0 ? 1 : -1;
  }
  DateParts p;
  CivilFromDays(days, &p.year, &p.month, &p.day);
  p.hour = static_cast<int>(seconds / 3600);
  p.minute = static_cast<int>(seconds / 60 % 60);
  p.second = static_cast<int>(seconds % 60);
  return p;
}

double TextToDate(std::string_view text) {
  Reader r(text);
  DateParts p;
  if (!r.Number(&p.year)) return kEarliestDate;
  if (r.Literal("年")) {
    if (!r.Number(&p.month, 2) || !r.Literal("月") || !r.Number(&p.day, 2) || !r.Literal("日"))
      return kEarliestDate;
  } else {
    // The separator found first must come again, so "2015-07/20" is refused.
    std::string_view sep = r.Literal("-") ? "-" : (r.Literal("/") ? "/" : "");
    if (sep.empty() || !r.Number(&p.month, 2) || !r.Literal(sep) || !r.Number(&p.day, 2))
      return kEarliestDate;
  }
  double date;
  if (!ReadTime(r, &p) || !MakeDate(p, &date)) return kEarliestDate;
  return date;
}

std::string DateOnlyText(double date) {
  DateParts p = SplitDate(date);
  return std::to_string(p.year) + "年" + std::to_string(p.month) + "月" + std::to_string(p.day) +
         "日";
}

std::string DateToText(double date) {
  DateParts p = SplitDate(date);
  std::string text = DateOnlyText(date);
  if (p.hour || p.minute || p.second)
    text += std::to_string(p.hour) + "时" + std::to_string(p.minute) + "分" +
            std::to_string(p.second) + "秒";
  return text;
}

double DateOrderKey(double date) {
  if (std::isnan(date)) date = kEarliestDate;
  date = std::fmax(kEarliestDate, std::fmin(date, kLatestDate));
  if (date < 0) {
    double whole = std::trunc(date);
    // -1.25 becomes -0.75 and -1.75 becomes -0.25, so 06:00 comes before 18:00 on the same day.
    date = whole - (date - whole);
  }
  return date;
}

int CompareDates(double a, double b) {
  double ka = DateOrderKey(a), kb = DateOrderKey(b);
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

double Now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  // tm counts years from 1900 and months from 0. A leap second is held at 59, since MakeDate would
  // refuse 60 and leave date at 0.
  DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
              local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
  double date = 0;
  MakeDate(p, &date);
  return date;
}

}  // namespace voru
