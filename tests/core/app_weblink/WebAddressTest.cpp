/*
 * Checks IsWebAddress against a table. Absolute http and https addresses with a host pass, in any
 * letter case. Null, empty and host-less strings fail, as do other schemes, local and share paths,
 * and leading spaces. Any address with a space, quote, backslash, control character, angle
 * bracket, DEL or non-ASCII byte also fails.
 */
#include "app/WebAddress.h"

#include <gtest/gtest.h>

TEST(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesPass) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://example.org", true},
        {"https://example.org/", true},
        {"HTTPS://Example.org/path/page.html?a=1&b=%20#top", true},
        {"http://user@host:8080/a;b,c(d)*+!$'~", true},
        {"http://[::1]/", true},
        {nullptr, false},
        {"", false},
        {"http://", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"http://?q", false},
        {"http:example.org", false},
        {"http:/example.org", false},
        {"ftp://example.org", false},
        {"file:///c:/windows/system32/calc.exe", false},
        {"mailto:someone@example.org", false},
        {"javascript:alert(1)", false},
        {"c:\\windows\\notepad.exe", false},
        {"notepad.exe", false},
        {"\\\\server\\share\\x.exe", false},
        {" http://example.org", false},
        {"http://example.org/a b", false},
        {"http://example.org/\"-new-window", false},
        {"http://example.org/\\x", false},
        {"http://example.org/\t", false},
        {"http://example.org/\r\ncalc", false},
        {"http://example.org/<x>", false},
        {"http://example.org/\x7f", false},
        {"http://ex\xe4mple.org/", false},
        {"httpx://example.org", false},
    };
    for (const Case& c : cases) {
        // The BOOL result is compared as != FALSE, and a null url prints as "(null)".
        EXPECT_EQ(IsWebAddress(c.url) != FALSE, c.accepted) << (c.url ? c.url : "(null)");
    }
}
