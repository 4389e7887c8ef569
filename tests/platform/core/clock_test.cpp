// Dates: the strict "MM/dd/yyyy" text form, day differences across months and years, a fixed today.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace {
// Runs tables of dates through Clock's parsing, formatting and day counting, comparing results
// field by field with this helper. Parsing reports success by its return value and fills its
// output only then, so both are checked for each text. The fixed today is state shared by the
// whole process, so the test that sets it also resets it.
bool Same(Clock::Date a, Clock::Date b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

TEST(ClockDates, ParseAcceptsOnlyRealDatesInTheExactForm) {
  struct Case {
    const char* text;
    bool ok;
    Clock::Date date;
  };
  const Case cases[] = {
      {"12/31/2024", true, {2024, 12, 31}},
      {"01/01/0001", true, {1, 1, 1}},
      {"02/29/2024", true, {2024, 2, 29}},  // leap year
      {"02/29/2000", true, {2000, 2, 29}},  // divisible by 400
      {"02/29/1900", false, {}},            // divisible by 100 only
      {"02/29/2023", false, {}},
      {"04/31/2024", false, {}},
      {"13/01/2024", false, {}},
      {"00/10/2024", false, {}},
      {"10/00/2024", false, {}},
      {"1/5/2024", false, {}},  // digits are not padded
      {"01-05-2024", false, {}},
      {"01/05/24", false, {}},
      {"01/05/2024 ", false, {}},
      {" 1/05/2024", false, {}},
      {"+1/05/2024", false, {}},
      {"", false, {}},
      {"01/05/00000", false, {}},
      {"01/05/0000", false, {}},
  };
  for (const auto& c : cases) {
    // The starting value occurs in no case, so a failed parse that wrote even part of a date would
    // be noticed.
    Clock::Date out{1999, 9, 9};
    EXPECT_EQ(Clock::ParseDate(c.text, out), c.ok) << c.text;
    if (c.ok)
      EXPECT_TRUE(Same(out, c.date)) << c.text;
    else
      EXPECT_TRUE(Same(out, {1999, 9, 9})) << c.text << ": unchanged on failure";
  }
}

TEST(ClockDates, FormatPadsAndRoundTrips) {
  EXPECT_EQ(Clock::FormatDate({2024, 3, 7}), "03/07/2024");
  // A year below 1000 is padded to four digits, the width that parsing requires.
  EXPECT_EQ(Clock::FormatDate({987, 11, 30}), "11/30/0987");
  Clock::Date back;
  ASSERT_TRUE(Clock::ParseDate(Clock::FormatDate({2031, 2, 28}), back));
  EXPECT_TRUE(Same(back, {2031, 2, 28}));
}

TEST(ClockDates, DaysBetweenCountsCalendarDays) {
  struct Case {
    Clock::Date a, b;
    int days;
  };
  // The count is b minus a: all of 2024 gives 366 because of its leap day, and swapping the two
  // dates only flips the sign. The last row steps over the start of 1970.
  const Case cases[] = {
      {{2024, 1, 1}, {2024, 1, 1}, 0},   {{2024, 1, 31}, {2024, 2, 1}, 1},
      {{2024, 2, 28}, {2024, 3, 1}, 2},  // through a leap day
      {{2023, 2, 28}, {2023, 3, 1}, 1},  {{2023, 12, 31}, {2024, 1, 1}, 1},
      {{2024, 1, 1}, {2025, 1, 1}, 366}, {{2025, 1, 1}, {2024, 1, 1}, -366},  // earlier b is negative
      {{1969, 12, 31}, {1970, 1, 1}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Clock::DaysBetween(c.a, c.b), c.days)
        << Clock::FormatDate(c.a) << " -> " << Clock::FormatDate(c.b);
}

TEST(ClockDates, TodayCanBeFixedAndReset) {
  Clock::SetToday({2030, 6, 15});
  EXPECT_TRUE(Same(Clock::Today(), {2030, 6, 15}));
  Log::SetQuiet(true);
  // A refused date leaves the earlier fixed day in force instead of falling back to the real one.
  Clock::SetToday({2030, 2, 30});  // impossible: ignored
  Log::SetQuiet(false);
  EXPECT_TRUE(Same(Clock::Today(), {2030, 6, 15}));
  Clock::Reset();
  Clock::Date today = Clock::Today();
  // After the reset the real date is back, so only loose bounds can be checked.
  EXPECT_GE(today.year, 2024);
  EXPECT_TRUE(today.month >= 1 && today.month <= 12);
}
}  // namespace
