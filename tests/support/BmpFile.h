// Builds BMP files (14-byte file header, 40-byte information header, palette, pixel data) for tests.
#pragma once

#include "framework/WinTypes.h"

#include <vector>

struct BmpFile {
    DWORD width = 1, height = 1;
    WORD bits = 24;
    DWORD compression = 0;
    DWORD coloursUsed = 0;
    std::vector<DWORD> palette; // 0x00RRGGBB entries, written B, G, R, 0
    std::vector<BYTE> pixels;   // the pixel data as stored, bottom row first

    std::vector<BYTE> Bytes() const {
        std::vector<BYTE> b;
        auto u16 = [&](WORD v) {
            b.push_back((BYTE)v);
            b.push_back((BYTE)(v >> 8));
        };
        auto u32 = [&](DWORD v) {
            u16((WORD)v);
            u16((WORD)(v >> 16));
        };
        const DWORD offset = 54 + 4 * (DWORD)palette.size();
        b.push_back('B');
        b.push_back('M');
        u32(offset + (DWORD)pixels.size());
        u32(0);
        u32(offset);
        u32(40);
        u32(width);
        u32(height);
        u16(1);
        u16(bits);
        u32(compression);
        u32((DWORD)pixels.size());
        u32(2835);
        u32(2835);
        u32(coloursUsed);
        u32(0);
        for (DWORD c : palette) {
            b.push_back((BYTE)c);
            b.push_back((BYTE)(c >> 8));
            b.push_back((BYTE)(c >> 16));
            b.push_back(0);
        }
        b.insert(b.end(), pixels.begin(), pixels.end());
        return b;
    }
};
