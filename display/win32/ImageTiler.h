// CImageTiler: an image repeated unscaled over an area (TILEIMAGE), at a cost that follows the area's pixels. An area
// of a few tiles is drawn tile by tile straight from the image's own surfaces. Over many tiles a small opaque image
// is repeated into a pattern that one brush fill lays down, a small image with transparent pixels into a block
// that is blitted block by block, mask then colours; a gradient reference is stretched once to its tile (or to the
// part of it that shows) and that tile is then tiled like an image. A pattern or block is made only where it pays
// for itself within the tiling at hand, and kept for the next, by image, within bounds on pixels and on images
// (each holds a few GDI objects), the least recently used going first; an image with transparent pixels for which
// nothing is kept goes through one scratch block, filled anew, where that saves blits. The image manager owns the
// tiler and tells it when an image goes.
#pragma once

#include "display/TileGeometry.h"
#include "framework/win32/Afx.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

class CRemoteImage;

class CImageTiler {
public:
    CImageTiler();
    ~CImageTiler();
    CImageTiler(const CImageTiler&) = delete;
    CImageTiler& operator=(const CImageTiler&) = delete;

    // Every tile of image over area (inside dc's surface), tiles starting at (firstX + i * width, firstY + j *
    // height), i, j >= 0, the first at or before the area's left and top; nothing outside area changes, and the
    // pixels are those of a Draw at every tile. gradient: the 1024 by 768 gradient that references stretch (none:
    // they draw nothing). A mask that hides every pixel draws nothing, since the colours are black there.
    void Tile(CDC* dc, CRemoteImage& image, CRemoteImage* gradient, const RECT& area, int firstX, int firstY);

    // Lets go of what was made for the image: before it is deleted, or to have it made again.
    void Forget(const CRemoteImage* image);
    // Lets go of everything, the scratch block too.
    void ForgetAll();

    // Pixels held for the image (its pattern or block, a reference's stretched tile), for all images, and the
    // number of images holding any.
    uint64_t GetHeldPixels(const CRemoteImage* image) const;
    uint64_t GetHeldPixels() const { return m_held; }
    size_t GetHeldImages() const { return m_entries.size(); }
    // Patterns and blocks made so far: what is made for a tiling should serve the next one alike.
    uint64_t GetMade() const { return m_made; }

    // Bounds, as parts of the visible area (the surface's clip box): all held pixels together at most
    // TILE_HELD_AREAS times it, one pattern or block at most 1 / TILE_MADE_SHARE of it (a block is worth making
    // at a fraction of the screen already), one stretched tile at most all of it; and at most TILE_HELD_IMAGES
    // images hold anything (a block is two contexts and two bitmaps, of the ten thousand GDI objects a process may
    // have on Windows).
    static constexpr uint64_t TILE_HELD_AREAS = 2, TILE_MADE_SHARE = 4;
    static constexpr size_t TILE_HELD_IMAGES = 256;
    // Side of the scratch block through which an image with a mask is tiled over more than a few tiles when
    // nothing is kept for it: made once, and filled anew for each such tiling.
    static constexpr DWORD TILE_SCRATCH_SIDE = 256;
    // Tiles of an area drawn one by one at once, without looking for what is kept: a sprite at its own size meets
    // up to four.
    static constexpr uint64_t TILE_FEW = 4;

private:
    struct Entry;
    struct Source;
    struct Scratch;

    // clip: the surface's clip box; visible: its pixels.
    void TileGradient(CDC* dc, CRemoteImage& image, CRemoteImage& gradient, const RECT& area, int64_t firstX,
                      int64_t firstY, const RECT& clip, uint64_t visible);
    // Tiles source over area with what entry (the image's, or NULL) holds for it, making a pattern or block when
    // that pays for itself within this tiling, else tile by tile.
    void TileFrom(CDC* dc, const Source& source, CRemoteImage& image, Entry* entry, const RECT& area, int64_t firstX,
                  int64_t firstY, uint64_t visible);
    BOOL Make(CDC* dc, const Source& source, const TilePlan& plan, Entry& entry);
    // The tiles drawn with nothing kept for the source: one by one, or through the scratch block when that takes
    // fewer blits.
    void TileUnkept(CDC* dc, const Source& source, const RECT& area, int64_t firstX, int64_t firstY);

    // The entry of an image, NULL when none is kept or what is kept is stale (then it goes).
    Entry* Find(CRemoteImage& image);
    // The image's entry, made when there is none, as the most recently used.
    Entry& Hold(CRemoteImage& image);
    // Counts the entry's pixels again after it changed, then lets the least recently used others go until the
    // bounds hold.
    void Recount(Entry& entry, uint64_t visible);
    void Drop(std::list<Entry>::iterator at);

    std::list<Entry> m_entries; // the least recently used first
    std::unordered_map<const CRemoteImage*, std::list<Entry>::iterator> m_index;
    uint64_t m_held = 0;
    uint64_t m_made = 0;
    std::unique_ptr<Scratch> m_scratch;
};
