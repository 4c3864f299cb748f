/*
 * Decides whether a text is an absolute web address in three steps: a case-insensitive scheme
 * check, a check on the first host character, then a scan of every byte.
 */
#include "app/WebAddress.h"

#include <string.h>

namespace {
bool StartsNoCase(const char* text, const char* prefix) {
    // Only the text is lowered, so every prefix must be written in lower case; the text's
    // terminator never equals a prefix character, so a short text fails.
    for (; *prefix; ++text, ++prefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') {
            c = (char)(c - 'A' + 'a');
        }
        if (c != *prefix) {
            return false;
        }
    }
    return true;
}

// Unreserved and reserved characters of an address, and '%' for its escapes.
bool IsAddressChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // The zero test keeps strchr from matching the set's own terminator.
    return c != 0 && strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}
} // namespace

BOOL IsWebAddress(const char* url) {
    if (!url) {
        return FALSE;
    }
    size_t schemeLength;
    if (StartsNoCase(url, "http://")) {
        schemeLength = 7;
    } else if (StartsNoCase(url, "https://")) {
        schemeLength = 8;
    } else {
        return FALSE;
    }
    const char* host = url + schemeLength;
    if (*host == 0 || strchr("/?#@:", *host)) {
        return FALSE;
    }
    for (const char* p = url; *p; ++p) {
        if (!IsAddressChar((unsigned char)*p)) {
            return FALSE;
        }
    }
    return TRUE;
}
