/*
 * Tests CXTime, which holds calendar fields in C library struct tm form plus milliseconds. Make
 * fills a value through the setters so that their conversions are exercised, and
 * ExpectCalendarFieldsZero checks every struct tm field. The tests cover zeroing, the setter and
 * getter offsets, an order that looks only at date and time, conversion to and from seconds
 * through local time, and what is left when a conversion fails.
 */
#include "foundation/XTime.h"
#include "framework/Time.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

namespace {
CXTime Make(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    CXTime t;
    t.SetYear(year);
    t.SetMonth(month);
    t.SetDay(day);
    t.SetHour(hour);
    t.SetMinute(minute);
    t.SetSecond(second);
    t.SetMilliseconds(ms);
    return t;
}

void ExpectCalendarFieldsZero(const CXTime& t) {
    const int32_t fields[] = {t.m_sec, t.m_min, t.m_hour, t.m_mday, t.m_mon, t.m_year, t.m_wday, t.m_yday, t.m_isdst};
    for (int32_t f : fields) {
        EXPECT_EQ(f, 0);
    }
}

const int64_t kNov2023 = 1700000000; // 2023-11-14, 22:13:20 UTC
} // namespace

TEST(CXTime, ANewValueIsZeroed) {
    CXTime t;
    ExpectCalendarFieldsZero(t);
    EXPECT_EQ(t.m_msec, 0);
}

TEST(CXTime, SettersStoreTheCLibraryFormAndGettersGiveItBack) {
    CXTime t = Make(2024, 1, 31, 23, 59, 58, 999);
    // The year is stored minus 1900 and the month counts from 0, so 2024 and January are kept as
    // 124 and 0.
    EXPECT_EQ(t.m_year, 124);
    EXPECT_EQ(t.m_mon, 0);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 1);
    EXPECT_EQ(t.GetDay(), 31);
    EXPECT_EQ(t.GetHour(), 23);
    EXPECT_EQ(t.GetMinute(), 59);
    EXPECT_EQ(t.GetSecond(), 58);
    EXPECT_EQ(t.GetMilliseconds(), 999);
    t.SetMonth(14); // neither checked nor normalised
    EXPECT_EQ(t.GetMonth(), 14);
}

TEST(CXTime, OrderComparesTheDateAndTimeFieldsOnly) {
    const CXTime base = Make(2024, 6, 15, 10, 0, 0);
    struct Case {
        const char* name;
        CXTime other;
        bool baseLess, otherLess;
    };
    CXTime weekday = base, yearDay = base, dst = base;
    weekday.m_wday = 3;
    yearDay.m_yday = 7;
    dst.m_isdst = 1;
    const Case cases[] = {
        {"same", base, false, false},
        {"one second later", Make(2024, 6, 15, 10, 0, 1), true, false},
        {"one millisecond earlier", Make(2024, 6, 15, 9, 59, 59, 999), false, true},
        {"earlier year wins over later month", Make(2023, 12, 31, 23, 59, 59), false, true},
        {"later day wins over earlier hour", Make(2024, 6, 16, 0, 0, 0), true, false},
        {"weekday differs", weekday, false, false},
        {"day of year differs", yearDay, false, false},
        {"daylight-saving flag differs", dst, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base < c.other, c.baseLess) << c.name;
        EXPECT_EQ(c.other < base, c.otherLess) << c.name;
        // != must agree with <: it is true exactly when one side orders before the other, so the
        // fields that < ignores are ignored here as well.
        EXPECT_EQ(base != c.other, c.baseLess || c.otherLess) << c.name;
    }
}

TEST(CXTime, CurrentTimeIsNowWithoutMilliseconds) {
    int64_t before = (int64_t)std::time(nullptr);
    CXTime now = CXTime::GetCurrentTime();
    int64_t after = (int64_t)std::time(nullptr);
    EXPECT_EQ(now.GetMilliseconds(), 0);
    // The two std::time readings bracket the call, which allows for a second boundary passing
    // during it.
    EXPECT_GE(now.GetTime(), before);
    EXPECT_LE(now.GetTime(), after);
}

TEST(CXTime, SetTimeAndGetTimeRoundTripThroughLocalTime) {
    CXTime t;
    t.SetMilliseconds(123);
    t.SetTime(kNov2023);
    // SetTime replaces only the calendar fields, so the 123 milliseconds set beforehand survive.
    EXPECT_EQ(t.GetTime(), kNov2023);
    EXPECT_EQ(t.GetMilliseconds(), 123);
    EXPECT_EQ(t.GetYear(), 2023);
    EXPECT_EQ(t.GetMonth(), 11);
}

TEST(CXTime, GetTimeConvertsACopyAndFailsForFieldsOutOfRange) {
    CXTime t;
    t.SetTime(kNov2023);
    CXTime later = t;
    later.SetMinute(later.GetMinute() + 60); // one hour on, not normalised
    // GetTime normalises a copy: 60 extra minutes convert to one hour later, while the stored
    // minute stays past 59.
    EXPECT_EQ(later.GetTime(), kNov2023 + 3600);
    EXPECT_EQ(later.GetMinute(), t.GetMinute() + 60);

    CXTime beyond = t;
    beyond.m_year = INT_MAX; // with the months, beyond what the C library represents
    beyond.m_mon = INT_MAX;
    // -1 is the value GetTime returns when the fields cannot be converted.
    EXPECT_EQ(beyond.GetTime(), -1);
}

TEST(CXTime, ATimeThatCannotBeConvertedLeavesZeroedFields) {
    CXTime t = Make(2024, 6, 15, 10, 20, 30, 456);
    t.m_wday = 6;
    t.m_isdst = 1;
    // INT64_MAX seconds cannot become a calendar time, so every struct tm field is zeroed, weekday
    // and daylight flag included, while the milliseconds are kept.
    t.SetTime(INT64_MAX);
    ExpectCalendarFieldsZero(t);
    EXPECT_EQ(t.GetMilliseconds(), 456);
}

TEST(CXTime, SetFromCTimeTakesDateAndTimeOnly) {
    CXTime expected;
    expected.SetTime(kNov2023);
    CXTime t;
    t.m_wday = 77;
    t.m_yday = 77;
    t.m_isdst = 77;
    t.m_msec = 5;
    t.SetFromCTime(CTime(kNov2023));
    // The comparison sees only date and time, so it matches despite the 77s left in the weekday,
    // day of year and daylight flag.
    EXPECT_FALSE(t != expected);
    EXPECT_EQ(t.m_msec, 0);
    EXPECT_EQ(t.m_wday, 77);
    EXPECT_EQ(t.m_yday, 77);
    EXPECT_EQ(t.m_isdst, 77);
}
