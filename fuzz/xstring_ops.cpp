// Random operation sequences on a few CXString values and a CXStringArray, checked after every step against
// std::string and std::vector models: texts, lengths, terminating zeros, and that copies sharing a buffer never
// see another string's edit.
#include "foundation/XStringArray.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Number of paired CXString and std::string values; each step picks two of them, so copies and
// self-operations between them occur.
const int kPool = 4;
// Growth stops here so that doubling operations cannot exhaust memory.
const size_t kMaxText = 4096;
// Array cap: the growing array operations check it, and self-append runs only at half so the
// result stays under it.
const int kMaxElements = 256;

// Reads the fuzz input in order; past its end every read gives 0, so a step started near the end
// still completes.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_pos < m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Indexes and counts: mostly near the text, sometimes the extremes.
    int Int() {
        uint8_t b = Byte();
        switch (b) {
        case 255:
            return INT_MAX;
        case 254:
            return INT_MIN;
        case 253:
            return INT_MAX - 1;
        default:
            // Other bytes give -4 to 19, which covers negatives and indexes past short texts.
            // Example: 2 gives -2, and 30 gives 2.
            return b % 24 - 4;
        }
    }
    // A C text: bytes up to the first zero.
    std::string Text() {
        // Up to 11 bytes, cut at the first zero: the bytes a, 0, b give "a".
        size_t n = Byte() % 12;
        std::string raw;
        for (size_t i = 0; i < n && More(); ++i) {
            raw += static_cast<char>(Byte());
        }
        return std::string(raw.c_str());
    }
    const char* Set() {
        // Includes the empty set and sets holding a backslash; the next byte modulo 8 picks one.
        static const char* const sets[] = {" ", "\r\n", "ab", "0123456789", "\\", "", " \t", "a\\b"};
        return sets[Byte() % (sizeof sets / sizeof sets[0])];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void Check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "mismatch: %s\n", what);
        abort();
    }
}

// All GetLength bytes, not only those up to a zero, so embedded zeros are compared too.
std::string Bytes(const CXString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// The text a C library function sees from index k on.
std::string CText(const std::string& m, size_t k) {
    // k must not exceed m.size(); the result stops at the first zero.
    return std::string(m.c_str() + k);
}

bool InSet(const char* set, char c) {
    // strchr finds the terminator when c is 0, so 0 is never counted as in the set.
    return c != 0 && strchr(set, c) != nullptr;
}

// A negative start counts from 0; a start at or past the end gives -1 even for an empty sub.
// Example: "abc" with sub "" gives 1 for start 1 and -1 for start 3.
int ModelFind(const std::string& m, const std::string& sub, int start) {
    if (start < 0) {
        start = 0;
    }
    if (start >= static_cast<int>(m.size())) {
        return -1;
    }
    size_t hit = CText(m, static_cast<size_t>(start)).find(sub);
    return hit == std::string::npos ? -1 : start + static_cast<int>(hit);
}

// A start past the end clamps to the last index, and a negative count means the rest; int64_t
// keeps start plus count from overflowing. Example: "hello", start 9, count 2 gives s 4, c 1, so
// "o".
std::string ModelMid(const std::string& m, int start, int count) {
    int64_t length = static_cast<int64_t>(m.size());
    int64_t s = start < length ? start : length - 1;
    if (s < 0) {
        s = 0;
    }
    int64_t c = count < 0 ? length : count;
    if (s + c > length) {
        c = length - s;
    }
    return c < 1 ? std::string() : m.substr(static_cast<size_t>(s), static_cast<size_t>(c));
}

// A negative index counts from 0; a negative count or an index past the end deletes nothing.
// Example: "abcdef", index 4, count 5 clips c to 2 and erases "ef".
void ModelDelete(std::string& m, int index, int count) {
    int64_t length = static_cast<int64_t>(m.size());
    int64_t i = index < 0 ? 0 : index;
    int64_t c = count;
    if (i + c > length) {
        c = length - i;
    }
    if (c > 0) {
        m.erase(static_cast<size_t>(i), static_cast<size_t>(c));
    }
}

// A negative index leaves m unchanged; an index at or past the end appends.
void ModelInsert(std::string& m, int index, const std::string& text) {
    if (index < 0) {
        return;
    }
    if (index >= static_cast<int>(m.size())) {
        m += text;
    } else {
        m.insert(static_cast<size_t>(index), text);
    }
}

// Each search resumes after the inserted text, so replacements are never rescanned: "aa" with "a"
// replaced by "aa" gives "aaaa" and stops. An empty from changes nothing.
void ModelReplace(std::string& m, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    int64_t pos = 0;
    while (pos < static_cast<int64_t>(m.size())) {
        int i = ModelFind(m, from, static_cast<int>(pos));
        if (i < 0) {
            break;
        }
        m.erase(static_cast<size_t>(i), from.size());
        ModelInsert(m, i, to);
        pos = i + static_cast<int64_t>(to.size());
    }
}

// Up to the first zero, as the in-place text scans do.
template <class F> void ModelScan(std::string& m, F f) {
    // Stops at the first zero, leaving any bytes after it untouched.
    for (char& c : m) {
        if (c == 0) {
            break;
        }
        c = f(c);
    }
}

// Each space, tab or zero ends a word, so "a  b" gives "a", "", "b", and a separator at the very
// end adds no empty word.
std::vector<std::string> ModelSplit(const std::string& m) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < m.size()) {
        size_t n = strcspn(m.c_str() + pos, " \t");
        words.push_back(m.substr(pos, n));
        pos += n + 1;
    }
    return words;
}

// States: 0 plain, 1 inside quotes, 2 just after a closing quote. A doubled quote inside quotes
// gives one quote, other characters after a closing quote are dropped, and the last field is
// always added: "a""b",c gives a"b and c.
std::vector<std::string> ModelCsv(const std::string& m) {
    std::vector<std::string> fields;
    std::string field;
    int state = 0; // plain, quoted, quote seen
    for (char ch : m) {
        if (state == 0) {
            if (ch == '"') {
                state = 1;
            } else if (ch == ',') {
                fields.push_back(field);
                field.clear();
            } else {
                field += ch;
            }
        } else if (state == 1) {
            if (ch == '"') {
                state = 2;
            } else {
                field += ch;
            }
        } else {
            if (ch == '"') {
                field += '"';
                state = 1;
            } else if (ch == ',') {
                fields.push_back(field);
                field.clear();
                state = 0;
            } else {
                state = 0;
            }
        }
    }
    fields.push_back(field);
    return fields;
}

// s[i] is modelled by m[i] and a by v; Verify compares them after each step.
struct World {
    CXString s[kPool];
    std::string m[kPool];
    CXStringArray a;
    std::vector<std::string> v;

    void Verify() {
        for (int i = 0; i < kPool; ++i) {
            Check(Bytes(s[i]) == m[i], "text");
            // The byte at GetLength must be the terminator.
            Check(s[i].GetString()[s[i].GetLength()] == 0, "terminating zero");
        }
        Check(a.GetSize() == static_cast<int>(v.size()), "array size");
        for (int i = 0; i < a.GetSize(); ++i) {
            Check(Bytes(*a.ElementAt(i)) == v[static_cast<size_t>(i)], "array element");
        }
    }
};

void StringStep(World& w, Input& in, uint8_t op) {
    // i names the string changed; j names the other operand or, for extracting operations, the
    // target.
    int i = in.Byte() % kPool;
    int j = in.Byte() % kPool;
    CXString& s = w.s[i];
    std::string& m = w.m[i];
    // Growing operations run only while both texts are under kMaxText, since appending a string to
    // itself doubles it.
    bool small = m.size() < kMaxText && w.m[j].size() < kMaxText;
    switch (op % 40) {
    case 0:
        s = w.s[j];
        m = w.m[j];
        break;
    case 1: {
        std::string t = in.Text();
        s = t.c_str();
        m = t;
        break;
    }
    case 2: {
        size_t k = static_cast<size_t>(in.Byte()) % (m.size() + 1);
        // Assigns from inside s's own buffer; the model takes the suffix up to its first zero.
        s = s.GetString() + k;
        m = CText(m, k);
        break;
    }
    case 3: {
        char c = static_cast<char>(in.Byte());
        s = c;
        m.assign(1, c);
        break;
    }
    case 4:
        if (small) {
            char c = static_cast<char>(in.Byte());
            s += c;
            m += c;
        }
        break;
    case 5:
        if (small) {
            std::string t = in.Text();
            s.Append(t.c_str());
            m += t;
        }
        break;
    case 6:
        if (small) {
            // When j's text lies in s's buffer, the model expects only the part up to its first
            // zero; otherwise it expects every byte of j.
            std::string add = s.IsInBuffer(w.s[j].GetString()) ? CText(w.m[j], 0) : w.m[j];
            s += w.s[j];
            m += add;
        }
        break;
    case 7:
        if (small) {
            s.Append(w.s[j]);
            m += w.m[j];
        }
        break;
    case 8:
        if (small) {
            size_t k = static_cast<size_t>(in.Byte()) % (m.size() + 1);
            std::string add = CText(m, k);
            // Appends a suffix of s's own buffer; add is taken before m changes.
            s += s.GetString() + k;
            m += add;
        }
        break;
    case 9:
        if (small) {
            int n = in.Int();
            // %s stops at the first zero, hence CText in the model.
            s.Format("%s|%d", s.GetString(), n);
            m = CText(m, 0) + "|" + std::to_string(n);
        }
        break;
    case 10:
        if (small) {
            int n = in.Int();
            std::string add = CText(w.m[j], 0) + "/" + std::to_string(n);
            s.AppendFormat("%s/%d", w.s[j].GetString(), n);
            m += add;
        }
        break;
    case 11: {
        int n = in.Byte() % 64;
        std::string t = in.Text().substr(0, static_cast<size_t>(n));
        // t is cut to n characters, so the copy writes at most n bytes plus its zero; the model
        // expects ReleaseBuffer to take the length from that zero.
        char* p = s.GetBuffer(n);
        memcpy(p, t.c_str(), t.size() + 1);
        s.ReleaseBuffer();
        m = t;
        break;
    }
    case 12: {
        int n = in.Int();
        // Only lengths up to the current one are tried; a negative one is expected to empty the
        // string.
        if (n <= static_cast<int>(m.size())) {
            s.SetLength(n);
            m.resize(static_cast<size_t>(n < 0 ? 0 : n));
        }
        break;
    }
    case 13: {
        int index = in.Int();
        int count = in.Int();
        s.Delete(index, count);
        ModelDelete(m, index, count);
        break;
    }
    case 14:
        if (small) {
            int index = in.Int();
            char c = static_cast<char>(in.Byte());
            s.Insert(index, c);
            ModelInsert(m, index, std::string(1, c));
        }
        break;
    case 15:
        if (small) {
            int index = in.Int();
            std::string t = in.Text();
            s.Insert(index, t.c_str());
            ModelInsert(m, index, t);
        }
        break;
    case 16:
        if (small) {
            int index = in.Int();
            size_t k = static_cast<size_t>(in.Byte()) % (m.size() + 1);
            std::string t = CText(m, k);
            s.Insert(index, s.GetString() + k);
            ModelInsert(m, index, t);
        }
        break;
    case 17:
        if (small) {
            std::string from = in.Text();
            std::string to = in.Text();
            s.Replace(from.c_str(), to.c_str());
            ModelReplace(m, from, to);
        }
        break;
    case 18: {
        char c = static_cast<char>(in.Byte() % 4 + 'a');
        // Remove must report how many characters it took out; only 'a' to 'd' are tried.
        int removed = s.Remove(c);
        size_t before = m.size();
        m.erase(std::remove(m.begin(), m.end(), c), m.end());
        Check(removed == static_cast<int>(before - m.size()), "Remove count");
        break;
    }
    case 19: {
        int index = in.Int();
        char c = static_cast<char>(in.Byte());
        s.SetAt(index, c);
        // An index outside the text must leave it unchanged.
        if (index >= 0 && index < static_cast<int>(m.size())) {
            m[static_cast<size_t>(index)] = c;
        }
        break;
    }
    case 20: {
        const char* set = in.Set();
        s.TrimLeft(set);
        size_t n = 0;
        while (n < m.size() && InSet(set, m[n])) {
            ++n;
        }
        m.erase(0, n);
        break;
    }
    case 21: {
        const char* set = in.Set();
        s.TrimRight(set);
        while (!m.empty() && InSet(set, m.back())) {
            m.pop_back();
        }
        break;
    }
    case 22:
        // MakeUpper is modelled as ASCII-only and as stopping at the first zero.
        s.MakeUpper();
        ModelScan(m, [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
        break;
    case 23:
        s.MakeLower();
        ModelScan(m, [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
        break;
    case 24:
        // Unlike MakeUpper, the model here maps every byte, including those after a zero.
        s.MakeUpperEach();
        for (char& c : m) {
            c = CharToUpperAscii(c);
        }
        break;
    case 25:
        s.CapitalizeFirst();
        if (!m.empty()) {
            m[0] = CharToUpperAscii(m[0]);
        }
        break;
    case 26: {
        char c = static_cast<char>(in.Byte() % 4 + 'a');
        s.ReplaceCharWithUnderscore(c);
        ModelScan(m, [c](char x) { return x == c ? '_' : x; });
        break;
    }
    case 27:
        s.MakeFileNameSafe();
        ModelScan(m, [](char x) { return strchr("/*?\\><\":|", x) ? '_' : x; });
        break;
    case 28:
        if (small) {
            if (in.Byte() & 1) {
                s.AppendPath(w.s[j]);
                m += "\\" + w.m[j];
            } else {
                std::string t = in.Text();
                s.AppendPath(t.c_str());
                m += "\\" + t;
            }
        }
        break;
    case 29: {
        s.RemoveFileName();
        size_t b = m.rfind('\\');
        // Cuts at the last backslash; when there is none, or it sits at index 0, the text is
        // emptied. Example: a\b gives a, and \b gives an empty text.
        m.erase(b != std::string::npos && b >= 1 ? b : 0);
        break;
    }
    case 30: {
        int start = in.Int();
        int count = in.Int();
        // The result goes to string j, which may be s itself.
        w.s[j] = s.Mid(start, count);
        w.m[j] = ModelMid(m, start, count);
        break;
    }
    case 31: {
        int n = in.Int();
        bool left = in.Byte() & 1;
        w.s[j] = left ? s.Left(n) : s.Right(n);
        // Counts clamp to 0 through the length, so Right(INT_MAX) is the whole text.
        size_t k = n < 0 ? 0 : std::min(static_cast<size_t>(n), m.size());
        w.m[j] = left ? m.substr(0, k) : m.substr(m.size() - k);
        break;
    }
    case 32: {
        int start = in.Int();
        // The start clamps to 0 through the length; GetWord is modelled as the run from there up
        // to a space, tab or zero.
        size_t p = start < 0 ? 0 : std::min(static_cast<size_t>(start), m.size());
        if (in.Byte() & 1) {
            w.s[j] = s.GetWord(start);
            w.m[j] = ModelMid(m, static_cast<int>(p), static_cast<int>(strcspn(m.c_str() + p, " \t")));
        } else {
            const char* set = in.Set();
            w.s[j] = s.SpanIncluding(set, start);
            w.m[j] = ModelMid(m, static_cast<int>(p), static_cast<int>(strspn(m.c_str() + p, set)));
        }
        break;
    }
    case 33: {
        const char* set = in.Set();
        std::string model = m;
        if (in.Byte() & 1) {
            w.s[j] = s.ReverseSpanExcluding(set);
            size_t e = model.size();
            // The trailing run outside the set: for a\bc and the backslash set it is bc.
            while (e > 0 && !InSet(set, model[e - 1])) {
                --e;
            }
            w.m[j] = model.substr(e);
        } else {
            int end = in.Int();
            w.s[j] = s.ReverseSpanIncluding(set, end);
            // An end outside 0 through the length means the whole text.
            size_t e = (end < 0 || end > static_cast<int>(model.size())) ? model.size() : static_cast<size_t>(end);
            while (e > 0 && InSet(set, model[e - 1])) {
                --e;
            }
            w.m[j] = model.substr(e);
        }
        break;
    }
    case 34: {
        // Not modelled: the result is taken over, but every other string must be untouched.
        int maximum = in.Int();
        s.Abbreviate(maximum, (in.Byte() & 1) ? ".." : nullptr, (in.Byte() & 1) ? " " : nullptr);
        // Only growth is checked; Verify then shows that no other string changed.
        Check(s.GetLength() <= static_cast<int>(m.size()), "Abbreviate grew");
        m = Bytes(s);
        break;
    }
    case 35:
        s.Empty();
        m.clear();
        break;
    case 36: {
        // Read-only searches.
        char c = static_cast<char>(in.Byte());
        size_t hit = m.find(c);
        Check(s.Find(c) == (hit == std::string::npos ? -1 : static_cast<int>(hit)), "Find char");
        std::string t = in.Text();
        int start = in.Int();
        Check(s.Find(t.c_str(), start) == ModelFind(m, t, start), "Find text");
        size_t b = m.rfind('\\');
        Check(s.ReverseFindBackslash() == (b == std::string::npos ? -1 : static_cast<int>(b)), "backslash");
        const char* set = in.Set();
        // Here a start outside the text searches from 0, unlike Find's rule in ModelFind, which
        // gives -1 past the end.
        int from = (start >= 0 && start < static_cast<int>(m.size())) ? start : 0;
        std::string rest = CText(m, static_cast<size_t>(from));
        size_t one = rest.find_first_of(set);
        Check(s.FindOneOf(set, start) == (one == std::string::npos ? -1 : from + static_cast<int>(one)), "FindOneOf");
        Check(s.SpanIncludingEnd(set, start) == from + static_cast<int>(strspn(rest.c_str(), set)), "Span");
        break;
    }
    case 37: {
        // Read-only comparisons against the model's text.
        const CXString& o = w.s[j];
        // strcmp stops at a zero, so bytes after an embedded zero do not count in any comparison.
        int c = strcmp(m.c_str(), w.m[j].c_str());
        Check((s == o) == (c == 0) && (s < o) == (c < 0) && (s >= o) == (c >= 0), "operators");
        // Compare is expected to give exactly -1, 0 or 1.
        Check(s.Compare(o.GetString()) == (c > 0) - (c < 0), "Compare");
        int natural = s.CompareNatural(o.GetString());
        Check(natural == -o.CompareNatural(s.GetString()), "CompareNatural antisymmetric");
        Check(s.CompareNatural(s.GetString()) == 0, "CompareNatural reflexive");
        int prefix = s.CommonPrefixLength(o);
        Check(prefix <= static_cast<int>(std::min(m.size(), w.m[j].size())), "prefix length");
        // The prefix must be shared by both models' texts.
        Check(m.compare(0, static_cast<size_t>(prefix), w.m[j], 0, static_cast<size_t>(prefix)) == 0, "prefix");
        break;
    }
    default:
        break;
    }
}

void ArrayStep(World& w, Input& in, uint8_t op) {
    // j picks the pool string that array operations read or fill.
    int j = in.Byte() % kPool;
    CXStringArray& a = w.a;
    std::vector<std::string>& v = w.v;
    int count = static_cast<int>(v.size());
    bool room = count < kMaxElements;
    switch (op % 12) {
    case 0:
        if (room) {
            Check(a.Add(w.s[j]) == count, "Add index");
            v.push_back(w.m[j]);
        }
        break;
    case 1: {
        // Gives -2 to 45: negative indexes are expected to be ignored, and an index past the end
        // grows the array with empty strings.
        int index = in.Byte() % 48 - 2;
        a.SetAtGrow(index, w.s[j]);
        if (index >= 0) {
            if (index >= count) {
                v.resize(static_cast<size_t>(index) + 1);
            }
            v[static_cast<size_t>(index)] = w.m[j];
        }
        break;
    }
    case 2: {
        int index = in.Int();
        std::string t = in.Text();
        a.SetAt(index, t.c_str());
        if (index >= 0 && index < count) {
            v[static_cast<size_t>(index)] = t;
        }
        break;
    }
    case 3:
        if (room) {
            int index = in.Int();
            std::string t = in.Text();
            a.InsertAt(index, t.c_str());
            if (index >= 0 && index <= count) {
                v.insert(v.begin() + index, t);
            }
        }
        break;
    case 4: {
        int n = in.Int();
        a.RemoveHead(n);
        // n clamps to 0 through the element count.
        v.erase(v.begin(), v.begin() + std::max(0, std::min(n, count)));
        break;
    }
    case 5:
        if (count <= kMaxElements / 2) {
            // Appends the array to itself; it is at most half full here, so the result stays
            // within kMaxElements.
            a.Append(a);
            std::vector<std::string> copy = v;
            v.insert(v.end(), copy.begin(), copy.end());
        }
        break;
    case 6:
        // Copying onto itself must leave the array as it was.
        a.Copy(a);
        break;
    case 7:
        if (count > 0) {
            int index = in.Byte() % count;
            w.s[j] = *a.ElementAt(index);
            w.m[j] = v[static_cast<size_t>(index)];
        }
        break;
    case 8:
        w.s[j].SplitWords(a);
        v = ModelSplit(w.m[j]);
        break;
    case 9:
        a.ParseQuotedCsv(w.s[j]);
        v = ModelCsv(w.m[j]);
        break;
    case 10: {
        int src = in.Byte() % 8;
        int dst = in.Byte() % 8;
        if (src < count && dst < count) {
            // The destination takes the source's text and the source becomes empty; equal indexes
            // change nothing.
            a.MoveElement(dst, src);
            if (src != dst) {
                v[static_cast<size_t>(dst)] = v[static_cast<size_t>(src)];
                v[static_cast<size_t>(src)].clear();
            }
        }
        break;
    }
    case 11: {
        std::string t = in.Text();
        int hit = -1;
        for (size_t k = 0; k < v.size() && hit < 0; ++k) {
            if (v[k] == t) {
                hit = static_cast<int>(k);
            }
        }
        Check(a.Find(t.c_str()) == hit, "array Find");
        int folded = a.FindNoCase(t.c_str());
        // A case-folded match may come earlier than the exact one, never after it.
        Check(folded <= hit || hit < 0, "FindNoCase after Find");
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    World w;
    while (in.More()) {
        uint8_t op = in.Byte();
        // Ops 0 to 207 go to strings, where op % 40 gives cases 0 to 7 one extra value each and
        // makes 38 and 39 no-ops; ops 208 to 255 give each array case four values.
        if (op < 208) {
            StringStep(w, in, op);
        } else {
            ArrayStep(w, in, op);
        }
        // Verify runs after no-op steps too.
        w.Verify();
    }
    return 0;
}
