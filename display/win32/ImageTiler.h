// CImageTiler: an image repeated unscaled over an area (TILEIMAGE), at a cost that follows the area's pixels. The
// method is decided in this order:
// 1. A small area, one that meets up to TILE_FEW tiles (a sprite at its own size, a one-pixel cut), is blitted tile
//    by tile straight from the image's own surfaces, with nothing looked up.
// 2. What is kept for the image serves, when it was made for the same plan: a pattern (a small opaque image
//    repeated into a brush that one fill lays down) or a block (a small image with transparent pixels repeated both
//    ways, blitted block by block, mask then colours).
// 3. Else a pattern or block is made where it pays for itself within the tiling at hand, and kept for the next, by
//    image, within bounds on pixels and on images (each holds a few GDI objects), the least recently used going
//    first.
// 4. Else an image with transparent pixels goes through one scratch block, filled anew, where that saves blits.
// 5. Else the tiles are blitted one by one.
// A gradient reference draws from its tile: the 1024 by 768 gradient stretched with halftone to the reference's
// size (to the part that the area shows, for a tile larger than the surface), kept and stretched again only when
// the pixels it holds would differ. A tile held whole does not depend on where the tiles start, and one held whole
// both ways depends only on its size and the gradient, so references of one size share it. The steps above then
// tile it like an image. A tile that fits the surface is stretched whole, so that every cut of it shows the whole
// tile's pixels: Wine takes the scale of a stretch cut by a clip from the part that shows, and such a cut differs
// from the same cut of the whole tile by up to 4 a channel. The exception is a tile held whole both ways that was
// let go to make room and would push others out if kept again, past the bound on pixels or the one on images: then
// each tile's part that the area shows is stretched straight onto the surface under the area's clip, as a Draw of
// it would be, and nothing is kept, until those parts have cost as much as the whole tile (their pixels and
// TILE_CUT_COST a part); then it is stretched and kept. Cuts of references among more tiles, patterns and blocks
// than the bounds hold thus cost about a Draw of each part. The image manager owns the tiler and tells it when an
// image goes.
#pragma once

#include "display/TileGeometry.h"
#include "framework/win32/Afx.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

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

    // Lets go of what was made for the image alone: before it is deleted, or to have it made again.
    void Forget(const CRemoteImage* image);
    // Lets go of everything, the scratch block too.
    void ForgetAll();

    // Pixels held for the image alone (its pattern or block, a reference's stretched tile unless shared by size),
    // for all images, and the number of images (or sizes of shared tiles) holding any.
    uint64_t GetHeldPixels(const CRemoteImage* image) const;
    uint64_t GetHeldPixels() const { return m_held; }
    size_t GetHeldImages() const { return m_entries.size(); }
    // Patterns and blocks made so far (not those that could not be made), and gradient tiles stretched: what is
    // made for a tiling should serve the next one alike.
    uint64_t GetMade() const { return m_made; }
    uint64_t GetStretched() const { return m_stretched; }
    // Pixels of every gradient stretch so far, whole tiles and parts alike: what stretching has cost.
    uint64_t GetStretchedPixels() const { return m_stretchedPixels; }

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
    // What stretching a tile's part under the area's clip costs beyond its pixels, in pixels of a whole tile's
    // stretch: the context's state saved and put back, the clip and the call. Measured under Wine.
    static constexpr uint64_t TILE_CUT_COST = 512;

private:
    struct Entry;
    struct Source;
    struct Scratch;
    // What an entry is kept for: an image (width and height 0), or the gradient with the size of the tiles held
    // whole both ways that every reference of that size shares.
    struct Key {
        const void* owner; // compared, never followed
        DWORD width, height;
        bool operator==(const Key& other) const {
            return owner == other.owner && width == other.width && height == other.height;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    void TileGradient(CDC* dc, CRemoteImage& image, CRemoteImage& gradient, const RECT& area, int64_t firstX,
                      int64_t firstY);
    // Tiles source over area, the steps of the decision in order, with what is kept under key while its owner's
    // stamp is stamp (no key: nothing is kept or made). visible: the pixels of the surface's clip box, 0 while not
    // read.
    void TileFrom(CDC* dc, const Source& source, const Key* key, DWORD stamp, const RECT& area, int64_t firstX,
                  int64_t firstY, uint64_t visible);
    BOOL Make(CDC* dc, const Source& source, const TilePlan& plan, Entry& entry);
    // The tiles drawn with nothing kept for the source: one by one, or through the scratch block when that takes
    // fewer blits.
    void TileUnkept(CDC* dc, const Source& source, const RECT& area, int64_t firstX, int64_t firstY);

    // The entry under key as the most recently used; NULL when none is kept, or what is kept was made before its
    // owner's stamp became stamp (then it goes).
    Entry* Find(const Key& key, DWORD stamp);
    // The entry under key, made when there is none, as the most recently used.
    Entry& Hold(const Key& key, DWORD stamp);
    // Counts the entry's pixels again after it changed, then lets the least recently used others go until the
    // bounds hold; false when the entry itself went, holding nothing.
    bool Recount(Entry& entry, uint64_t visible);
    void Drop(std::list<Entry>::iterator at);
    // Lets the least recently used entry go to make room, remembering a reference's tile among those let go.
    void Evict();
    // A tile held whole both ways, let go to make room: what stretching its parts has cost since, in pixels.
    struct Evicted {
        Key key;
        uint64_t spent;
    };
    Evicted* FindEvicted(const Key& key);
    void DropEvicted(const Key& key);

    std::list<Entry> m_entries; // the least recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
    uint64_t m_held = 0;
    uint64_t m_made = 0, m_stretched = 0, m_stretchedPixels = 0;
    std::vector<Evicted> m_evicted; // the oldest first, at most TILE_HELD_IMAGES
    std::unique_ptr<Scratch> m_scratch;
};
