// The millisecond clock every time-out and interval is measured with, and CXTime, a local date-and-time value.
#pragma once

// On Windows this includes <windows.h>, so its GetCurrentTime macro is defined (and undone) before anything
// below, whichever of the two headers a file includes first.
#include "framework/WinTypes.h"
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

#include <cstdint>

class CTime;

// Milliseconds since an arbitrary origin, from the system's 32-bit millisecond tick with each of its wraps
// carried into the upper half, so the difference of two readings is the true elapsed time. The clock must be
// read at least once per wrap (about 49.7 days) to notice it.
uint64_t GetTime64();

// Replaces the 32-bit tick source; nullptr restores the system's. A test source starts a carry of its own, so
// its first reading is its first tick; the system clock's carry is kept for when it comes back.
void SetTickSourceForTest(DWORD (*source)());

// Local date and time: the nine fields of the C library's broken-down time plus milliseconds. A new value is
// zeroed; a time that cannot be converted to local time also leaves the calendar fields zeroed.
class CXTime {
public:
    static CXTime GetCurrentTime();
    static uint64_t GetTicks() { return GetTime64(); }
    static uint64_t GetTicks2() { return GetTime64(); }
    // Diagnostic: the step of the system tick, measured twice, and the average length of a 1 ms sleep
    // (sleeps 1000 times, so it takes at least a second).
    static void MeasureTimerResolution(uint32_t* step1, uint32_t* step2, uint32_t* sleepMs);

    // Order by year, month, day, hour, minute, second, milliseconds; weekday, day of year and the
    // daylight-saving flag take no part.
    bool operator<(const CXTime& other) const;
    bool operator!=(const CXTime& other) const;

    int32_t GetYear() const { return m_year + 1900; }
    int32_t GetMonth() const { return m_mon + 1; }
    int32_t GetDay() const { return m_mday; }
    int32_t GetHour() const { return m_hour; }
    int32_t GetMinute() const { return m_min; }
    int32_t GetSecond() const { return m_sec; }
    int32_t GetMilliseconds() const { return m_msec; }

    // No range test and no normalisation.
    void SetYear(int32_t year) { m_year = year - 1900; }
    void SetMonth(int32_t month) { m_mon = month - 1; }
    void SetDay(int32_t day) { m_mday = day; }
    void SetHour(int32_t hour) { m_hour = hour; }
    void SetMinute(int32_t minute) { m_min = minute; }
    void SetSecond(int32_t second) { m_sec = second; }
    void SetMilliseconds(int32_t ms) { m_msec = ms; }

    // The calendar fields from the local time of t; milliseconds unchanged.
    void SetTime(int64_t t);
    // The calendar time of these fields read as local time (the value itself is not normalised); -1 when
    // they cannot be represented.
    int64_t GetTime() const;
    // Date and time from the framework time's local-time getters; milliseconds 0, weekday, day of year and
    // daylight-saving flag unchanged.
    void SetFromCTime(const CTime& time);

    // The C library's broken-down time, in its order and meaning.
    int32_t m_sec = 0;   // 0..60
    int32_t m_min = 0;   // 0..59
    int32_t m_hour = 0;  // 0..23
    int32_t m_mday = 0;  // 1..31
    int32_t m_mon = 0;   // 0..11
    int32_t m_year = 0;  // years since 1900
    int32_t m_wday = 0;  // 0..6, Sunday 0
    int32_t m_yday = 0;  // 0..365
    int32_t m_isdst = 0; // positive in summer time, 0 otherwise, negative when unknown
    int32_t m_msec = 0;  // 0..999
};
