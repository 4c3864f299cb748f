// Tile frames from outside under Wine: the real program, TavloMonitor.exe, against a desk that this driver plays
// over loopback TCP. The desk sends a frame, one DGfx from BEGINFRAME to ENDFRAME with an acknowledgement token,
// and times it until the program's DGCp with that token arrives: the reading, the interpreting and the copy of
// the surface to the window, as a desk sees them. Each frame of TILEIMAGE records has its twin, the same
// rectangles filled with FILLRECTRGB, sent right after it.
//
// Why this shape: the program is what a desk talks to, with its socket notifications, message loop, ticks and
// painting; and it is what two builds have in common, so main's build and a new one run side by side, taking
// turns round by round. The desk is a loop over non-blocking loopback sockets in this process: one clock for
// every link, the idle link kept alive with pings, every packet built before its clock starts. Its socket calls
// go through Wine as the program's do, a constant far below a millisecond a frame, the same for frame and twin.
// The native test desk would time on a clock of its own and could not make two programs take turns.
//
// How: each program finds a hand-added desk of its own in the profile (kept private and put back afterwards), is
// connected to it as the operator would (the row selected, Connect clicked), and has its window raised above the
// other's for its turn. Each round uploads every image anew (ImgU, ImgC), then plays a fill until the middle of
// the screen shows it: the "Receiving Image Data..." box stands there over every frame until a second after the
// last upload. Then per frame: the frame (its first draw after the upload), the twin, the frame again, the twin
// again, each once the program is idle, so that what one leaves to do (Wine hands a window's new pixels to the X
// server when its thread goes idle) is not timed with the next. A frame's figures are its second play and the
// second twin, best and worst of the rounds. The screen is read after each to check that the frame drew the
// image and the twin its fill: a frame that drew nothing would look fast. A program that does not acknowledge
// within 60 s, or closes the link, is reported and measured no further.
//
// The frames, on the 1024x768 display; a masked image hides one pixel in eight, scattered:
//   masked 32x32: 2000 records of a 32x32 RGBA image, each at its own size, spread over the display
//   masked 255x63: 500 records of a 255x63 RGBA image, each at its own size
//   1x1 cuts of masked 4096x63: 2000 records, each a 1x1 area whose phase picks a pixel anywhere in the image
//   opaque 32x32: 2000 records of a 32x32 RGB image, each at its own size
//   200 masked 24x24: 200 distinct RGBA images, each once at its own size
//   whole display: one record each of a 1x1 RGB, an 8x8 RGB and a 1x1 RGBA (every pixel opaque) image over
//     1024x768, and of a 1x1 gradient reference (ImgC type 1) over 256x256; listed round by round
//   gradient references: 300 records of a 100x50 reference at its own size, spread over the display; 300 1x1 cuts
//     of a 1000x700 one, spread; 300 1x1 cuts at the display's middle of three 1024x768 ones in turn, and of three
//     of distinct sizes (1000x700, 1010x730, 1020x760) in turn. Each such frame is also played as one DRAWIMAGE per
//     tile, the tile's rectangle under the area as its clip, which stretches the gradient into every tile as a Draw
//     of each would and makes only the part that shows
//   hostile: 4000 1x1 cuts of a masked 4096x4096 RGBA image, the largest the program takes (REMOTE_IMAGE_MAX_SIDE,
//     a 64 MB upload); 2000 distinct masked 8x8 images, each tiled once over 64x64
//
// Usage: bench_win32_tile_frames [--rounds N] [--before DIR], 3 rounds by default. It measures TavloMonitor.exe
// from its own folder; DIR, or the environment variable TAVLO_BENCH_BEFORE (for `make bench`), names another
// build's bin folder (a Windows path, or a Unix path under Wine's Z: drive) whose program is measured beside it
// as "before". Hold the Wine lock: the programs listen on port 8810.
//
// Measured 2026-12-15 under Wine 8.0 on Xvfb (24-bit), x86_64, 8 cores shared with other engineers' builds, AMD
// EPYC, RelWithDebInfo: main at 24482ea built in two clones, run as "before" and "after" taking turns, 3 rounds,
// twice: at load 5 (101 s) and at load 26 (164 s). TILEIMAGE frame against its twin, best of the rounds, the
// range over both builds:
//                                   load 5                               load 26
//   masked 32x32, own size          352-492 ms / 4.2-8.7 ms: 57-85x      724-854 ms / 6.1-6.3 ms: 114-141x
//   masked 255x63, own size         109-131 ms / 3.4-3.8 ms: 32-34x      156-225 ms / 3.5-6.0 ms: 38-45x
//   1x1 cuts of masked 4096x63      2.9-3.4 s / 3.1-5.2 ms: 551-1093x    3.9-4.2 s / 3.0-3.7 ms: 1072-1400x
//   opaque 32x32, own size          4.0-5.0 ms / 4.1-4.5 ms: 1.0-1.1x    4.7-9.3 ms / 7.0-11.8 ms: 0.4-1.3x
//   200 masked 24x24                91-107 ms / 2.0-2.1 ms: 45-50x       99-129 ms / 2.2-3.2 ms: 31-58x
//   hostile 1x1 cuts of 4096x4096   8.7-8.8 ms / 4.4-6.4 ms: 1.4-2.0x    8.8-9.8 ms / 4.8-5.5 ms: 1.6-2.0x
//   hostile 2000 distinct 8x8       759-991 ms / 5.5-6.8 ms: 138-147x    1.3-1.7 s / 11.5-16.8 ms: 98-115x
//   whole display, every run of 1x1 RGB, 8x8 RGB, 1x1 RGBA, first draw after the upload and again: 1.8-9.1 ms at
//   load 5, up to 56 ms at load 26 (their twins up to 55 ms); the gradient reference 2.2-12.7 ms, but its first
//   draw on a link 28 and 47 ms at load 5, 84 and 142 ms at load 26 (the link's first gradient reference makes
//   the 1024x768 gradient), 2.7-43 ms in the later rounds.
// After the tiling that chooses its method from the area drawn (tiles of a few blitted straight from the image,
// kept blocks selected once, a scratch block for images with nothing kept, the gradient made with the first
// reference), against main at 24482ea ("before") in the same runs, 3 rounds, twice, at load 1.5 to 5:
//                                   before                          now
//   masked 32x32, own size          300-308 ms, 61-79x              5.3-5.8 ms, 1.5x
//   masked 255x63, own size         88-94 ms, 35-36x                7.2-7.5 ms, 2.9-3.2x
//   1x1 cuts of masked 4096x63      2.4-2.5 s, 899-970x             3.2-3.3 ms, 1.1-1.2x
//   opaque 32x32, own size          3.3-3.7 ms, 0.9-1.0x            2.9 ms, 0.8-0.9x
//   200 masked 24x24                67-72 ms, 38-45x                2.1-2.3 ms, 1.2-1.5x
//   hostile 1x1 cuts of 4096x4096   6.1-6.5 ms, 1.3-1.7x            6.6-7.4 ms, 1.9-2.1x
//   hostile 2000 distinct 8x8       604-669 ms, 124x                22-27 ms, 4.6-6.0x
//   whole display, every run, the first draw after the upload included: 1x1 RGB, 8x8 RGB, 1x1 RGBA 1.3-7.6 ms
//   (before 1.5-9.8 ms); the gradient reference 1.2-2.3 ms, its first draw on a link included (before 16-22 ms on
//   its first draw): every run under 25 ms.
//   `make bench` and a run beside it after the last changes: masked 32x32 1.4-1.7x, masked 255x63 2.3-2.7x, cuts
//   of 4096x63 1.3x, opaque 32x32 0.7-0.8x, 200 masked 24x24 1.3-2.9x (one run's twin at its best), hostile cuts
//   1.5-1.6x and 2000 distinct 4.4-5.1x; every whole-display run under 25 ms (the gradient's first draw 2.0-3.7 ms).
//   `make bench` after the review, against main at 24482ea in the same run, before -> now: masked 32x32 81x -> 1.3x,
//   masked 255x63 35x -> 2.8x, cuts of 4096x63 874x -> 1.5x, opaque 32x32 0.9x -> 0.7x, 200 masked 24x24 45x ->
//   1.0x, hostile cuts 1.6x -> 1.5x, hostile 2000 distinct 137x -> 3.6x; the whole display: every run now under
//   25 ms (at most 6.4 ms), where the gradient reference's first draw on a link took 27.5 ms before.
// The program keeps to the first processor, where the machine's other work competes with it: at load 26 single
// runs of frames and twins alike reach 40-55 ms. The 1x1 cuts of the largest masked image are cheap here: an image
// of at least 256x64 is blitted tile by tile. The slow one-pixel path is a wide image under 64 rows, the 4096x63,
// whose 4096x126 block is made for every record.
// Gradient references stretched again only when the pixels they hold would differ, shared by size, against the code
// before (c6033b6) in the same runs, 3 rounds, twice (load 6 to 13), before -> now, best of the rounds:
//                                   TILEIMAGE               against its twin      against one DRAWIMAGE per tile
//   100x50 at its own size          75-92 -> 1.9-3.1 ms     12-34x -> 0.9-1.0x    3.3-3.8x -> 0.07-0.12x
//   1x1 cuts of a 1000x700          3.1-5.3 s -> 1.8-2.4 ms 1866-2687x -> 0.5-1x  1576-1859x -> 0.86-0.90x
//   1x1 cuts of three 1024x768      115-135 -> 2.5-2.8 ms   42-53x -> 1.2-1.3x    63-75x -> 1.05-1.20x
//   1x1 cuts of three distinct      3.4-6.3 s -> 3.3 s      1691-3409x ->         1559-2084x -> 1482-1746x
//     sizes                                                 1572-1875x
//   The first draw after the upload of the 1000x700 cuts, which stretches its tile: 13-96 ms (before 3.2-7.6 s). The
//   three distinct sizes are not all kept (they hold more than twice the visible area), and each cut stretches a
//   whole tile of about 0.75 million pixels again: only a stretch of the part that shows would cost what one
//   DRAWIMAGE does, and under Wine its pixels differ from the same part of the whole tile. Every other frame is as
//   before within the spread of the runs; at load 13 two whole-display runs of this code took 27 and 44 ms (twins
//   of either build took up to 36 ms in that run), and at load 6 every whole-display run was under 25 ms.
// A tile let go to make room, and cut again while the bounds are full, stretched only where it shows until its parts
// have cost a whole tile, against main at 4390871 in the same runs, 3 rounds, twice (load 1 to 3), before -> now,
// best of the rounds:
//                                   TILEIMAGE               against its twin      against one DRAWIMAGE per tile
//   1x1 cuts of three distinct      3.3-4.4 s -> 2.3-2.5 ms 1185-1551x -> 1.1-1.3x 1504-1669x -> 0.95-0.96x
//     sizes
//   Its worst round 5.2-5.8 ms (before 4.5 s), its first draw after the upload up to 86 ms (three whole tiles
//   stretched; before 4.5 s). The 1x1 cuts of a 1000x700 took 2.0-2.2 ms at best, as before, and 27-31 ms in one
//   round: the round whose cuts had cost a whole tile, let go in the round before, which was stretched then and
//   kept. The other frames are as before within the spread of the runs.
//   `make bench` after the review, against 4390871: the cycling cuts of three distinct sizes 3163 ms -> 2.09 ms, 1347x
//   -> 1.3x the twin, 1578x -> 1.09x one DRAWIMAGE per tile; the small frames before / now against their twins: masked
//   32x32 1.1x / 1.6x, masked 255x63 3.5x / 3.0x, cuts of a masked 4096x63 1.3x / 1.1x, opaque 32x32 0.7x / 0.7x, 200
//   masked 24x24 1.1x / 1.2x (the same code paths, run to run). Two gradient frames were slower in that run only (cuts
//   of a 1000x700 1.8x, of three 1024x768 3.0x one DRAWIMAGE per tile); two runs right after it, 3 rounds each, gave
//   0.91-0.95x and 1.00-1.02x (before 0.83-0.93x and 0.84-1.18x). A further run, small frames before / now: masked
//   32x32 1.3x / 1.4x, masked 255x63 3.0x / 2.5x, cuts of a masked 4096x63 1.0x / 1.6x, opaque 32x32 0.6x / 0.5x.
//   Their code is not changed, and in-process (tiling.cpp) they measure the same before and now.
// A tile let go for the bound on images also cut in parts while that bound is full (no frame here lets a tile go for
// it: each round's uploads replace the images, and what the tiler held for the old ones goes): `make bench` with
// main at c57d2f6 as "before" (load 2.7 to 1.5), best of the rounds, before / now:
//                                   TILEIMAGE               against its twin      against one DRAWIMAGE per tile
//   100x50 at its own size          2.16 / 2.36 ms          1.0x / 0.8x           0.07x / 0.08x
//   1x1 cuts of a 1000x700          2.03 / 2.42 ms          1.1x / 1.1x           0.91x / 0.97x
//   1x1 cuts of three 1024x768      1.84 / 1.86 ms          0.8x / 0.9x           0.94x / 0.84x
//   1x1 cuts of three distinct      1.99 / 2.18 ms          1.0x / 1.1x           0.73x / 0.95x
//     sizes
//   The worst round of the 1000x700 cuts, the one that keeps its tile again, 27.5 / 29.2 ms. The small frames, before /
//   now against their twins: masked 32x32 1.5x / 1.3x, masked 255x63 2.5x / 2.8x, cuts of a masked 4096x63 1.1x /
//   1.3x, opaque 32x32 0.6x / 0.7x, 200 masked 24x24 1.2x / 1.0x, hostile cuts 1.9x / 1.9x, hostile 2000 distinct
//   5.2x / 4.9x; every whole-display run under 25 ms. The gradient reference 1x1 over 256x256 read 1.80 / 3.37 ms
//   (1.1x / 1.9x), and 1.57 / 2.96 ms in a run right after (load 3.6); this build run as both "before" and "after"
//   next (load 5.4) gave 1.62-1.64 ms (1.0-1.1x), and in-process it costs 0.005 ms either way: the frame's round
//   trip, not its tiling. `make bench` before the change (load 6.7 to 1.1), main's build in both places: the four
//   gradient frames above 1.5-2.2 ms at best, the 1x1 over 256x256 2.04 and 1.53 ms.
// Once more on review, the same two builds in turn, two runs each (load 0.7 to 1.4), best of the rounds against its
// twin, before / now: gradient reference 1x1 over 256x256 1.1x, 1.0x (1.84, 2.06 ms) / 0.9x, 1.0x (1.34, 1.46 ms);
// 1x1 RGB over the display 1.0x, 0.9x / 1.2x, 1.0x; masked 32x32 at its own size 1.4x, 1.3x / 1.2x, 1.4x; opaque
// 32x32 0.8x, 0.6x / 0.8x, 0.8x; gradient 100x50 at its own size 0.9x, 0.7x / 1.0x, 0.8x; 1x1 cuts of a 1000x700
// 1.3x, 0.9x / 1.2x, 1.1x; hostile 2000 distinct over 64x64 4.9x, 4.7x / 5.6x, 5.2x (24.4-32.7 / 24.5-25.4 ms).
#include "bench/win32/BenchClock.h"
#include "bench/win32/BenchProcess.h"
#include "display/ImagePixels.h"
#include "resources/resource.h"
#include "tests/support/GfxBlock.h"
#include "tests/support/win32/MonitorProcess.h"
#include "tests/support/win32/TestDesk.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
typedef std::vector<BYTE> Bytes;

const int W = 1024, H = 768;
const WORD kDeskWord = 0x0102;
const double kFrameTimeoutMs = 60000;      // a frame, or the uploads of a round, not acknowledged by then
const double kConnectTimeoutMs = 30000;    // from the click on Connect to the connected state
const double kOverlayMs = 1000;            // the "Receiving Image Data..." overlay after the last upload
const double kPingMs = 1000;               // an idle link hears from its desk this often
const double kRunLimitMs = 15 * 60 * 1000; // no round starts after this
const COLORREF kSyncColour = RGB(90, 30, 200);

// ---------------------------------------------------------------------------------------------------------------
// Packets

class CPacket {
public:
    explicit CPacket(const char* tag, size_t reserve = 0) {
        m_bytes.reserve(16 + reserve);
        m_bytes.insert(m_bytes.end(), {'K', 'V', '7', 'R'});
        U32(1).U32(0);
        m_bytes.insert(m_bytes.end(), tag, tag + 4);
    }
    CPacket& U8(BYTE v) {
        m_bytes.push_back(v);
        return *this;
    }
    CPacket& U16(WORD v) { return U8((BYTE)v).U8((BYTE)(v >> 8)); }
    CPacket& U32(DWORD v) { return U16((WORD)v).U16((WORD)(v >> 16)); }
    CPacket& Raw(const BYTE* data, size_t size) {
        m_bytes.insert(m_bytes.end(), data, data + size);
        return *this;
    }
    CPacket& Text(const char* text) { return Raw((const BYTE*)text, strlen(text) + 1); }
    Bytes Take() {
        const DWORD total = (DWORD)m_bytes.size();
        for (int i = 0; i < 4; ++i) {
            m_bytes[8 + i] = (BYTE)(total >> (8 * i));
        }
        return std::move(m_bytes);
    }

private:
    Bytes m_bytes;
};

const size_t kTokenOffset = 20; // of a DGfx: header, display id, then the token

// A DGfx of a command block; its token is set when it is sent.
Bytes GraphicsPacket(const GfxBlock& block) {
    return CPacket("DGfx", 9 + block.Size()).U32(0).U8(0).U32(block.Size()).Raw(block.Data(), block.Size()).Take();
}

// ---------------------------------------------------------------------------------------------------------------
// Images

struct DeskImage {
    DWORD id, width, height;
    char kind; // 'm' RGBA hiding one pixel in eight; 'a' RGBA, every pixel opaque; 'o' RGB; 'g' gradient reference
};

bool IsOpaque(const DeskImage& image, DWORD x, DWORD y) {
    return image.kind != 'm' || (x * 3 + y * 5 + image.id) % 8 != 0;
}

// Blue stays within 64..191, so no image pixel has a twin's colour (blue 1).
COLORREF PixelColour(const DeskImage& image, DWORD x, DWORD y) {
    return RGB((x * 7 + image.id * 29) & 255, (y * 13 + image.id * 71) & 255, 64 + ((x ^ y ^ image.id) & 127));
}

Bytes UploadPacket(const DeskImage& image) {
    if (image.kind == 'g') {
        return CPacket("ImgC", 24).U32(0).U32(image.id).U32(1).U32(image.width).U32(image.height).U32(0).Take();
    }
    const bool alpha = image.kind != 'o';
    const size_t count = (size_t)image.width * image.height * (alpha ? 4 : 3);
    CPacket packet("ImgU", 24 + count);
    packet.U32(0).U32(image.id).U32((DWORD)count).U32(image.width).U32(image.height).U32(alpha ? 1 : 0);
    Bytes row;
    for (DWORD y = 0; y < image.height; ++y) {
        row.clear();
        for (DWORD x = 0; x < image.width; ++x) {
            const COLORREF c = PixelColour(image, x, y);
            row.insert(row.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
            if (alpha) {
                row.push_back(IsOpaque(image, x, y) ? 255 : 0);
            }
        }
        packet.Raw(row.data(), row.size());
    }
    return packet.Take();
}

// ---------------------------------------------------------------------------------------------------------------
// The frames

struct Rect {
    int left, top, width, height;
};

// A record: the image tiled over an area from a phase.
struct TileRecord {
    const DeskImage* image;
    WORD phaseX, phaseY;
    Rect area;
};

struct FrameCase {
    std::string name;
    bool wholeDisplay = false; // listed round by round
    std::vector<DeskImage> images;
    Bytes frame, twin; // DGfx packets
    // For frames of gradient references: the same tiles drawn one by one, one DRAWIMAGE of the tile's rectangle
    // under the area as its clip each, as a Draw of each tile would; empty for other frames.
    Bytes perTile;
    // Where the screen is read after the frame: the image's colour there, or CLR_INVALID where it cannot be
    // told (a stretched gradient), when anything but the twin's colour will do.
    POINT probe = {-1, -1};
    COLORREF probeColour = CLR_INVALID, twinColour = 0;
};

// Deterministic spread of positions.
class CSpread {
public:
    explicit CSpread(DWORD seed) : m_state(seed) {}
    int Next(int span) {
        m_state = m_state * 1664525u + 1013904223u;
        return span > 0 ? (int)((m_state >> 8) % (DWORD)span) : 0;
    }

private:
    DWORD m_state;
};

void MakeFrames(FrameCase& c, const std::vector<TileRecord>& records, COLORREF twinColour) {
    GfxBlock frame, twin, perTile;
    frame.Begin();
    twin.Begin();
    perTile.Begin();
    size_t tiles = 0;
    bool gradients = true;
    for (const TileRecord& r : records) {
        frame.Tile(r.image->id, r.phaseX, r.phaseY, (WORD)r.area.left, (WORD)r.area.top, (DWORD)r.area.width,
                   (DWORD)r.area.height);
        twin.FillRgb((WORD)r.area.left, (WORD)r.area.top, (WORD)(r.area.left + r.area.width - 1),
                     (WORD)(r.area.top + r.area.height - 1), GetRValue(twinColour), GetGValue(twinColour),
                     GetBValue(twinColour));
        gradients = gradients && r.image->kind == 'g';
        const int w = (int)r.image->width, h = (int)r.image->height;
        for (int y = r.area.top - r.phaseY % h; gradients && y < r.area.top + r.area.height; y += h) {
            for (int x = r.area.left - r.phaseX % w; x < r.area.left + r.area.width && ++tiles <= 1000; x += w) {
                perTile.Image(r.image->id, (short)x, (short)y, (short)w, (short)h, (WORD)r.area.left, (WORD)r.area.top,
                              (WORD)r.area.width, (WORD)r.area.height);
            }
        }
    }
    frame.EndFrame().Finish();
    twin.EndFrame().Finish();
    perTile.EndFrame().Finish();
    c.frame = GraphicsPacket(frame);
    c.twin = GraphicsPacket(twin);
    if (gradients && tiles <= 1000) {
        c.perTile = GraphicsPacket(perTile);
    }
    c.twinColour = twinColour;
    // The last record draws over everything before it: the probe is its first opaque pixel.
    const TileRecord& last = records.back();
    const DeskImage& image = *last.image;
    for (int y = 0; y < last.area.height && c.probe.x < 0; ++y) {
        for (int x = 0; x < last.area.width && c.probe.x < 0; ++x) {
            if (image.kind == 'g') {
                c.probe = {last.area.left + x, last.area.top + y};
                break;
            }
            const DWORD ix = (DWORD)(x + last.phaseX) % image.width, iy = (DWORD)(y + last.phaseY) % image.height;
            if (IsOpaque(image, ix, iy)) {
                c.probe = {last.area.left + x, last.area.top + y};
                c.probeColour = PixelColour(image, ix, iy);
            }
        }
    }
}

// count records cycling through the images, each made by place(image, spread).
template <typename Place>
FrameCase Cycling(const std::string& name, const std::vector<DeskImage>& images, int count, DWORD seed,
                  COLORREF twinColour, Place place) {
    FrameCase c;
    c.name = name;
    c.images = images;
    CSpread spread(seed);
    std::vector<TileRecord> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(place(c.images[(size_t)i % c.images.size()], spread));
    }
    MakeFrames(c, records, twinColour);
    return c;
}

// Each image once at its own size, count records, spread over the display.
FrameCase OwnSize(const std::string& name, const std::vector<DeskImage>& images, int count, DWORD seed,
                  COLORREF twinColour) {
    return Cycling(name, images, count, seed, twinColour, [](const DeskImage& image, CSpread& spread) {
        const int x = spread.Next(W - (int)image.width + 1), y = spread.Next(H - (int)image.height + 1);
        return TileRecord{&image, 0, 0, {x, y, (int)image.width, (int)image.height}};
    });
}

// count 1x1 areas spread over the display, each showing a pixel from anywhere in the image; the last one an
// opaque pixel, for the probe.
FrameCase Cuts(const std::string& name, const DeskImage& image, int count, DWORD seed, COLORREF twinColour) {
    FrameCase c;
    c.name = name;
    c.images = {image};
    CSpread spread(seed);
    std::vector<TileRecord> records;
    for (int i = 0; i < count; ++i) {
        WORD px = (WORD)spread.Next((int)image.width), py = (WORD)spread.Next((int)image.height);
        if (i == count - 1) {
            while (!IsOpaque(image, px, py)) {
                px = (WORD)((px + 1) % image.width);
            }
        }
        // The area starts at (x, y): the tile there starts at x - px, so (x, y) shows pixel (px, py).
        records.push_back({&c.images[0], px, py, {spread.Next(W), spread.Next(H), 1, 1}});
    }
    MakeFrames(c, records, twinColour);
    return c;
}

// count 1x1 areas at one spot, cycling through the images, each showing a pixel from anywhere in its image.
FrameCase CyclingCuts(const std::string& name, const std::vector<DeskImage>& images, int count, DWORD seed,
                      COLORREF twinColour) {
    return Cycling(name, images, count, seed, twinColour, [](const DeskImage& image, CSpread& spread) {
        const WORD px = (WORD)spread.Next((int)image.width), py = (WORD)spread.Next((int)image.height);
        return TileRecord{&image, px, py, {W / 2, H / 2, 1, 1}};
    });
}

// One record of the image over the area.
FrameCase Whole(const std::string& name, const DeskImage& image, int width, int height, COLORREF twinColour) {
    FrameCase c;
    c.name = name;
    c.wholeDisplay = true;
    c.images = {image};
    MakeFrames(c, {{&c.images[0], 0, 0, {0, 0, width, height}}}, twinColour);
    return c;
}

// Distinct images, each tiled once over the area, spread over the display.
FrameCase Distinct(const std::string& name, DWORD firstId, int count, DWORD side, int areaSide, DWORD seed,
                   COLORREF twinColour) {
    FrameCase c;
    c.name = name;
    for (int i = 0; i < count; ++i) {
        c.images.push_back({firstId + (DWORD)i, side, side, 'm'});
    }
    CSpread spread(seed);
    std::vector<TileRecord> records;
    for (const DeskImage& image : c.images) {
        records.push_back(
            {&image, 0, 0, {spread.Next(W - areaSide + 1), spread.Next(H - areaSide + 1), areaSide, areaSide}});
    }
    MakeFrames(c, records, twinColour);
    return c;
}

std::vector<FrameCase> AllCases() {
    const DWORD largest = REMOTE_IMAGE_MAX_SIDE;
    std::vector<FrameCase> cases;
    cases.push_back(
        OwnSize("masked 32x32 at its own size, 2000 records", {{1, 32, 32, 'm'}}, 2000, 1, RGB(200, 40, 1)));
    cases.push_back(
        OwnSize("masked 255x63 at its own size, 500 records", {{2, 255, 63, 'm'}}, 500, 2, RGB(40, 200, 1)));
    cases.push_back(Cuts("1x1 cuts of masked 4096x63, 2000 records", {3, 4096, 63, 'm'}, 2000, 3, RGB(200, 200, 1)));
    cases.push_back(OwnSize("opaque 32x32 at its own size, 2000 records", {{4, 32, 32, 'o'}}, 2000, 4, RGB(40, 40, 1)));
    cases.push_back(Distinct("200 masked 24x24, each once at its own size", 1000, 200, 24, 24, 5, RGB(120, 80, 1)));
    cases.push_back(Whole("1x1 RGB over 1024x768", {10, 1, 1, 'o'}, W, H, RGB(250, 120, 1)));
    cases.push_back(Whole("8x8 RGB over 1024x768", {11, 8, 8, 'o'}, W, H, RGB(120, 250, 1)));
    cases.push_back(Whole("1x1 RGBA, opaque, over 1024x768", {12, 1, 1, 'a'}, W, H, RGB(250, 250, 1)));
    cases.push_back(Whole("gradient reference 1x1 over 256x256", {13, 1, 1, 'g'}, 256, 256, RGB(10, 10, 1)));
    cases.push_back(
        OwnSize("gradient 100x50 at its own size, 300 records", {{30, 100, 50, 'g'}}, 300, 9, RGB(60, 130, 1)));
    cases.push_back(
        Cuts("1x1 cuts of a 1000x700 gradient reference, 300 records", {31, 1000, 700, 'g'}, 300, 10, RGB(130, 60, 1)));
    cases.push_back(CyclingCuts("1x1 cuts at one spot, cycling three 1024x768 gradient references, 300 records",
                                {{32, W, H, 'g'}, {33, W, H, 'g'}, {34, W, H, 'g'}}, 300, 11, RGB(30, 160, 1)));
    cases.push_back(CyclingCuts("the same, cycling gradient references of 1000x700, 1010x730 and 1020x760",
                                {{35, 1000, 700, 'g'}, {36, 1010, 730, 'g'}, {37, 1020, 760, 'g'}}, 300, 12,
                                RGB(160, 30, 1)));
    cases.push_back(Cuts("hostile: 1x1 cuts of masked 4096x4096, 4000 records", {20, largest, largest, 'm'}, 4000, 7,
                         RGB(180, 90, 1)));
    cases.push_back(
        Distinct("hostile: 2000 distinct masked 8x8, each tiled over 64x64", 2000, 2000, 8, 64, 8, RGB(90, 180, 1)));
    return cases;
}

// ---------------------------------------------------------------------------------------------------------------
// The desk: one display link per program, on a port of its own on 127.0.0.1, served by Pump.

class CDeskLink {
public:
    ~CDeskLink() {
        Close();
        if (m_listener != INVALID_SOCKET) {
            ::closesocket(m_listener);
        }
    }
    bool Listen() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (m_listener == INVALID_SOCKET || ::bind(m_listener, (sockaddr*)&address, sizeof address) != 0 ||
            ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, (sockaddr*)&address, &length) != 0) {
            return false;
        }
        m_port = ntohs(address.sin_port);
        u_long nonBlocking = 1;
        return ::ioctlsocket(m_listener, FIONBIO, &nonBlocking) == 0;
    }
    WORD Port() const { return m_port; }

    void Queue(Bytes packet) {
        m_out.push_back(std::move(packet));
        m_lastQueuedMs = BenchNow();
    }
    void AddSockets(fd_set& read, fd_set& write) const {
        if (m_peer != INVALID_SOCKET) {
            FD_SET(m_peer, &read);
            if (!m_out.empty()) {
                FD_SET(m_peer, &write);
            }
        } else if (m_listener != INVALID_SOCKET && !closed) {
            FD_SET(m_listener, &read);
        }
    }
    void Service(const fd_set& read, const fd_set& write) {
        if (m_peer == INVALID_SOCKET && m_listener != INVALID_SOCKET && FD_ISSET(m_listener, &read)) {
            Accept();
        }
        if (m_peer == INVALID_SOCKET) {
            return;
        }
        if (FD_ISSET(m_peer, &read)) {
            Receive();
        }
        if (connected && m_out.empty() && BenchNow() - m_lastQueuedMs >= kPingMs) {
            Queue(CPacket("DPng", 8).U32(0).U32(m_pingSequence++).Take());
        }
        if (m_peer != INVALID_SOCKET && (FD_ISSET(m_peer, &write) || !m_out.empty())) {
            Send();
        }
    }

    bool connected = false; // CRsp code 1 sent
    bool closed = false;    // the program closed the link, or broke the protocol
    std::string closedWhy;
    DWORD acks = 0;          // DGCp received
    BYTE lastToken = 0;      // the token of the last one
    DWORD missingImages = 0; // ImgM received

private:
    void Accept() {
        m_peer = ::accept(m_listener, nullptr, nullptr);
        if (m_peer == INVALID_SOCKET) {
            return;
        }
        ::closesocket(m_listener); // one link per program
        m_listener = INVALID_SOCKET;
        u_long nonBlocking = 1;
        BOOL noDelay = TRUE;
        ::ioctlsocket(m_peer, FIONBIO, &nonBlocking);
        ::setsockopt(m_peer, IPPROTO_TCP, TCP_NODELAY, (const char*)&noDelay, sizeof noDelay);
    }
    void Close(const char* why = nullptr) {
        if (m_peer != INVALID_SOCKET) {
            ::closesocket(m_peer);
            m_peer = INVALID_SOCKET;
        }
        if (why && !closed) {
            closed = true;
            closedWhy = why;
        }
        m_out.clear();
    }
    void Receive() {
        char chunk[16384];
        for (int reads = 0; reads < 64; ++reads) {
            const int n = ::recv(m_peer, chunk, sizeof chunk, 0);
            if (n == 0 || (n < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK)) {
                Close("the program closed the link");
                return;
            }
            if (n < 0) {
                break;
            }
            m_in.insert(m_in.end(), chunk, chunk + n);
        }
        size_t at = 0;
        while (m_in.size() - at >= 16) {
            const BYTE* p = m_in.data() + at;
            const DWORD length = (DWORD)p[8] | (DWORD)p[9] << 8 | (DWORD)p[10] << 16 | (DWORD)p[11] << 24;
            if (memcmp(p, "KV7R", 4) != 0 || length < 16 || length > (1u << 20)) {
                Close("the program sent bytes that are not a packet");
                return;
            }
            if (length > m_in.size() - at) {
                break;
            }
            Handle(std::string((const char*)p + 12, 4), p + 16, length - 16);
            at += length;
        }
        m_in.erase(m_in.begin(), m_in.begin() + (ptrdiff_t)at);
    }
    void Handle(const std::string& tag, const BYTE* payload, DWORD size) {
        if (tag == "DIRq") {
            Queue(CPacket("DIRs", 16).U16(kDeskWord).U32(0).Text("Bench Desk").Take());
        } else if (tag == "Conn") {
            Queue(CPacket("CRsp", 10).U32(0).U32(1).U16(kDeskWord).Take());
            connected = true;
        } else if (tag == "DGCp" && size >= 5) {
            lastToken = payload[4];
            ++acks;
        } else if (tag == "ImgM") {
            ++missingImages;
        }
    }
    void Send() {
        while (!m_out.empty()) {
            const Bytes& front = m_out.front();
            const size_t left = front.size() - m_sent;
            const int n = ::send(m_peer, (const char*)front.data() + m_sent, (int)std::min<size_t>(left, 1 << 20), 0);
            if (n < 0) {
                if (::WSAGetLastError() != WSAEWOULDBLOCK) {
                    Close("the link failed while sending");
                }
                return;
            }
            m_sent += (size_t)n;
            if (m_sent == front.size()) {
                m_out.pop_front();
                m_sent = 0;
            }
        }
    }

    SOCKET m_listener = INVALID_SOCKET, m_peer = INVALID_SOCKET;
    WORD m_port = 0;
    Bytes m_in;
    std::deque<Bytes> m_out;
    size_t m_sent = 0; // of the front packet
    double m_lastQueuedMs = 0;
    DWORD m_pingSequence = 0;
};

std::vector<CDeskLink*> g_links;

// Serves every link for at most waitMs, returning as soon as anything was done.
void Pump(double waitMs) {
    fd_set read, write;
    FD_ZERO(&read);
    FD_ZERO(&write);
    for (const CDeskLink* link : g_links) {
        link->AddSockets(read, write);
    }
    if (read.fd_count == 0 && write.fd_count == 0) {
        ::Sleep((DWORD)std::max(1.0, waitMs));
        return;
    }
    timeval wait = {0, (long)(std::max(0.0, waitMs) * 1000)};
    if (::select(0, &read, &write, nullptr, &wait) == SOCKET_ERROR) {
        FD_ZERO(&read);
        FD_ZERO(&write);
    }
    for (CDeskLink* link : g_links) {
        link->Service(read, write);
    }
}

// Serves the links until condition holds; false after timeoutMs.
bool WaitFor(const std::function<bool()>& condition, double timeoutMs) {
    const double deadline = BenchNow() + timeoutMs;
    for (;;) {
        if (condition()) {
            return true;
        }
        const double left = deadline - BenchNow();
        if (left <= 0) {
            return false;
        }
        Pump(std::min(left, 20.0));
    }
}

// Serves the links for ms.
void Settle(double ms) {
    WaitFor([] { return false; }, ms);
}

std::string Ms(double ms) {
    if (ms < 0) {
        return "-";
    }
    char text[32];
    snprintf(text, sizeof text, ms < 10 ? "%.2f" : ms < 1000 ? "%.1f" : "%.0f", ms);
    return text;
}

// ---------------------------------------------------------------------------------------------------------------
// A program under measurement

struct Timings {
    std::vector<double> first, frame, twin, perTile; // ms per round; negative: not measured
};

class CMonitor {
public:
    CMonitor(std::string label, std::string program) : m_label(std::move(label)), m_program(std::move(program)) {}

    const std::string& Label() const { return m_label; }
    const std::string& Program() const { return m_program; }
    std::string DeskName() const { return "Bench Desk " + m_label; }
    bool Failed() const { return !m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }
    CDeskLink& Link() { return m_link; }
    std::vector<Timings>& Results() { return m_results; }

    bool Listen() { return m_link.Listen() || Fail("the desk cannot listen on 127.0.0.1"); }

    // Starts the program (which reads the desks from the profile), connects it to its desk and waits until a
    // frame shows on the screen.
    bool Connect() {
        if (!m_process.Start(20000, m_program)) {
            return Fail("the program did not start, or showed no main window");
        }
        const std::string problem = m_process.ConnectTo(DeskName(), "127.0.0.1:" + std::to_string(m_link.Port()));
        if (!problem.empty()) {
            return Fail(problem);
        }
        if (!WaitFor([&] { return m_link.connected || m_link.closed; }, kConnectTimeoutMs) || m_link.closed) {
            return Fail("the program did not connect to its desk");
        }
        if (!WaitFor([&] { return (m_display = FindDisplay()) != nullptr; }, 10000)) {
            return Fail("the connected page shows no display");
        }
        // A block that arrives before the display's first paint is ignored (and acknowledged all the same).
        return ShowFill(10000) || Fail("no frame showed on the screen");
    }

    // Plays a frame that fills the display until the screen's middle shows it: there the "Receiving Image
    // Data..." box stands over every frame until a second after the last upload. False after timeoutMs.
    bool ShowFill(double timeoutMs) {
        GfxBlock fill;
        fill.Begin().FillRgb(0, 0, W - 1, H - 1, GetRValue(kSyncColour), GetGValue(kSyncColour),
                             GetBValue(kSyncColour));
        const Bytes packet = GraphicsPacket(fill.EndFrame().Finish());
        const double deadline = BenchNow() + timeoutMs;
        while (BenchNow() < deadline) {
            if (Play(packet) < 0) {
                return false;
            }
            // The box is centred on the window's client area, the display on its slot.
            if (WaitFor([&] { return ScreenAt(W / 2, H / 2) == kSyncColour && ClientAt(W / 2, H / 2) == kSyncColour; },
                        100)) {
                return true;
            }
        }
        return false;
    }

    // The program's window above the other's, and the program idle.
    void Raise() {
        ::SetWindowPos(m_process.MainWindow(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Idle();
    }
    // Until the program has gone idle (Wine hands a window's new pixels to the X server then), so that what one
    // frame leaves to do is not timed with the next.
    void Idle() {
        m_process.WaitIdle(10000);
        Settle(50);
        m_process.WaitIdle(10000);
    }

    // Sends the packets, then an empty frame with a token; true once that is acknowledged.
    bool Upload(std::vector<Bytes> packets) {
        for (Bytes& packet : packets) {
            m_link.Queue(std::move(packet));
        }
        return Play(GraphicsPacket(GfxBlock().Finish())) >= 0;
    }

    // ms from sending the frame to its acknowledgement; negative when none came.
    double Play(const Bytes& packet) {
        if (Failed()) {
            return -1;
        }
        Bytes copy = packet;
        m_token = (BYTE)(m_token % 255 + 1);
        copy[kTokenOffset] = m_token;
        const DWORD expected = m_link.acks + 1;
        const double start = BenchNow();
        m_link.Queue(std::move(copy));
        const bool acknowledged = WaitFor(
            [&] { return (m_link.acks >= expected && m_link.lastToken == m_token) || m_link.closed; }, kFrameTimeoutMs);
        const double ms = BenchNow() - start;
        if (m_link.closed) {
            Fail(m_link.closedWhy);
            return -1;
        }
        if (!acknowledged) {
            Fail("no acknowledgement within " + std::to_string((int)(kFrameTimeoutMs / 1000)) + " s");
            return -1;
        }
        return ms;
    }

    // The screen's pixel at a point of the display, and at a point of the display window's client area.
    COLORREF ScreenAt(int x, int y) const {
        RECT client = {};
        ::GetClientRect(m_display, &client);
        return ClientAt((client.right - W) / 2 + x, (client.bottom - H) / 2 + y);
    }
    COLORREF ClientAt(int x, int y) const { return testsupport::ScreenPixel(m_display, x, y); }

    bool Close() { return m_process.Close(); }

private:
    HWND FindDisplay() const { return m_process.FindControl(m_process.MainWindow(), IDC_DISPLAY, "RemoteDisplayWnd"); }
    bool Fail(const std::string& why) {
        if (m_failure.empty()) {
            m_failure = why;
        }
        return false;
    }

    std::string m_label, m_program;
    testsupport::CMonitorProcess m_process;
    CDeskLink m_link;
    HWND m_display = nullptr;
    BYTE m_token = 0;
    std::string m_failure;
    std::vector<Timings> m_results; // by case
};

// ---------------------------------------------------------------------------------------------------------------
// One round on one program

std::string Hex(COLORREF c) {
    char text[16];
    snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

void RunRound(int round, CMonitor& monitor, const std::vector<FrameCase>& cases) {
    if (monitor.Failed()) {
        return;
    }
    std::vector<Bytes> uploads;
    for (const FrameCase& c : cases) {
        for (const DeskImage& image : c.images) {
            uploads.push_back(UploadPacket(image));
        }
    }
    monitor.Raise();
    const double start = BenchNow();
    if (!monitor.Upload(std::move(uploads))) {
        printf("  %s: the uploads were not acknowledged: %s\n", monitor.Label().c_str(), monitor.Failure().c_str());
        return;
    }
    const double uploaded = BenchNow() - start;
    if (!monitor.ShowFill(kOverlayMs + 5000)) {
        printf("  %s: the \"Receiving Image Data...\" box stayed: %s\n", monitor.Label().c_str(),
               monitor.Failed() ? monitor.Failure().c_str() : "no frame showed in its place");
        return;
    }
    printf("  round %d, %s: uploads acknowledged in %s ms, the box gone %s ms later\n", round + 1,
           monitor.Label().c_str(), Ms(uploaded).c_str(), Ms(BenchNow() - start - uploaded).c_str());
    const DWORD missingBefore = monitor.Link().missingImages;
    for (size_t i = 0; i < cases.size() && !monitor.Failed(); ++i) {
        const FrameCase& c = cases[i];
        Timings& t = monitor.Results()[i];
        monitor.Idle();
        const double first = monitor.Play(c.frame);
        monitor.Idle();
        monitor.Play(c.twin);
        monitor.Idle();
        const double frame = monitor.Play(c.frame);
        // The frame drew over the twin: the probe shows the image, not the twin's colour.
        COLORREF shown = CLR_INVALID;
        const bool drawn = WaitFor(
            [&] {
                shown = monitor.ScreenAt(c.probe.x, c.probe.y);
                return c.probeColour != CLR_INVALID ? shown == c.probeColour : shown != c.twinColour;
            },
            3000);
        monitor.Idle();
        const double twin = monitor.Play(c.twin);
        const bool filled = WaitFor([&] { return monitor.ScreenAt(c.probe.x, c.probe.y) == c.twinColour; }, 3000);
        if (!monitor.Failed() && (!drawn || !filled)) {
            printf("  %s, %s: the screen at (%ld, %ld) shows %s after the frame (expected %s), %s after the twin\n",
                   monitor.Label().c_str(), c.name.c_str(), c.probe.x, c.probe.y, Hex(shown).c_str(),
                   c.probeColour != CLR_INVALID ? Hex(c.probeColour).c_str() : "not the twin's colour",
                   filled ? "its colour" : "not its colour");
        }
        t.first.push_back(first);
        t.frame.push_back(frame);
        t.twin.push_back(twin);
        if (!c.perTile.empty()) {
            monitor.Idle();
            t.perTile.push_back(monitor.Play(c.perTile));
        }
    }
    if (monitor.Link().missingImages != missingBefore) {
        printf("  %s: the program asked for %lu images it did not have\n", monitor.Label().c_str(),
               (unsigned long)(monitor.Link().missingImages - missingBefore));
    }
    fflush(stdout);
}

// ---------------------------------------------------------------------------------------------------------------
// Report

struct Range {
    double best = 0, worst = 0;
    size_t count = 0; // rounds measured
};

Range RangeOf(const std::vector<double>& values) {
    Range r;
    for (double v : values) {
        if (v >= 0) {
            r.best = r.count ? std::min(r.best, v) : v;
            r.worst = r.count ? std::max(r.worst, v) : v;
            ++r.count;
        }
    }
    return r;
}

void Report(const std::vector<FrameCase>& cases, const std::vector<std::unique_ptr<CMonitor>>& monitors) {
    printf(
        "\ntile frames: ms until acknowledged, best / worst of the rounds; the ratio of the bests (of the worsts)\n");
    for (size_t i = 0; i < cases.size(); ++i) {
        const FrameCase& c = cases[i];
        printf("%s\n", c.name.c_str());
        for (const auto& monitor : monitors) {
            const Timings& t = monitor->Results()[i];
            const Range frame = RangeOf(t.frame), twin = RangeOf(t.twin), first = RangeOf(t.first);
            if (!frame.count || !twin.count || !first.count) {
                printf("  %-7s not measured\n", monitor->Label().c_str());
                continue;
            }
            printf("  %-7s TILEIMAGE %s / %s ms, FILLRECT twin %s / %s ms: %.1fx (%.1fx); first draw after the upload "
                   "%s / %s ms%s\n",
                   monitor->Label().c_str(), Ms(frame.best).c_str(), Ms(frame.worst).c_str(), Ms(twin.best).c_str(),
                   Ms(twin.worst).c_str(), frame.best / twin.best, frame.worst / twin.worst, Ms(first.best).c_str(),
                   Ms(first.worst).c_str(),
                   frame.count < t.frame.size() ? (" (" + std::to_string(frame.count) + " rounds)").c_str() : "");
            const Range perTile = RangeOf(t.perTile);
            if (perTile.count) {
                printf("          one DRAWIMAGE per tile %s / %s ms: the frame %.2fx (%.2fx) of it\n",
                       Ms(perTile.best).c_str(), Ms(perTile.worst).c_str(), frame.best / perTile.best,
                       frame.worst / perTile.worst);
            }
            if (c.wholeDisplay) {
                std::string rounds;
                bool under = true;
                for (size_t r = 0; r < t.frame.size(); ++r) {
                    rounds += (r ? ", " : "") + Ms(t.first[r]) + " " + Ms(t.frame[r]) + " " + Ms(t.twin[r]);
                    under = under && t.first[r] >= 0 && t.first[r] < 25 && t.frame[r] >= 0 && t.frame[r] < 25;
                }
                printf("          round by round (first, again, twin): %s; every run under 25 ms: %s\n", rounds.c_str(),
                       under ? "yes" : "NO");
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::string before;
    if (!ReadRoundsAndBefore(argc, argv, "bench_win32_tile_frames", 100, rounds, before)) {
        return 2;
    }
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        printf("tile frames: no Windows Sockets\n");
        return 1;
    }
    // Kept until the programs have ended: each writes the profile when it closes.
    testsupport::CProfileGuard profile;
    std::vector<std::unique_ptr<CMonitor>> monitors;
    if (!before.empty()) {
        const std::string program = WindowsFolder(before) + "TavloMonitor.exe";
        if (::GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
            printf("tile frames: no program at %s\n", program.c_str());
            return 1;
        }
        monitors.push_back(std::make_unique<CMonitor>("before", program));
    }
    monitors.push_back(std::make_unique<CMonitor>(before.empty() ? "this" : "after",
                                                  testsupport::TestExecutableFolder() + "TavloMonitor.exe"));

    const double start = BenchNow();
    const std::vector<FrameCase> cases = AllCases();
    profile.Write("Manual Entries", "Count", std::to_string(monitors.size()).c_str());
    for (size_t i = 0; i < monitors.size(); ++i) {
        CMonitor& monitor = *monitors[i];
        monitor.Results().resize(cases.size());
        g_links.push_back(&monitor.Link());
        if (!monitor.Listen()) {
            printf("tile frames: %s\n", monitor.Failure().c_str());
            return 1;
        }
        const std::string n = std::to_string(i) + "_";
        profile.Write("Manual Entries", (n + "Name").c_str(), monitor.DeskName().c_str());
        profile.Write("Manual Entries", (n + "Address").c_str(), "127.0.0.1");
        profile.Write("Manual Entries", (n + "Port").c_str(), std::to_string(monitor.Link().Port()).c_str());
        profile.Write("Manual Entries", (n + "Passworded").c_str(), "0");
    }
    for (const auto& monitor : monitors) {
        printf("tile frames, %s: %s\n", monitor->Label().c_str(), monitor->Program().c_str());
        if (!monitor->Connect()) {
            printf("tile frames, %s: %s\n", monitor->Label().c_str(), monitor->Failure().c_str());
        }
    }
    fflush(stdout);
    for (int round = 0; round < rounds; ++round) {
        if (BenchNow() - start > kRunLimitMs) {
            printf("tile frames: stopped after %d rounds, at the driver's time limit\n", round);
            break;
        }
        // The programs take turns, each first in every other round.
        for (size_t k = 0; k < monitors.size(); ++k) {
            RunRound(round, *monitors[round % 2 ? monitors.size() - 1 - k : k], cases);
        }
    }
    Report(cases, monitors);
    int failed = 0;
    for (const auto& monitor : monitors) {
        if (monitor->Failed()) {
            printf("tile frames, %s: %s\n", monitor->Label().c_str(), monitor->Failure().c_str());
            ++failed;
        }
        monitor->Close();
    }
    printf("tile frames: %.0f s in all\n", (BenchNow() - start) / 1000);
    ::WSACleanup();
    return failed ? 1 : 0;
}
