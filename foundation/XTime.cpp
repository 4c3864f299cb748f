/*
 * Builds a 64-bit millisecond clock from the 32-bit system tick and converts CXTime values to and
 * from calendar seconds. GetTime64 feeds each reading into one of two carries: the system tick's
 * carry, or a separate one for a test source installed with SetTickSourceForTest. CXTime fills its
 * fields from the C library's local broken-down time and turns them back into seconds with mktime.
 * Ordering uses the date and time fields only, most significant first.
 */
#include "foundation/XTime.h"

#include "foundation/XTimeSystem.h"
#include "framework/Time.h"

#include <ctime>

namespace {
// The upper half counts the wraps of one tick source.
struct TickCarry {
    bool started = false;
    DWORD last = 0;
    uint64_t wraps = 0;

    uint64_t Read(DWORD tick) {
        // A tick below the previous one counts as one wrap, and the first reading never does.
        // Example: last 0xFFFFFFF0 and tick 0x10 give wraps 1, returning 0x100000010.
        if (started && tick < last) {
            wraps += 1;
        }
        started = true;
        last = tick;
        return (wraps << 32) | tick;
    }
};

TickCarry g_systemCarry;
TickCarry g_testCarry;
DWORD (*g_testSource)() = nullptr;

void FromTm(CXTime& value, const struct tm& t) {
    value.m_sec = t.tm_sec;
    value.m_min = t.tm_min;
    value.m_hour = t.tm_hour;
    value.m_mday = t.tm_mday;
    value.m_mon = t.tm_mon;
    value.m_year = t.tm_year;
    value.m_wday = t.tm_wday;
    value.m_yday = t.tm_yday;
    value.m_isdst = t.tm_isdst;
}

// Fields compared by operator< and operator!=, most significant first.
bool Before(const CXTime& a, const CXTime& b) {
    const int32_t left[] = {a.m_year, a.m_mon, a.m_mday, a.m_hour, a.m_min, a.m_sec, a.m_msec};
    const int32_t right[] = {b.m_year, b.m_mon, b.m_mday, b.m_hour, b.m_min, b.m_sec, b.m_msec};
    for (int i = 0; i < 7; ++i) {
        if (left[i] != right[i]) {
            return left[i] < right[i];
        }
    }
    return false;
}
} // namespace

uint64_t GetTime64() {
    if (g_testSource) {
        return g_testCarry.Read(g_testSource());
    }
    return g_systemCarry.Read(XTimeSystemTick());
}

void SetTickSourceForTest(DWORD (*source)()) {
    g_testSource = source;
    g_testCarry = TickCarry();
}

CXTime CXTime::GetCurrentTime() {
    CXTime value;
    int64_t now = XTimeSystemSeconds();
    // When the system has no time, the value stays zeroed.
    if (now != -1) {
        value.SetTime(now);
    }
    return value;
}

void CXTime::MeasureTimerResolution(uint32_t* step1, uint32_t* step2, uint32_t* sleepMs) {
    uint32_t* steps[] = {step1, step2};
    for (uint32_t* step : steps) {
        // Waiting for the tick to change first lines up with a tick edge, so b - a is one whole
        // step. The unsigned difference stays right across a wrap.
        DWORD start = XTimeSystemTick();
        DWORD a;
        while ((a = XTimeSystemTick()) == start) {
        }
        DWORD b;
        while ((b = XTimeSystemTick()) == a) {
        }
        if (step) {
            *step = b - a;
        }
    }
    DWORD start = XTimeSystemTick();
    for (int i = 0; i < 1000; ++i) {
        XTimeSleepOneMs();
    }
    if (sleepMs) {
        *sleepMs = (uint32_t)(XTimeSystemTick() - start) / 1000u;
    }
}

bool CXTime::operator<(const CXTime& other) const {
    return Before(*this, other);
}

bool CXTime::operator!=(const CXTime& other) const {
    return Before(*this, other) || Before(other, *this);
}

void CXTime::SetTime(int64_t t) {
    struct tm local;
    AfxLocalTime(t, &local); // zeroed when it cannot be converted
    FromTm(*this, local);
}

int64_t CXTime::GetTime() const {
    // mktime may normalise the copy, but the copy is thrown away, so the fields stay as they were.
    // Milliseconds take no part.
    struct tm copy = {};
    copy.tm_sec = m_sec;
    copy.tm_min = m_min;
    copy.tm_hour = m_hour;
    copy.tm_mday = m_mday;
    copy.tm_mon = m_mon;
    copy.tm_year = m_year;
    copy.tm_wday = m_wday;
    copy.tm_yday = m_yday;
    copy.tm_isdst = m_isdst;
    return (int64_t)std::mktime(&copy);
}

void CXTime::SetFromCTime(const CTime& time) {
    SetYear(time.GetYear());
    SetMonth(time.GetMonth());
    SetDay(time.GetDay());
    SetHour(time.GetHour());
    SetMinute(time.GetMinute());
    SetSecond(time.GetSecond());
    SetMilliseconds(0);
}
