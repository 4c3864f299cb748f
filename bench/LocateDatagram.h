// The discovery benchmarks' "Loct" datagram, written byte by byte from the wire format: not passworded, display
// port 8811, the name given.
#pragma once

#include "framework/WinTypes.h"

#include <string>
#include <vector>

inline std::vector<BYTE> LocateDatagram(const std::string& name) {
    std::vector<BYTE> b = {'K', 'V', '7', 'R', 1, 0, 0, 0};
    const DWORD length = (DWORD)(16 + 3 + name.size() + 1);
    for (int i = 0; i < 4; ++i) {
        b.push_back((BYTE)(length >> (8 * i)));
    }
    b.insert(b.end(), {'L', 'o', 'c', 't', 0, 0x6B, 0x22});
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    return b;
}
