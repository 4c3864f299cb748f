#include "protocol/RemoteListenerDesk.h"

#include <cstring>

CString RemotePrintableText(const char* text, int maxChars) {
    if (!text) {
        return CString();
    }
    size_t length = strlen(text);
    bool cut = maxChars >= 0 && length > (size_t)maxChars;
    if (cut) {
        length = (size_t)maxChars;
    }
    std::string out(text, length);
    for (char& ch : out) {
        unsigned char byte = (unsigned char)ch;
        // Bytes from 0x80 up are the code page's own characters (lead and trail bytes included) and stay.
        if (byte < 0x20 || byte == 0x7F) {
            ch = '?';
        }
    }
    if (cut) {
        out += "...";
    }
    return CString(out);
}
