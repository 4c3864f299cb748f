/*
 * Converts 64-bit seconds to local time with the reentrant localtime_r.
 */
#include "framework/Time.h"

#include <cstring>

BOOL AfxLocalTime(int64_t t, struct tm* out) {
    std::memset(out, 0, sizeof *out);
    time_t value = (time_t)t;
    // Fails when time_t cannot hold t unchanged.
    if ((int64_t)value != t || !localtime_r(&value, out)) {
        std::memset(out, 0, sizeof *out);
        return FALSE;
    }
    return TRUE;
}
