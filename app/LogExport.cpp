#include "app/LogExport.h"

#include <stdio.h>

BOOL WriteLogFile(const char* path, const CString& text) {
    if (!path || !*path) {
        return FALSE;
    }
    FILE* file = fopen(path, "wb");
    if (!file) {
        return FALSE;
    }
    const size_t length = (size_t)text.GetLength();
    bool ok = length == 0 || fwrite(text.GetString(), length, 1, file) == 1;
    // A full disk often shows only when the buffered bytes are flushed at close.
    ok = fclose(file) == 0 && ok;
    return ok ? TRUE : FALSE;
}
