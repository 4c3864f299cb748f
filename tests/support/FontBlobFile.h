// Builds font blobs as a desk uploads them, for tests, seeds and the test desk.
#pragma once

#include "framework/WinTypes.h"

#include <map>
#include <string>
#include <vector>

struct FontBlobFile {
    BYTE spaceWidth = 4;
    BYTE height = 2;
    struct Glyph {
        BYTE width;
        std::vector<BYTE> bits; // packed, most significant bit first, rows not padded
    };
    std::map<int, Glyph> glyphs;

    // A glyph from rows of '#' (ink) and '.', all of one width.
    static Glyph FromRows(const std::vector<std::string>& rows) {
        Glyph g;
        g.width = rows.empty() ? 0 : (BYTE)rows[0].size();
        DWORD i = 0;
        for (const std::string& row : rows) {
            for (char ch : row) {
                if (i % 8 == 0) {
                    g.bits.push_back(0);
                }
                if (ch == '#') {
                    g.bits.back() |= (BYTE)(0x80 >> (i % 8));
                }
                ++i;
            }
        }
        return g;
    }

    std::vector<BYTE> Bytes() const {
        std::vector<BYTE> b(1035, 0);
        b[8] = spaceWidth;
        b[9] = height;
        std::vector<BYTE> bits;
        for (const auto& [c, g] : glyphs) {
            b[11 + c] = g.width;
            b[267 + c] = 1;
            b[523 + 2 * c] = (BYTE)bits.size();
            b[524 + 2 * c] = (BYTE)(bits.size() >> 8);
            bits.insert(bits.end(), g.bits.begin(), g.bits.end());
        }
        b.insert(b.end(), bits.begin(), bits.end());
        return b;
    }
};
