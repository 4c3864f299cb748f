// The log export: the log text written to a file exactly as the log holds it.
#pragma once

#include "framework/String.h"
#include "framework/WinTypes.h"

// Creates path (or truncates it) and writes text's bytes unchanged: no byte-order mark, nothing added, no
// terminating zero. TRUE only when the file opened and every byte was written and flushed to it.
BOOL WriteLogFile(const char* path, const CString& text);
