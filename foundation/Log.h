// CLog: the in-memory event log. One text of lines ending in CR LF, each entry stamped "hh:mm:ss - " by
// AddTimed, kept to at most CLog::kMaxLength characters by dropping the oldest lines, and a change counter that
// readers poll before copying the text.
#pragma once

#include "foundation/XTime.h"
#include "framework/CriticalSection.h"
#include "framework/String.h"

#include <atomic>
#include <cstdarg>

class CLog {
public:
    static const int kMaxLength = 16384;

    CLog() = default;
    virtual ~CLog() = default;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // One entry, printf-style; every "\n" becomes CR LF and only the first line carries the stamp. Text from a
    // desk goes in as an argument ("%s"), never as the format.
    void AddTimed(const char* format, ...) TAVLO_PRINTF(2, 3);
    // The same without the stamp.
    void Add(const char* format, ...) TAVLO_PRINTF(2, 3);
    void Clear();
    void GetText(CString& out);
    // Moves after the text has changed, so a reader that reads it before copying the text misses nothing.
    DWORD GetChangeCount() const { return m_changeCount.load(std::memory_order_acquire); }

    // Where AddTimed takes the time of its stamp (CXTime::GetCurrentTime unless a test replaces it).
    void SetTimeSourceForTest(CXTime (*now)()) { m_now = now ? now : &CXTime::GetCurrentTime; }

private:
    void AddEntry(bool timed, const char* format, va_list args) TAVLO_PRINTF(3, 0);

    CString m_text;
    std::atomic<DWORD> m_changeCount{0};
    CCriticalSection m_lock;
    CXTime (*m_now)() = &CXTime::GetCurrentTime;
};
