// Tiling geometry: where the tiles of a repeated image start, how a small image is repeated into a pattern that
// one brush fill lays over the whole area, and how the visible part of a stretched gradient tile is made with
// coordinates that GDI accepts. Portable: the display's images draw with it, tests model it pixel by pixel.
#pragma once

#include "framework/WinTypes.h"

#include <cstdint>

// The first of the starts origin + k * step (k >= 0, step > 0) at or before lo; origin itself when lo <= origin.
int64_t FirstTileStart(int64_t origin, int64_t step, int64_t lo);

// (value mod period) in [0, period).
int64_t PositiveModulo(int64_t value, int64_t period);

// Calls part(dest, srcX, srcY) for the piece of every tile that lies inside area: tiles of width x height start
// at (firstX + i * width, firstY + j * height), i, j >= 0, with the first at or before the area's left and top.
template <typename Part>
void ForEachTilePart(const RECT& area, int64_t firstX, int64_t firstY, DWORD width, DWORD height, Part part) {
    if (width == 0 || height == 0) {
        return;
    }
    for (int64_t y = firstY; y < area.bottom; y += height) {
        const int64_t top = y > area.top ? y : area.top, bottom = y + height < area.bottom ? y + height : area.bottom;
        for (int64_t x = firstX; x < area.right; x += width) {
            const int64_t left = x > area.left ? x : area.left, right = x + width < area.right ? x + width : area.right;
            part(RECT{(LONG)left, (LONG)top, (LONG)right, (LONG)bottom}, (int)(left - x), (int)(top - y));
        }
    }
}

// How an image is tiled. A small opaque image is repeated into a pattern of at least TILE_PATTERN_MIN_WIDTH x
// TILE_PATTERN_MIN_HEIGHT that one brush fill lays over the whole area (under Wine a fill copies whole pattern
// rows: narrower patterns cost a call per few pixels, and one of a row or two lays the whole area at up to 1.5
// times a solid fill, one of 256 x 4 at about the fill's own cost). An image with transparent pixels is repeated
// both ways into a block of at least TILE_BLOCK_MIN_WIDTH x TILE_BLOCK_MIN_HEIGHT and blitted block by block,
// mask then colours (Wine's raster operations with a pattern brush are slower than with a small source). A tile
// that is large both ways is blitted tile by tile: there are few of them.
constexpr DWORD TILE_PATTERN_MIN_WIDTH = 256, TILE_PATTERN_MIN_HEIGHT = 4;
constexpr DWORD TILE_BLOCK_MIN_WIDTH = 256, TILE_BLOCK_MIN_HEIGHT = 64;

struct TilePlan {
    enum Method { TILE_BY_TILE, PATTERN, BLOCKS } method;
    DWORD repeatX, repeatY; // copies of the image across and down in the pattern or block
    DWORD width, height;    // of the pattern or block: the image's times the repeats
};
// masked: the image has both transparent and opaque pixels. budget: the most pixels a pattern or block may hold
// (colours and mask counted once); one that would not fit repeats less, and when even one image does not fit, the
// tiles are blitted one by one.
TilePlan PlanTiling(DWORD width, DWORD height, BOOL masked, uint64_t budget);

// The tiles of side on the grid through first that meet [lo, hi); 0 when the span or the side is empty.
uint64_t CountTileSpan(int64_t lo, int64_t hi, int64_t first, DWORD side);
// The tiles of width x height on the grid through (firstX, firstY) that meet area: columns times rows.
uint64_t CountTileParts(const RECT& area, int64_t firstX, int64_t firstY, DWORD width, DWORD height);

// Whether making plan's pattern or block, of tiles of width x height, pays for itself within one tiling of area
// from (firstX, firstY): the blits it saves (one a tile, against one a block or one fill for a pattern) against what
// making it costs.
// Deciding by one tiling alone keeps a page that uses more images than the caches hold at the cost of drawing
// tile by tile, never above it; an area of a few tiles is drawn tile by tile. The costs, in nanoseconds, were
// measured under Wine: a blit's own cost beyond its pixels, opaque or masked (two passes); making a pattern (a
// brush of memory of our own) or a block (two bitmaps, each selected into a context of its own); and a pixel of
// what is made.
constexpr uint64_t TILE_COPY_COST = 300, TILE_MASKED_COST = 600;
constexpr uint64_t TILE_PATTERN_MAKE_COST = 5000, TILE_BLOCK_MAKE_COST = 300000, TILE_MAKE_PIXEL_COST = 2;
BOOL IsTilingWorthMaking(const TilePlan& plan, const RECT& area, int64_t firstX, int64_t firstY, DWORD width,
                         DWORD height);
// A block for one tiling alone, of an image with a mask for which nothing is kept: the image repeated by doubling
// into a scratch block of at most maxSide x maxSide, covering as many tiles of the area as fit, and laid block by
// block. BLOCKS when that takes at most half the blits of drawing tile by tile (two a tile), else TILE_BY_TILE.
TilePlan PlanScratchBlock(const RECT& area, int64_t firstX, int64_t firstY, DWORD width, DWORD height, DWORD maxSide);

// Filling a row (or column) of total pixels whose first `side` pixels hold the image, by doubling: copy i takes
// the pixels [0, length) to [at, at + length). At most 32 copies.
struct TileCopy {
    DWORD at, length;
};
int ReplicationCopies(DWORD side, DWORD total, TileCopy copies[32]);

// One axis of the pixels held for a tiled gradient reference: the whole tile stretched when its side fits in
// the visible side (the held pixels then repeat every side pixels from the first tile), else only the span of
// the area, [lo, hi), with the parts of the one or two tiles that cross it. Each stretch maps the gradient's
// source pixels [srcStart, srcStart + srcLength) onto held pixels [destStart, destStart + destLength), which may
// reach far outside the held span: only the part inside is drawn. A tile too large for the stretch arithmetic of
// GDI (its side times the source's past 2^31) takes only the source pixels around the span, so that the stretch
// stays within it; the pixels then differ from the whole stretch by at most a rounding step.
struct GradientStretch {
    int64_t destStart, destLength;
    int srcStart, srcLength;
};
struct GradientAxis {
    BOOL whole;        // the held pixels are the whole tile
    int64_t heldStart; // surface position of the first held pixel when the area's span is held; else the first tile
    DWORD heldLength;  // held pixels along the axis
    int stretches;     // 1 or 2
    GradientStretch stretch[2];
};
// Side: the tile's; sourceSide: the gradient's; first: the first tile start at or before lo; [lo, hi): the area;
// visibleSide: the surface's. Spans longer than GRADIENT_MAX_HELD are cut there (no surface is that large).
constexpr int64_t GRADIENT_MAX_HELD = 16384;
GradientAxis PlanGradientAxis(DWORD side, DWORD sourceSide, int64_t first, int64_t lo, int64_t hi, DWORD visibleSide);
// Largest side that is stretched from the whole source.
constexpr int64_t GRADIENT_WHOLE_SOURCE_MAX_SIDE = int64_t(1) << 20;
