// Builders of watch tables and flag lists as a desk sends them.
#pragma once

#include "framework/WinTypes.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace watchtest {

inline void PutU32(std::vector<BYTE>& bytes, size_t at, DWORD value) {
    if (bytes.size() < at + 4) {
        bytes.resize(at + 4);
    }
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = (BYTE)(value >> (8 * i));
    }
}

inline DWORD GetU32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

struct Record {
    DWORD number;
    std::string name;
    BYTE flags = 0;
};

// Header, then the records from offset 12 with the given record size, then the names one after another.
inline std::vector<BYTE> MakeTable(std::initializer_list<Record> records, DWORD size = 9) {
    std::vector<BYTE> bytes;
    PutU32(bytes, 0, (DWORD)records.size());
    PutU32(bytes, 4, size);
    PutU32(bytes, 8, 12);
    size_t names = 12 + records.size() * size;
    bytes.resize(names);
    size_t i = 0;
    for (const Record& r : records) {
        size_t at = 12 + i * size;
        PutU32(bytes, at, r.number);
        PutU32(bytes, at + 4, (DWORD)bytes.size());
        bytes[at + 8] = r.flags;
        bytes.insert(bytes.end(), r.name.begin(), r.name.end());
        bytes.push_back(0);
        ++i;
    }
    return bytes;
}

inline std::vector<BYTE> MakeFlagList(std::initializer_list<DWORD> numbers) {
    std::vector<BYTE> bytes;
    PutU32(bytes, 0, (DWORD)numbers.size());
    for (DWORD n : numbers) {
        PutU32(bytes, bytes.size(), n);
    }
    return bytes;
}

} // namespace watchtest
