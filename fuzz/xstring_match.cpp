// The wildcard matcher against a dynamic-programming reference, and the number parsers and natural order against
// their contracts, on texts from the input. Input: one flag byte, then the pattern and the text separated by a
// zero byte.
#include "foundation/XString.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "mismatch: %s\n", what);
        abort();
    }
}

// Reference: match[i][j] = pattern from i matches text from j, one row kept at a time.
bool ReferenceMatch(const std::string& p, bool caseSensitive, const std::string& t) {
    auto same = [caseSensitive](char a, char b) {
        return caseSensitive ? a == b : CharToUpperAscii(a) == CharToUpperAscii(b);
    };
    size_t n = t.size();
    std::vector<char> next(n + 1, 0);
    next[n] = 1;
    for (size_t i = p.size(); i-- > 0;) {
        std::vector<char> row(n + 1, 0);
        for (size_t j = n + 1; j-- > 0;) {
            if (p[i] == '*') {
                row[j] = next[j] || (j < n && row[j + 1]);
            } else {
                row[j] = j < n && same(p[i], t[j]) && next[j + 1];
            }
        }
        next.swap(row);
    }
    return next[0] != 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void CheckParsers(const std::string& text, int start) {
    const char* s = text.c_str();
    int length = static_cast<int>(text.size());
    int expectedStart = start < 0 ? 0 : (start > length ? length : start);

    uint32_t u = 1;
    int pos = start;
    bool ok = ParseUnsigned(s, u, pos);
    Check(pos >= expectedStart && pos <= length, "unsigned position in text");
    // Consumed: blanks, then digits; a result exactly when a digit was among them.
    bool digit = false;
    uint32_t value = 0;
    for (int i = expectedStart; i < pos; ++i) {
        Check(IsDigit(s[i]) || (!digit && (s[i] == ' ' || s[i] == '\t')), "unsigned consumed");
        if (IsDigit(s[i])) {
            digit = true;
            value = value * 10u + static_cast<uint32_t>(s[i] - '0');
        }
    }
    Check(ok == digit && u == value, "unsigned value");
    Check(!IsDigit(s[pos]) && (digit || (s[pos] != ' ' && s[pos] != '\t')), "unsigned stop");

    int32_t v = 1;
    pos = start;
    ok = ParseSigned(s, v, pos);
    Check(pos >= expectedStart && pos <= length, "signed position in text");
    Check(!ok || IsDigit(s[pos - 1]), "signed ends on a digit");
    Check(ok || v == 0, "signed failure gives 0");

    uint32_t h = 1;
    ok = ParseHex(s, h, start);
    Check(ok == (isxdigit(static_cast<unsigned char>(s[expectedStart])) != 0), "hex result");
    Check(ok || h == 0, "hex failure gives 0");

    CXString str(s);
    uint32_t su = 2;
    int spos = start;
    str.ParseUnsigned(su, spos);
    pos = start;
    ParseUnsigned(s, u, pos);
    Check(su == u && spos == pos, "member and free parser agree");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    uint8_t flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t cut = rest.find('\0');
    std::string pattern = rest.substr(0, cut);
    std::string text = cut == std::string::npos ? std::string() : std::string(rest.c_str() + cut + 1);
    bool caseSensitive = flags & 1;

    bool got = WildcardMatch(pattern.c_str(), caseSensitive, text.c_str());
    // The reference is quadratic in memory traffic: only moderate sizes are compared, all sizes are run.
    if (pattern.size() * text.size() <= 1u << 20) {
        Check(got == ReferenceMatch(pattern, caseSensitive, text), "wildcard");
    }
    Check(CXString(text.c_str()).MatchWildcard(pattern.c_str(), caseSensitive) == got, "member matcher");

    int n = CompareNatural(pattern.c_str(), text.c_str());
    Check(n >= -1 && n <= 1, "natural range");
    Check(n == -CompareNatural(text.c_str(), pattern.c_str()), "natural antisymmetric");
    Check(CompareNatural(text.c_str(), text.c_str()) == 0, "natural reflexive");

    int start = static_cast<int>(flags >> 1) - 8;
    CheckParsers(pattern, start);
    CheckParsers(text, start);
    return 0;
}
