// Strings of the program's string table.
#pragma once

#include "framework/win32/Afx.h"

// The string with that id, or an empty text when the table has none.
inline CString LoadResourceString(UINT id) {
    char text[512] = {};
    ::LoadStringA(AfxGetResourceHandle(), id, text, (int)sizeof text);
    return CString(text);
}
