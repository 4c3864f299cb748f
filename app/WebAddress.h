// Which addresses a web link may hand to the system's shell.
#pragma once

#include "framework/WinTypes.h"

// TRUE only for an absolute "http://" or "https://" address (scheme in any case) with a host, made of the
// characters an address may hold unescaped. Anything else (other schemes, relative paths, file names, blanks,
// quotation marks, control or 8-bit bytes) is refused: the shell would run or open it as something else.
BOOL IsWebAddress(const char* url);
