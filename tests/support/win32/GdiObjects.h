// How many more GDI objects a process can make, for leak checks in tests and benchmarks.
#pragma once

#include <windows.h>

#include <vector>

namespace testsupport {

// Brushes are made until the platform refuses (Wine does not count a process's objects for GetGuiResources),
// then released. Equal before and after means nothing leaked.
inline DWORD GdiObjectsLeft() {
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 200000; ++i) {
        HBRUSH brush = ::CreateSolidBrush(RGB(i & 0xFF, 0, 0));
        if (!brush) {
            break;
        }
        brushes.push_back(brush);
    }
    for (HBRUSH brush : brushes) {
        ::DeleteObject(brush);
    }
    return (DWORD)brushes.size();
}

} // namespace testsupport
