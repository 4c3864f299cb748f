// The row decoders against a plain one that follows the formats a pixel at a time, on small images of every kind
// and depth, into destinations that start black, start with garbage, pad their rows or store them bottom-up.
#include "display/ImagePixels.h"
#include "support/BmpFile.h"
#include "support/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
// As 0x00RRGGBB this is the one colour PutBmp makes transparent; 0xFE00FF, one step away, stays
// opaque.
const DWORD MAGENTA = 0xFF00FF;

// The plain decoder's picture: colour 0x00RRGGBB and transparency a pixel, black and opaque to begin with.
struct Picture {
    DWORD width = 0, height = 0;
    bool transparent = false;
    // Row-major: the pixel x,y is at y * width + x.
    std::vector<DWORD> colour;
    // Set only when the picture is transparent, so an opaque picture expects no clear pixel at
    // all.
    std::vector<bool> clear;

    Picture(DWORD w, DWORD h, bool t)
        : width(w), height(h), transparent(t), colour((size_t)w * h), clear(colour.size()) {}
    // Writes outside the picture are dropped, so codes that step past an edge leave no trace. A
    // clear pixel stores colour 0, so black is expected under it.
    void Set(int64_t x, int64_t y, DWORD rgb, bool opaque) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        colour[(size_t)y * width + x] = opaque ? rgb : 0;
        if (transparent) {
            clear[(size_t)y * width + x] = !opaque;
        }
    }
    void PutBmp(int64_t x, int64_t y, DWORD rgb) { Set(x, y, rgb, !(transparent && rgb == MAGENTA)); }
};

// Little-endian: bytes 0x34, 0x12 read with bytes 2 give 0x1234. Callers check the file size
// before reading.
DWORD Le(const std::vector<BYTE>& f, uint64_t at, int bytes) {
    DWORD v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | f[at + i];
    }
    return v;
}

// Pixels are R, G, B and, with alpha, A. Only alpha 255 is opaque, so 254 or 1 gives a clear black
// pixel. A side over 4096 or a body shorter than w * h pixels fails.
std::unique_ptr<Picture> PlainRaw(const std::vector<BYTE>& body, DWORD w, DWORD h, bool alpha) {
    const uint64_t size = alpha ? 4 : 3;
    if (w > 4096 || h > 4096 || (uint64_t)w * h * size > body.size()) {
        return nullptr;
    }
    auto picture = std::make_unique<Picture>(w, h, alpha);
    const BYTE* p = body.data();
    for (DWORD y = 0; y < h; ++y) {
        for (DWORD x = 0; x < w; ++x, p += size) {
            picture->Set(x, y, (DWORD)p[0] << 16 | (DWORD)p[1] << 8 | p[2], !alpha || p[3] == 255);
        }
    }
    return picture;
}

// Header fields are read at fixed offsets: width at 18, height at 22, bits at 28, compression at
// 30 and colours used at 46. Pixel data is taken to start right after the 54-byte header and the
// palette.
std::unique_ptr<Picture> PlainBmp(const std::vector<BYTE>& f, bool transparent) {
    if (f.size() < 55 || f[0] != 'B' || f[1] != 'M') {
        return nullptr;
    }
    const DWORD w = Le(f, 18, 4), h = Le(f, 22, 4), bits = Le(f, 28, 2), compression = Le(f, 30, 4);
    if (w > 4096 || h > 4096) {
        return nullptr;
    }
    auto picture = std::make_unique<Picture>(w, h, transparent);
    if (bits == 1) {
        // A 1-bit file yields the untouched black, opaque picture; its rows are never read.
        return picture;
    }
    if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return nullptr;
    }
    // There is no palette above 8 bits. Otherwise the colours used are taken if non-zero, or else
    // 16 or 256 entries.
    const uint64_t palette = bits > 8 ? 0 : Le(f, 46, 4) ? Le(f, 46, 4) : 1u << bits;
    const uint64_t start = 54 + 4 * palette;
    if (start > f.size()) {
        return nullptr;
    }
    // Palette index to colour; false past the palette.
    auto indexed = [&](int64_t x, int64_t y, DWORD index) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return true; // nothing written, nothing looked up
        }
        if (index >= palette) {
            return false;
        }
        picture->PutBmp(x, y, Le(f, 54 + 4 * index, 3));
        return true;
    };
    if (bits > 8 || compression == 0) {
        // Rows are padded to 4 bytes: a 4-bit width of 5 takes 3 bytes padded to 4, and a 24-bit
        // width of 5 takes 15 bytes padded to 16.
        const uint64_t rowBytes = bits == 4 ? ((uint64_t)w + 1) / 2 : (uint64_t)w * bits / 8;
        const uint64_t padded = (rowBytes + 3) / 4 * 4;
        if (start + padded * h > f.size()) {
            return nullptr;
        }
        for (DWORD y = 0; y < h; ++y) {
            // Rows are stored bottom-up: picture row y is stored row h - 1 - y.
            const uint64_t row = start + (uint64_t)(h - 1 - y) * padded;
            for (DWORD x = 0; x < w; ++x) {
                if (bits == 4 || bits == 8) {
                    const DWORD byte = f[row + (bits == 4 ? x / 2 : x)];
                    // In 4-bit rows an even x takes the high nibble and an odd x the low one.
                    if (!indexed(x, y, bits == 8 ? byte : x % 2 ? byte & 15 : byte >> 4)) {
                        return nullptr;
                    }
                } else if (bits == 16) {
                    const DWORD v = Le(f, row + 2 * x, 2);
                    // 5-5-5 with the top bit ignored; each channel is shifted up 3, so 0x7FFF
                    // gives 0xF8F8F8, which is never magenta.
                    picture->PutBmp(x, y, ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3);
                } else {
                    // The first three bytes, B, G, R, read as 0xRRGGBB; the fourth byte of a
                    // 32-bit pixel is ignored.
                    picture->PutBmp(x, y, Le(f, row + bits / 8 * x, 3));
                }
            }
        }
        return picture;
    }
    uint64_t pos = start;
    // Run-length decoding starts at the bottom row and moves up, so y decreases.
    int64_t x = 0, y = (int64_t)h - 1;
    for (;;) {
        // Running out of codes before an end-of-bitmap code fails.
        if (pos + 2 > f.size()) {
            return nullptr;
        }
        // A non-zero count is an encoded run of count pixels of one byte; in 4-bit runs the high
        // and low nibbles alternate.
        const DWORD count = f[pos], value = f[pos + 1];
        pos += 2;
        if (count) {
            for (DWORD i = 0; i < count; ++i, ++x) {
                if (!indexed(x, y, bits == 8 ? value : i % 2 ? value & 15 : value >> 4)) {
                    return nullptr;
                }
            }
        } else if (value == 0) {
            // 0, 0 ends the line and moves to the start of the next row up.
            x = 0;
            --y;
        } else if (value == 1) {
            return picture;
        } else if (value == 2) {
            if (pos + 2 > f.size()) {
                return nullptr;
            }
            // A delta moves right by the first byte and up by the second; it may leave the
            // picture.
            x += f[pos];
            y -= f[pos + 1];
            pos += 2;
        } else {
            // An absolute run of value pixels, padded to an even byte count: 5 pixels at 4 bits
            // take 3 bytes plus 1 pad.
            const uint64_t bytes = bits == 8 ? value : (value + 1) / 2;
            if (pos + bytes > f.size()) {
                return nullptr;
            }
            for (DWORD i = 0; i < value; ++i, ++x) {
                const DWORD byte = f[pos + (bits == 8 ? i : i / 2)];
                if (!indexed(x, y, bits == 8 ? byte : i % 2 ? byte & 15 : byte >> 4)) {
                    return nullptr;
                }
            }
            pos += bytes + bytes % 2;
        }
    }
}

// Destinations the row decoders must fill alike.
struct Layout {
    // Each layout names the destination's starting byte, the extra bytes after each row and the
    // row order; every layout but the first starts with garbage, so a decoder must write every
    // pixel, black and clear ones included.
    const char* name;
    BYTE fill;
    DWORD padding;
    bool bottomUp;
};
const Layout LAYOUTS[] = {
    {"cleared", 0, 0, false},
    {"garbage", 0xA5, 0, false},
    {"garbage, padded rows", 0x5A, 5, false},
    {"garbage, bottom-up", 0xFF, 3, true},
};

// Row for row, colour and mask; a failure names the case and the first pixel that differs in the row.
void ExpectSame(const Picture& want, const ImageBuffer& got, const std::string& name) {
    for (DWORD y = 0; y < want.height; ++y) {
        for (DWORD x = 0; x < want.width; ++x) {
            const size_t i = (size_t)y * want.width + x;
            if (got.ColourAt(x, y) != want.colour[i] || got.TransparentAt(x, y) != (bool)want.clear[i]) {
                ADD_FAILURE() << name << ": row " << y << " differs first at x " << x << ": colour " << std::hex
                              << got.ColourAt(x, y) << " wanted " << want.colour[i] << ", transparent "
                              << got.TransparentAt(x, y) << " wanted " << want.clear[i];
                // Only the first differing pixel in a row is reported, so one bad row gives one
                // failure.
                break;
            }
        }
    }
    // PaddingIntact checks that the bytes after each row were not written.
    EXPECT_TRUE(got.PaddingIntact()) << name << ": wrote past a row";
}

// Decodes with the row decoder into every layout and compares with the plain decoder, failures included.
void CompareBmp(const std::vector<BYTE>& file, bool transparent, const std::string& name) {
    const std::unique_ptr<Picture> want = PlainBmp(file, transparent);
    DWORD w = 0, h = 0;
    // A file refused by the size or completeness check must also be refused by the plain decoder.
    // Otherwise DecodeBmp's success must match the plain result in every layout.
    const BOOL complete =
        ReadBmpSize(file.data(), (DWORD)file.size(), &w, &h) && IsBmpComplete(file.data(), (DWORD)file.size());
    if (!complete) {
        EXPECT_EQ(want, nullptr) << name << ": refused before decoding, decoded the plain way";
        return;
    }
    for (const Layout& layout : LAYOUTS) {
        ImageBuffer got(w, h, transparent, layout.fill, layout.padding, layout.bottomUp);
        const BOOL ok = DecodeBmp(got.Rows(), file.data(), (DWORD)file.size());
        const std::string where = name + ", " + layout.name;
        // Stops this comparison on a mismatch of success; pixels are compared only when both
        // succeed.
        ASSERT_EQ(ok, want != nullptr) << where;
        if (ok) {
            ExpectSame(*want, got, where);
        }
    }
}

// A small deterministic generator for pixels and run-length codes.
struct Random {
    uint32_t state;
    // Deterministic: the same seed repeats the same sequence, so a failing round can be
    // reproduced.
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t Next(uint32_t below) {
        state = state * 1664525u + 1013904223u;
        // The low 8 bits of the state are dropped before the value is reduced below the bound.
        return (state >> 8) % below;
    }
};

// A palette with magenta and near-magenta among its entries.
std::vector<DWORD> Palette(DWORD entries, Random& random) {
    std::vector<DWORD> palette;
    for (DWORD i = 0; i < entries; ++i) {
        // About a quarter of the entries are magenta and a quarter 0xFE00FF, which must stay
        // opaque.
        const DWORD pick = random.Next(4);
        palette.push_back(pick == 0 ? MAGENTA : pick == 1 ? 0xFE00FF : random.Next(0x1000000));
    }
    return palette;
}

// Stored rows of random pixels, bottom row first, padding bytes that must not be read as pixels.
std::vector<BYTE> StoredRows(WORD bits, DWORD width, DWORD height, DWORD indices, Random& random) {
    std::vector<BYTE> out;
    for (DWORD y = 0; y < height; ++y) {
        std::vector<BYTE> row;
        for (DWORD x = 0; x < width; ++x) {
            // Indexed pixels are below indices. About a third of the 16-bit pixels are 0x7FFF with
            // a random top bit, and about a third of the 24- and 32-bit ones are magenta.
            const DWORD v = bits <= 8    ? random.Next(indices)
                            : bits == 16 ? (random.Next(3) == 0 ? 0x7FFF | random.Next(2) << 15 : random.Next(0x10000))
                                         : (random.Next(3) == 0 ? MAGENTA : random.Next(0x1000000));
            if (bits == 4) {
                if (x % 2 == 0) {
                    row.push_back((BYTE)(v << 4));
                } else {
                    row.back() |= (BYTE)v;
                }
            } else {
                for (int i = 0; i < bits / 8; ++i) {
                    // The fourth byte of a 32-bit pixel is 0xEE, so a decoder reading it as colour
                    // would differ.
                    row.push_back(i < 3 || bits == 16 ? (BYTE)(v >> (8 * i)) : 0xEE);
                }
            }
        }
        while (row.size() % 4) {
            // 0xAB pads each row to 4 bytes; these bytes must never appear as pixels.
            row.push_back(0xAB);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Random run-length codes: runs, absolute runs, deltas and line ends that may leave the image, then the end.
std::vector<BYTE> RleCodes(WORD bits, DWORD indices, Random& random) {
    auto index = [&] { return (BYTE)random.Next(indices); };
    std::vector<BYTE> codes;
    // Between 1 and 14 codes, then the end-of-bitmap code.
    const DWORD n = 1 + random.Next(14);
    for (DWORD k = 0; k < n; ++k) {
        switch (random.Next(5)) {
        case 0:
        case 1: { // encoded run
            codes.push_back((BYTE)(1 + random.Next(12)));
            // A 4-bit run byte holds two indices, high nibble first.
            codes.push_back(bits == 8 ? index() : (BYTE)(index() << 4 | index()));
            break;
        }
        case 2: { // absolute run, padded to an even count
            const DWORD count = 3 + random.Next(9);
            codes.push_back(0);
            codes.push_back((BYTE)count);
            const DWORD bytes = bits == 8 ? count : (count + 1) / 2;
            for (DWORD i = 0; i < bytes; ++i) {
                codes.push_back(bits == 8 ? index() : (BYTE)(index() << 4 | index()));
            }
            if (bytes % 2) {
                // Absolute data is padded to an even byte count with 0xCD.
                codes.push_back(0xCD);
            }
            break;
        }
        case 3: // delta
            // A delta of up to 5 pixels right and 2 rows up.
            codes.insert(codes.end(), {0, 2, (BYTE)random.Next(6), (BYTE)random.Next(3)});
            break;
        default: // end of line
            codes.insert(codes.end(), {0, 0});
            break;
        }
    }
    codes.insert(codes.end(), {0, 1});
    return codes;
}

// Widths around byte and 4-byte boundaries, so 4-bit half bytes and row padding of every size
// occur.
const DWORD WIDTHS[] = {1, 2, 3, 5, 7, 8, 9, 13, 16, 17, 31, 33};
} // namespace

TEST(ImageDecodeReference, RawPixelsOfEveryWidthAndAlpha) {
    Random random(1);
    // 255 appears three times in seven, so most pixels are opaque while 0, 1, 127 and 254 must all
    // come out clear.
    const BYTE alphas[] = {0, 1, 127, 254, 255, 255, 255};
    for (BOOL alpha : {FALSE, TRUE}) {
        for (DWORD width : WIDTHS) {
            for (DWORD height : {1u, 3u}) {
                std::vector<BYTE> body((size_t)width * height * (alpha ? 4 : 3));
                for (size_t i = 0; i < body.size(); ++i) {
                    body[i] = alpha && i % 4 == 3 ? alphas[random.Next(7)] : (BYTE)random.Next(256);
                }
                const std::unique_ptr<Picture> want = PlainRaw(body, width, height, alpha);
                ASSERT_NE(want, nullptr);
                for (const Layout& layout : LAYOUTS) {
                    const std::string name = std::string(alpha ? "rgba " : "rgb ") + std::to_string(width) + "x" +
                                             std::to_string(height) + ", " + layout.name;
                    ImageBuffer got(width, height, alpha, layout.fill, layout.padding, layout.bottomUp);
                    ASSERT_TRUE(DecodeRawPixels(got.Rows(), body.data(), (DWORD)body.size(), alpha)) << name;
                    ExpectSame(*want, got, name);
                }
            }
        }
    }
}

TEST(ImageDecodeReference, PlainBmpOfEveryDepthWidthAndTransparency) {
    struct Depth {
        WORD bits;
        DWORD coloursUsed; // 0: a full palette for 4 and 8 bits
    };
    const Depth depths[] = {{1, 0}, {4, 0}, {4, 5}, {8, 0}, {8, 20}, {16, 0}, {24, 0}, {32, 0}};
    Random random(2);
    for (const Depth& depth : depths) {
        for (DWORD width : WIDTHS) {
            for (DWORD height : {1u, 2u, 5u}) {
                BmpFile bmp;
                bmp.width = width;
                bmp.height = height;
                bmp.bits = depth.bits;
                bmp.coloursUsed = depth.coloursUsed;
                // A full palette has 16 or 256 entries; coloursUsed 5 or 20 makes a short one.
                const DWORD entries = depth.bits > 8 ? 0 : depth.coloursUsed ? depth.coloursUsed : 1u << depth.bits;
                if (depth.bits <= 8) {
                    bmp.palette = Palette(entries, random);
                }
                // 1-bit rows are all 0xFF, (width + 31) / 32 * 4 bytes each.
                bmp.pixels = depth.bits == 1 ? std::vector<BYTE>((width + 31) / 32 * 4 * height, 0xFF)
                                             : StoredRows(depth.bits, width, height, entries, random);
                const std::vector<BYTE> file = bmp.Bytes();
                for (bool transparent : {false, true}) {
                    const std::string name = std::to_string(depth.bits) + " bits, " +
                                             std::to_string(depth.coloursUsed) + " colours used, " +
                                             std::to_string(width) + "x" + std::to_string(height) +
                                             (transparent ? ", magenta transparent" : "");
                    CompareBmp(file, transparent, name);
                    // One byte short of the rows, and (indexed) one index past a short palette.
                    CompareBmp(std::vector<BYTE>(file.begin(), file.end() - 1), transparent, name + ", cut short");
                    if (depth.bits >= 4 && depth.bits <= 8 && depth.coloursUsed) {
                        std::vector<BYTE> bad = file;
                        // Rows start right after the palette, and 0xFF is past 5 or 20 entries; at
                        // 4 bits both nibbles are 15, which is still past 5.
                        bad[54 + 4 * entries] = 0xFF; // the bottom row's first pixel
                        CompareBmp(bad, transparent, name + ", index past the palette");
                    }
                }
            }
        }
    }
}

TEST(ImageDecodeReference, RunLengthCodesOfBothDepths) {
    Random random(3);
    for (WORD bits : {4, 8}) {
        for (int round = 0; round < 300; ++round) {
            BmpFile bmp;
            bmp.bits = bits;
            // Compression 1 is 8-bit run-length and 2 is 4-bit.
            bmp.compression = bits == 8 ? 1 : 2;
            bmp.width = WIDTHS[random.Next(sizeof WIDTHS / sizeof WIDTHS[0])];
            bmp.height = 1 + random.Next(5);
            // Now and then a palette shorter than the indices the codes use: a failure where they hit the image.
            const DWORD indices = bits == 8 ? 24 : 16;
            // One palette in four is 3 entries short, 21 or 13, so a code may use an index past
            // it; this fails only where such a pixel lands inside the image.
            bmp.coloursUsed = random.Next(4) == 0 ? indices - 3 : indices;
            bmp.palette = Palette(bmp.coloursUsed, random);
            bmp.pixels = RleCodes(bits, indices, random);
            const std::vector<BYTE> file = bmp.Bytes();
            const std::string name = "rle" + std::to_string(bits) + " round " + std::to_string(round);
            for (bool transparent : {false, true}) {
                CompareBmp(file, transparent, name + (transparent ? ", magenta transparent" : ""));
            }
            // Cut anywhere in the codes.
            const size_t cut = 54 + 4 * bmp.palette.size() + random.Next((DWORD)bmp.pixels.size());
            CompareBmp(std::vector<BYTE>(file.begin(), file.begin() + cut), true, name + ", cut");
        }
    }
}

TEST(ImageDecodeReference, FilesRefusedAlike) {
    BmpFile topDown; // a negative height: rows stored top-down, over the cap as an unsigned height
    topDown.width = 3;
    topDown.height = 0xFFFFFFFE;
    topDown.pixels.assign(24, 1);
    BmpFile wide;
    wide.width = 4097;
    wide.pixels.assign(4097 * 3 + 1, 1);
    BmpFile hugeRle; // run-length files are not checked for their size before decoding: nothing to check
    hugeRle.width = 4096;
    hugeRle.height = 4096;
    hugeRle.bits = 8;
    hugeRle.compression = 1;
    hugeRle.palette.assign(256, 0x123456);
    hugeRle.pixels = {255, 1};
    BmpFile hugePlain;
    hugePlain.width = 4096;
    hugePlain.height = 4096;
    // 64 bytes is far short of the rows 4096 x 4096 pixels need.
    hugePlain.pixels.assign(64, 1);
    struct Case {
        const char* name;
        std::vector<BYTE> file;
        bool complete;
    };
    const Case cases[] = {
        {"top-down", topDown.Bytes(), false},
        {"width 4097", wide.Bytes(), false},
        {"4096 x 4096 plain rows of 64 bytes", hugePlain.Bytes(), false},
        {"4096 x 4096 run-length codes that stop", hugeRle.Bytes(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBmpComplete(c.file.data(), (DWORD)c.file.size()), c.complete) << c.name;
        if (!c.complete) {
            EXPECT_EQ(PlainBmp(c.file, true), nullptr) << c.name;
        }
    }
    // Such a file fails in the decoder, having written only its first run.
    hugeRle.width = 300;
    hugeRle.height = 2;
    const std::vector<BYTE> stops = hugeRle.Bytes();
    ImageBuffer image(300, 2, TRUE, 0xA5);
    EXPECT_FALSE(DecodeBmp(image.Rows(), stops.data(), (DWORD)stops.size()));
    // A destination of another size than the file's.
    BmpFile small;
    small.width = 2;
    small.pixels.assign(8, 1);
    const std::vector<BYTE> file = small.Bytes();
    // The file is 2 pixels wide but the destination is 3, so DecodeBmp refuses it.
    ImageBuffer other(3, 1, FALSE);
    EXPECT_FALSE(DecodeBmp(other.Rows(), file.data(), (DWORD)file.size()));
}
