/*
 * Holds one little-endian record table in a byte buffer and reads it in place. Accept copies the
 * payload plus a zero byte, rejects a table whose records or name offsets fall outside the stored
 * bytes, and builds a sorted (number, record) index. Reads and walks recheck the header as it
 * stands, because SetFlags writes into the same bytes. A write into the header marks the index
 * stale, and Find rebuilds it before searching. ApplyFlagList clears one flag on every record,
 * then sets it through Find.
 */
#include "watch/WatchTable.h"

#include <algorithm>
#include <cstring>

namespace {
const DWORD kHeaderSize = 12;
// Number (4 bytes), name offset (4) and flags (1).
const DWORD kMinRecordSize = 9;
} // namespace

DWORD CWatchTable::GetStoredLength() const {
    return m_bytes.GetSize();
}

const BYTE* CWatchTable::GetStoredBytes() const {
    return m_bytes.GetData();
}

DWORD CWatchTable::ReadU32(DWORD offset) const {
    const BYTE* p = GetStoredBytes() + offset;
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

void CWatchTable::Empty() {
    m_bytes.Set(nullptr, 0);
    m_index.clear();
    m_indexStale = false;
}

BOOL CWatchTable::Accept(const BYTE* payload, DWORD length) {
    static const BYTE zero = 0;
    if (!m_bytes.Set(payload, length) || !m_bytes.Append(&zero, 1)) {
        Empty();
        return FALSE;
    }
    // The 64-bit sums keep count * size + first from wrapping: count 0x10000000 and size 16 give
    // 2^32, which is 0 as a DWORD but larger than any stored length.
    const unsigned long long stored = GetStoredLength();
    // The header test comes first, so the three header reads stay inside the bytes. Example: a
    // 20-byte payload stores 21 bytes; count 1, size 9, first 12 gives 21 <= 21, accepted.
    bool ok = stored >= kHeaderSize && RecordSize() >= kMinRecordSize &&
              (unsigned long long)Count() * RecordSize() + FirstOffset() <= stored;
    if (ok) {
        // Every record lies inside the stored bytes now, so its name offset field can be read.
        const DWORD count = Count(), size = RecordSize(), first = FirstOffset();
        for (DWORD i = 0; i < count && ok; ++i) {
            // A name offset below the stored length reaches at least the appended zero, so GetName
            // finds an end right after acceptance.
            ok = ReadU32(first + i * size + 4) < stored;
        }
    }
    if (!ok) {
        Empty();
        return FALSE;
    }
    BuildIndex();
    return TRUE;
}

bool CWatchTable::InTable(DWORD record) const {
    if (!HasHeader()) {
        return false;
    }
    const unsigned long long first = FirstOffset();
    return record >= first && record < first + (unsigned long long)Count() * RecordSize();
}

bool CWatchTable::Fits(DWORD record, DWORD bytes) const {
    // 0 is reserved for no record. Example: record 12 and 9 bytes with 21 stored fits exactly.
    return record != 0 && InTable(record) && (unsigned long long)record + bytes <= GetStoredLength();
}

DWORD CWatchTable::First() const {
    if (!HasHeader() || Count() == 0) {
        return 0;
    }
    return FirstOffset();
}

DWORD CWatchTable::Next(DWORD record) const {
    if (!HasHeader() || record == 0 || Count() == 0 || RecordSize() == 0) {
        return record;
    }
    const DWORD count = Count(), size = RecordSize(), first = FirstOffset();
    const DWORD i = (record - first) / size;
    // Past the last record the walk wraps: first 12, size 9, count 2 and record 21 give i 1, so
    // the result is 12.
    return i < count - 1 ? first + (i + 1) * size : first;
}

DWORD CWatchTable::Prev(DWORD record) const {
    if (!HasHeader() || record == 0 || Count() == 0 || RecordSize() == 0) {
        return record;
    }
    const DWORD count = Count(), size = RecordSize(), first = FirstOffset();
    const DWORD i = (record - first) / size;
    // From the first record the walk wraps to the last: first 12, size 9, count 3 gives 30.
    return i > 0 ? first + (i - 1) * size : first + (count - 1) * size;
}

DWORD CWatchTable::GetNumber(DWORD record) const {
    return Fits(record, 4) ? ReadU32(record) : 0;
}

const char* CWatchTable::GetName(DWORD record) const {
    if (!Fits(record, 8)) {
        return nullptr;
    }
    const DWORD offset = ReadU32(record + 4);
    const DWORD length = GetStoredLength();
    // Checked here, not only on arrival: flag writes may have moved the records or overwritten the zero byte
    // that ended the name.
    if (offset >= length) {
        return nullptr;
    }
    const char* name = (const char*)GetStoredBytes() + offset;
    return std::memchr(name, 0, length - offset) ? name : nullptr;
}

BYTE CWatchTable::GetFlags(DWORD record) const {
    return Fits(record, 9) ? GetStoredBytes()[record + 8] : 0;
}

void CWatchTable::SetFlags(DWORD record, BYTE flags) {
    if (!Fits(record, 9)) {
        return;
    }
    BYTE* p = m_bytes.GetData() + record + 8;
    // Only a record starting below offset 4 has its flag byte inside the 12-byte header. With
    // first 2, the flags of record 2 sit at offset 10, inside `first` itself. An unchanged value
    // leaves the index valid.
    if (*p != flags && record + 8 < kHeaderSize) {
        m_indexStale = true; // `first` changes: every record moves
    }
    *p = flags;
}

void CWatchTable::BuildIndex() const {
    m_index.clear();
    m_indexStale = false;
    const DWORD start = First();
    if (start == 0) {
        return;
    }
    // Table order is the walk from the first record; the walk visits at most count records.
    const DWORD count = Count();
    m_index.reserve(count);
    DWORD record = start;
    for (DWORD i = 0; i < count; ++i) {
        m_index.emplace_back(GetNumber(record), record);
        record = Next(record);
        if (record == start) {
            break;
        }
    }
    // Stable: the first record of a number in table order stays in front of its twins.
    std::stable_sort(
        m_index.begin(), m_index.end(),
        [](const std::pair<DWORD, DWORD>& a, const std::pair<DWORD, DWORD>& b) { return a.first < b.first; });
    // unique keeps the first entry of each run of equal numbers, which after the stable sort is
    // the earliest in table order: numbers 5, 3, 5 at records 12, 21, 30 leave (3, 21) and (5,
    // 12).
    m_index.erase(std::unique(m_index.begin(), m_index.end(),
                              [](const std::pair<DWORD, DWORD>& a, const std::pair<DWORD, DWORD>& b) {
                                  return a.first == b.first;
                              }),
                  m_index.end());
}

DWORD CWatchTable::Find(DWORD number) const {
    if (m_indexStale) {
        BuildIndex();
    }
    auto it = std::lower_bound(m_index.begin(), m_index.end(), number,
                               [](const std::pair<DWORD, DWORD>& entry, DWORD n) { return entry.first < n; });
    return it != m_index.end() && it->first == number ? it->second : 0;
}

void CWatchTable::ApplyFlagList(const BYTE* payload, DWORD length, BYTE flag) {
    const DWORD start = First();
    if (start != 0) {
        const DWORD count = Count();
        DWORD record = start;
        for (DWORD i = 0; i < count; ++i) {
            SetFlags(record, (BYTE)(GetFlags(record) & ~flag));
            record = Next(record);
            if (record == start) {
                break;
            }
        }
    }
    if (length < 4 || !payload) {
        return;
    }
    const DWORD n =
        (DWORD)payload[0] | ((DWORD)payload[1] << 8) | ((DWORD)payload[2] << 16) | ((DWORD)payload[3] << 24);
    // length is at least 4 here, so length - 4 cannot wrap. Example: length 12 holds n up to 2; n
    // 3 needs 12 bytes after the count and sets nothing.
    if (n == 0 || (unsigned long long)n * 4 > length - 4) {
        return;
    }
    for (DWORD k = 0; k < n; ++k) {
        const BYTE* p = payload + 4 + (size_t)k * 4;
        const DWORD number = (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
        const DWORD record = Find(number);
        if (record != 0) {
            SetFlags(record, (BYTE)(GetFlags(record) | flag));
        }
    }
}
