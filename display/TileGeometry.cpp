/*
 * Integer geometry for drawing a tiled image over an area. It finds where tiles start and how many
 * cross a span, and weighs whether a larger block or pattern of repeated tiles costs fewer blits
 * than drawing tile by tile. ReplicationCopies lists the doubling copies that build such a block.
 * PlanGradientAxis picks which part of a stretched tile to hold along one axis. Division rounds
 * toward minus infinity, so tiles before the origin count correctly.
 */
#include "display/TileGeometry.h"

#include <algorithm>

// For lo past the origin this is the last tile start at or before lo: origin 5, step 10, lo 37
// gives 5 + 3 * 10 = 35. Step must be positive.
int64_t FirstTileStart(int64_t origin, int64_t step, int64_t lo) {
    if (lo <= origin) {
        return origin;
    }
    return origin + (lo - origin) / step * step;
}

int64_t PositiveModulo(int64_t value, int64_t period) {
    const int64_t m = value % period;
    return m < 0 ? m + period : m;
}

namespace {
// Subtracting the non-negative remainder makes the division exact and floored: -3 / 10 gives (-3 -
// 7) / 10 = -1.
int64_t FloorDivide(int64_t value, int64_t divisor) {
    return (value - PositiveModulo(value, divisor)) / divisor;
}
} // namespace

TilePlan PlanTiling(DWORD width, DWORD height, BOOL masked, uint64_t budget) {
    TilePlan plan = {TilePlan::TILE_BY_TILE, 1, 1, width, height};
    const uint64_t image = (uint64_t)width * height;
    // Nothing is planned when the image already meets both block minimums, is empty or is larger
    // than the pixel budget.
    if ((width >= TILE_BLOCK_MIN_WIDTH && height >= TILE_BLOCK_MIN_HEIGHT) || image == 0 || image > budget) {
        return plan;
    }
    // A side below its minimum repeats the least whole number of times that reaches it: a side of
    // 3 under a minimum of 8 repeats ceil(8 / 3) = 3 times.
    auto repeats = [](uint64_t side, uint64_t minimum) { return side < minimum ? (minimum + side - 1) / side : 1; };
    uint64_t across = repeats(width, masked ? TILE_BLOCK_MIN_WIDTH : TILE_PATTERN_MIN_WIDTH);
    uint64_t down = repeats(height, masked ? TILE_BLOCK_MIN_HEIGHT : TILE_PATTERN_MIN_HEIGHT);
    // Both counts are cut so that the whole block of across * down images stays within the budget,
    // and neither falls below one.
    across = std::max<uint64_t>(1, std::min<uint64_t>(across, budget / image));
    down = std::max<uint64_t>(1, std::min<uint64_t>(down, budget / (image * across)));
    if (masked && across * down == 1) {
        return plan; // a block of one image is the tile itself
    }
    plan.method = masked ? TilePlan::BLOCKS : TilePlan::PATTERN;
    plan.repeatX = (DWORD)across;
    plan.repeatY = (DWORD)down;
    plan.width = (DWORD)(width * across);
    plan.height = (DWORD)(height * down);
    return plan;
}

// Example: span [0, 25), first -5, side 10 gives floor(29 / 10) - floor(5 / 10) + 1 = 3 tiles,
// those starting at -5, 5 and 15.
uint64_t CountTileSpan(int64_t lo, int64_t hi, int64_t first, DWORD side) {
    if (side == 0 || lo >= hi) {
        return 0;
    }
    // From the tile holding the span's first pixel to the one holding its last.
    return (uint64_t)(FloorDivide(hi - 1 - first, side) - FloorDivide(lo - first, side) + 1);
}

uint64_t CountTileParts(const RECT& area, int64_t firstX, int64_t firstY, DWORD width, DWORD height) {
    return CountTileSpan(area.left, area.right, firstX, width) * CountTileSpan(area.top, area.bottom, firstY, height);
}

TilePlan PlanScratchBlock(const RECT& area, int64_t firstX, int64_t firstY, DWORD width, DWORD height, DWORD maxSide) {
    TilePlan plan = {TilePlan::TILE_BY_TILE, 1, 1, width, height};
    if (width == 0 || height == 0) {
        return plan;
    }
    const uint64_t columns = CountTileSpan(area.left, area.right, firstX, width);
    const uint64_t rows = CountTileSpan(area.top, area.bottom, firstY, height);
    const uint64_t across = std::min<uint64_t>(columns, maxSide / width),
                   down = std::min<uint64_t>(rows, maxSide / height);
    if (across * down <= 1) {
        return plan;
    }
    const DWORD blockWidth = (DWORD)(across * width), blockHeight = (DWORD)(down * height);
    TileCopy copies[32];
    // The image copied in, the doubling copies, then the blocks: each a blit of the colours and one of the mask.
    const uint64_t blits = 2 * (1 + (uint64_t)ReplicationCopies(width, blockWidth, copies) +
                                (uint64_t)ReplicationCopies(height, blockHeight, copies) +
                                CountTileParts(area, firstX, firstY, blockWidth, blockHeight));
    // The block is planned only when its estimated blits do not exceed the tile count, columns *
    // rows.
    if (blits > columns * rows) {
        return plan;
    }
    return TilePlan{TilePlan::BLOCKS, (DWORD)across, (DWORD)down, blockWidth, blockHeight};
}

BOOL IsTilingWorthMaking(const TilePlan& plan, const RECT& area, int64_t firstX, int64_t firstY, DWORD width,
                         DWORD height) {
    if (plan.method == TilePlan::TILE_BY_TILE) {
        return FALSE;
    }
    const uint64_t tileParts = CountTileParts(area, firstX, firstY, width, height);
    // A pattern counts as one part, while a block still takes one part for each block that crosses
    // the area.
    const uint64_t planParts =
        plan.method == TilePlan::PATTERN ? 1 : CountTileParts(area, firstX, firstY, plan.width, plan.height);
    if (tileParts <= planParts) {
        return FALSE;
    }
    const bool block = plan.method == TilePlan::BLOCKS;
    // Each part no longer drawn saves one masked or plain copy. Making the plan costs a fixed
    // amount plus a cost per pixel of the plan.
    const uint64_t saved = (tileParts - planParts) * (block ? TILE_MASKED_COST : TILE_COPY_COST);
    const uint64_t making = (block ? TILE_BLOCK_MAKE_COST : TILE_PATTERN_MAKE_COST) +
                            (uint64_t)plan.width * plan.height * TILE_MAKE_PIXEL_COST;
    return saved >= making;
}

int ReplicationCopies(DWORD side, DWORD total, TileCopy copies[32]) {
    int count = 0;
    // Each copy doubles the filled length from its own start: side 10 and total 35 give {10, 10}
    // then {20, 15}. Side 0 gives none, and at most 32 are listed.
    for (uint64_t filled = side; side > 0 && filled < total && count < 32; ++count) {
        const DWORD length = (DWORD)std::min<uint64_t>(filled, total - filled);
        copies[count] = TileCopy{(DWORD)filled, length};
        filled += length;
    }
    return count;
}

namespace {
int64_t FloorDiv(int64_t a, int64_t b) {
    // The truncated quotient is lowered by one when the signs differ and there is a remainder:
    // FloorDiv(-7, 2) = -3 - 1 = -4, and CeilDiv(7, 2) = 4.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

// The stretch that puts the tile starting at t where the held span [lo, ...) shows it.
GradientStretch StretchFor(int64_t side, int64_t source, int64_t t, int64_t lo, int64_t hi) {
    if (side <= GRADIENT_WHOLE_SOURCE_MAX_SIDE) {
        return GradientStretch{t - lo, side, 0, (int)source};
    }
    // Only the source pixels whose stretched spans meet the visible part [a, b) of the tile, one more each side
    // so that halftone's neighbours are the same.
    const int64_t a = std::max(lo, t) - t, b = std::min(hi, t + side) - t;
    const int64_t s0 = std::max<int64_t>(0, FloorDiv(a * source, side) - 1);
    const int64_t s1 = std::min<int64_t>(source, CeilDiv(b * source, side) + 1);
    const int64_t d0 = FloorDiv(s0 * side, source), d1 = CeilDiv(s1 * side, source);
    return GradientStretch{t + d0 - lo, d1 - d0, (int)s0, (int)(s1 - s0)};
}
} // namespace

GradientAxis PlanGradientAxis(DWORD side, DWORD sourceSide, int64_t first, int64_t lo, int64_t hi, DWORD visibleSide) {
    GradientAxis axis = {};
    if (side == 0 || sourceSide == 0 || hi <= lo) {
        return axis;
    }
    // A tile no longer than both the visible side and the held limit is held whole, once, from the
    // first tile start.
    if (side <= visibleSide && side <= GRADIENT_MAX_HELD) {
        axis.whole = TRUE;
        axis.heldStart = first;
        axis.heldLength = side;
        axis.stretches = 1;
        axis.stretch[0] = GradientStretch{0, side, 0, (int)sourceSide};
        return axis;
    }
    // Otherwise only the span, cut to GRADIENT_MAX_HELD pixels, is held, and tiles ending at or
    // before lo are skipped.
    hi = std::min(hi, lo + GRADIENT_MAX_HELD);
    axis.heldStart = lo;
    axis.heldLength = (DWORD)(hi - lo);
    // The tile is longer than the span can be, so at most two tiles cross it.
    for (int64_t t = first; t < hi && axis.stretches < 2; t += side) {
        if (t + (int64_t)side > lo) {
            axis.stretch[axis.stretches++] = StretchFor(side, sourceSide, t, lo, hi);
        }
    }
    return axis;
}
