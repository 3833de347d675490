/*
 * Converts between time points and the text of HTTP dates, without using the locale. Formatting
 * splits the time into a calendar day and a time of day and appends fixed-width fields. Parsing
 * tries three parsers in turn, each with its own Scanner over the same text, so a failed attempt
 * leaves no trace for the next. The parsers check only the layout; makeTime then checks the ranges
 * and builds the result. Failure at each level is an empty optional.
 */
#include "http/http_date.h"

#include <array>

namespace tolva::http {

namespace {

// The order matters: formatHttpDate indexes this with the weekday's C encoding, in which Sunday is
// 0.
constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};
// January has index 0 while calendar months start at 1, so formatting subtracts one and parsing
// adds one.
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps the last two digits and pads with zero: 7 gives "07", 123 gives "23".
void appendTwoDigits(std::string& out, unsigned value) {
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// A small cursor over the text; every reader fails softly.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool literal(std::string_view expected) {
    // substr stops at the end of the text, so a text that is too short compares unequal instead of
    // throwing. Case matters.
    if (text_.substr(0, expected.size()) != expected) return false;
    text_.remove_prefix(expected.size());
    return true;
  }

  // Exactly `count` digits.
  std::optional<int> digits(std::size_t count) {
    if (text_.size() < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (text_[i] < '0' || text_[i] > '9') return std::nullopt;
      // "1994" builds up as 1, 19, 199, 1994. Callers ask for four digits at most, so the int
      // cannot overflow.
      value = value * 10 + (text_[i] - '0');
    }
    text_.remove_prefix(count);
    return value;
  }

  // One of the names; returns its index.
  template <std::size_t N>
  std::optional<int> name(const std::array<std::string_view, N>& names) {
    // The first match wins, which is enough because no name in a table is the beginning of
    // another.
    for (std::size_t i = 0; i < N; ++i) {
      if (literal(names[i])) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  bool atEnd() const { return text_.empty(); }
  std::string_view rest() const { return text_; }

 private:
  // The unread rest, a view into the caller's text. It shrinks only when a read succeeds, so
  // another reader can be tried at the same place after a failure.
  std::string_view text_;
};

std::optional<SecondsTime> makeTime(int year, int month, int day, int hour, int minute, int second) {
  // Second 60 is let through for leap seconds and carries over: 23:59:60 becomes 00:00:00 of the
  // next day. Negative values cannot come from the digit reader.
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // Refuses days the month does not have, such as 00, 31 April or 29 February outside a leap year.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
         std::chrono::seconds{second};
}

struct ClockTime {
  int hour, minute, second;
};

// Checks the layout only: "25:00:00" is read here and refused by makeTime. A failure may leave
// part of the clock consumed, so callers give up then.
std::optional<ClockTime> readClock(Scanner& in) {
  const auto hour = in.digits(2);
  if (!hour || !in.literal(":")) return std::nullopt;
  const auto minute = in.digits(2);
  if (!minute || !in.literal(":")) return std::nullopt;
  const auto second = in.digits(2);
  if (!second) return std::nullopt;
  return ClockTime{*hour, *minute, *second};
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<SecondsTime> parseFixdate(std::string_view text) {
  Scanner in(text);
  // Only the presence of a day name is tested, and Sunday's index 0 still counts as present. The
  // name is not compared with the date, so "Mon, 06 Nov 1994" would pass as that date.
  if (!in.name(kDayNames) || !in.literal(", ")) return std::nullopt;
  const auto day = in.digits(2);
  if (!day || !in.literal(" ")) return std::nullopt;
  const auto month = in.name(kMonthNames);
  if (!month || !in.literal(" ")) return std::nullopt;
  const auto year = in.digits(4);
  if (!year || !in.literal(" ")) return std::nullopt;
  const auto clock = readClock(in);
  if (!clock || !in.literal(" GMT") || !in.atEnd()) return std::nullopt;
  return makeTime(*year, *month + 1, *day, clock->hour, clock->minute, clock->second);
}

// "Sunday, 06-Nov-94 08:49:37 GMT"; two-digit years from 69 on are 19xx.
std::optional<SecondsTime> parseRfc850(std::string_view text) {
  Scanner in(text);
  if (!in.name(kLongDayNames) || !in.literal(", ")) return std::nullopt;
  const auto day = in.digits(2);
  if (!day || !in.literal("-")) return std::nullopt;
  const auto month = in.name(kMonthNames);
  if (!month || !in.literal("-")) return std::nullopt;
  const auto year = in.digits(2);
  if (!year || !in.literal(" ")) return std::nullopt;
  const auto clock = readClock(in);
  if (!clock || !in.literal(" ")) return std::nullopt;
  // Any zone name is accepted and read as UTC, as HTTP requires GMT anyway.
  const std::string_view zone = in.rest();
  // Together with the letter check this also rules out trailing text, so no atEnd test is needed:
  // "GMT" passes, "+0000" does not.
  if (zone.empty() || zone.size() > 5) return std::nullopt;
  for (const char c : zone) {
    if (c < 'A' || c > 'Z') return std::nullopt;
  }
  // 94 becomes 1994 and 69 becomes 1969, while 68 becomes 2068.
  const int fullYear = *year >= 69 ? 1900 + *year : 2000 + *year;
  return makeTime(fullYear, *month + 1, *day, clock->hour, clock->minute, clock->second);
}

// "Sun Nov  6 08:49:37 1994"
std::optional<SecondsTime> parseAsctime(std::string_view text) {
  Scanner in(text);
  if (!in.name(kDayNames) || !in.literal(" ")) return std::nullopt;
  const auto month = in.name(kMonthNames);
  if (!month || !in.literal(" ")) return std::nullopt;
  // The day is space-padded ("Nov  6"), but "Nov 6" and "Nov 06" are met too.
  in.literal(" ");
  // Two digits are tried first. In "6 08:49:37" the second character is a space, so that read
  // fails without consuming anything and the single digit is taken.
  std::optional<int> day = in.digits(2);
  if (!day) day = in.digits(1);
  if (!day || !in.literal(" ")) return std::nullopt;
  const auto clock = readClock(in);
  if (!clock || !in.literal(" ")) return std::nullopt;
  const auto year = in.digits(4);
  if (!year || !in.atEnd()) return std::nullopt;
  return makeTime(*year, *month + 1, *day, clock->hour, clock->minute, clock->second);
}

}  // namespace

std::string formatHttpDate(std::chrono::system_clock::time_point time) {
  // Rounding down matters before 1970: half a second before the epoch must show as 23:59:59 of the
  // previous day, while truncation toward zero would give midnight. It also keeps the time of day
  // below from being negative.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto days = std::chrono::floor<std::chrono::days>(seconds);
  const std::chrono::year_month_day date{days};
  const std::chrono::hh_mm_ss clock{seconds - days};
  const std::chrono::weekday weekday{days};

  std::string out;
  // The length of the finished text, as in "Sun, 06 Nov 1994 08:49:37 GMT".
  out.reserve(29);
  out += kDayNames[weekday.c_encoding()];
  out += ", ";
  appendTwoDigits(out, static_cast<unsigned>(date.day()));
  out += ' ';
  out += kMonthNames[static_cast<unsigned>(date.month()) - 1];
  out += ' ';
  const int year = static_cast<int>(date.year());
  // Keeps the year at four digits: negative years show as 0000, larger ones lose their leading
  // digits. 1994 is then written as 19 and 94.
  const unsigned shownYear = year < 0 ? 0u : static_cast<unsigned>(year) % 10000;
  appendTwoDigits(out, shownYear / 100);
  appendTwoDigits(out, shownYear % 100);
  out += ' ';
  appendTwoDigits(out, static_cast<unsigned>(clock.hours().count()));
  out += ':';
  appendTwoDigits(out, static_cast<unsigned>(clock.minutes().count()));
  out += ':';
  appendTwoDigits(out, static_cast<unsigned>(clock.seconds().count()));
  out += " GMT";
  return out;
}

// The forms differ right after the day name, so no text fits two of them and the order does not
// affect the result.
std::optional<SecondsTime> parseHttpDate(std::string_view text) {
  if (auto time = parseFixdate(text)) return time;
  if (auto time = parseRfc850(text)) return time;
  return parseAsctime(text);
}

}  // namespace tolva::http
