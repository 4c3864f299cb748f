#include "framework/Time.h"

#include <cstring>

BOOL AfxLocalTime(int64_t t, struct tm* out) {
    __time64_t value = t;
    // Fails for times before 1970 or after the year 3000.
    if (_localtime64_s(out, &value) != 0) {
        std::memset(out, 0, sizeof *out);
        return FALSE;
    }
    return TRUE;
}
