// CTime: the framework's calendar time value (seconds since 1970, 64-bit) with local-time getters.
#pragma once

#include "framework/WinTypes.h"

#include <cstdint>
#include <ctime>

// Local broken-down time of the calendar time t. When the C library cannot convert it, *out is zeroed and the
// result is FALSE.
BOOL AfxLocalTime(int64_t t, struct tm* out);

class CTime {
public:
    CTime() = default;
    explicit CTime(int64_t t) : m_time(t) {}

    int64_t GetTime() const { return m_time; }
    // Local-time fields; a time the C library cannot convert reads as zeroed fields (year 1900, month 1).
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }

private:
    struct tm Local() const {
        struct tm out;
        AfxLocalTime(m_time, &out);
        return out;
    }
    int64_t m_time = 0;
};
