#include "foundation/Log.h"

void CLog::AddTimed(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AddEntry(true, format, args);
    va_end(args);
}

void CLog::Add(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AddEntry(false, format, args);
    va_end(args);
}

void CLog::AddEntry(bool timed, const char* format, va_list args) {
    CString message;
    message.FormatV(format, args);
    message.Replace("\n", "\r\n");
    CString prefix;
    if (timed) {
        CXTime now = m_now();
        // long casts: %ld reads a long, 64-bit on LP64 Linux and 32-bit on Windows.
        prefix.Format("%02ld:%02ld:%02ld - ", (long)now.GetHour(), (long)now.GetMinute(), (long)now.GetSecond());
    }

    CSingleLock lock(&m_lock, TRUE);
    m_text += prefix;
    m_text += message;
    // Drop whole lines from the front until the text fits. A line feed is never the trail byte of a double-byte
    // character in the ANSI code pages, so a byte search finds the same line ends as a character-aware one.
    const int length = m_text.GetLength();
    int cut = 0;
    while (length - cut > kMaxLength) {
        int lineFeed = m_text.Find('\n', cut);
        int n = lineFeed < 0 ? length - cut : lineFeed - cut;
        if (n > 0) {
            cut += n < length - cut ? n + 1 : length - cut;
        } else {
            cut = length - kMaxLength; // a bare line feed in front: keep exactly the last kMaxLength characters
        }
    }
    if (cut > 0) {
        m_text.Delete(0, cut);
    }
    m_changeCount.fetch_add(1, std::memory_order_release);
}

void CLog::Clear() {
    CSingleLock lock(&m_lock, TRUE);
    m_text.Empty();
    m_changeCount.fetch_add(1, std::memory_order_release);
}

void CLog::GetText(CString& out) {
    CSingleLock lock(&m_lock, TRUE);
    out = m_text;
}
