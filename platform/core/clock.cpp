// Today's date as the game sees it (system date or a fixed one), its text form, and Application.
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace {
// While this holds a date, Today returns it and never reads the system clock. SetToday stores only
// dates that pass IsValid, and Reset empties it.
std::optional<Clock::Date> gFixed;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool IsValid(const Clock::Date& d) {
  // The month range is tested before DaysInMonth runs, because that uses the month as an index
  // into a 12-entry table.
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.year, d.month);
}

// Days since 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
long DaysFromCivil(Clock::Date d) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day comes last.
  long y = d.year - (d.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long mp = (d.month + 9) % 12;
  // With March as month 0, the fraction gives the days before the month: April (1) gives 155 / 5 =
  // 31. 1970-01-01 becomes year 1969, day 306, and the result is 0.
  const long doy = (153 * mp + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Reads exactly `count` decimal digits at `pos`.
bool Digits(const std::string& s, size_t pos, size_t count, int& out) {
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}
}  // namespace

Clock::Date Clock::Today() {
  if (gFixed) return *gFixed;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Clock::SetToday(Date d) {
  if (!IsValid(d)) {
    Log::Error("ignored an impossible date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
               std::to_string(d.day) + "; today's date is unchanged");
    return;
  }
  gFixed = d;
}

void Clock::Reset() { gFixed.reset(); }

std::string Clock::FormatDate(Date d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.month, d.day, d.year);
  return buf;
}

bool Clock::ParseDate(const std::string& text, Date& out) {
  // The length check comes first, as Digits reads its positions without looking at the size.
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
  Date d;
  if (!Digits(text, 0, 2, d.month) || !Digits(text, 3, 2, d.day) || !Digits(text, 6, 4, d.year)) return false;
  if (!IsValid(d)) return false;
  // Written only after every check, so a failed parse leaves the caller's date untouched.
  out = d;
  return true;
}

// Negative when b is earlier than a; 02/28/2024 to 03/01/2024 gives 2.
int Clock::DaysBetween(Date a, Date b) { return static_cast<int>(DaysFromCivil(b) - DaysFromCivil(a)); }

void Application::Quit() { Engine::Get().RequestQuit(); }
