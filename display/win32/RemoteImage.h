// CRemoteImage: an image the desk uploaded (raw pixels, a BMP file) or a reference to the generated gradient,
// held as memory surfaces made for the display (DIB sections the decoders write into) so that drawing it is one
// or two block transfers.
#pragma once

#include "display/ImagePixels.h"
#include "display/win32/OffscreenMemDC.h"

#include <cstdint>
#include <memory>

class CRemoteImageManager;
struct TilePlan;

class CRemoteImage {
public:
    enum : DWORD {
        KIND_PIXELS = 0,   // the image has its own surfaces
        KIND_GRADIENT = 1, // drawn from the manager's gradient image
    };
    enum : DWORD { TYPE_GRADIENT = 1 };

    explicit CRemoteImage(CRemoteImageManager* manager);
    virtual ~CRemoteImage();
    CRemoteImage(const CRemoteImage&) = delete;
    CRemoteImage& operator=(const CRemoteImage&) = delete;

    // Frees, then makes the surfaces for dc: DIB sections that the decoders write straight into (GetRows), 32-bit
    // colours and, when transparent, a 1-bit mask. Its colour table (black, white) makes blits of the mask
    // independent of the destination's text and background colours, which a monochrome bitmap without one would
    // take. A size over the cap fails; an image without pixels (a side of 0) gets no surfaces.
    BOOL Allocate(CDC* dc, DWORD width, DWORD height, BOOL transparent);
    // Gives the surfaces to the manager to keep as spares, or deletes them.
    void Free();
    // The surfaces' pixels as rows for a decoder: top row first, cleared while the surfaces are new.
    CImageRows GetRows() const;

    // Type 1 only: a gradient reference, or with materialise the gradient's own pixels.
    BOOL Create(CDC* dc, DWORD type, DWORD width, DWORD height, BOOL materialise);
    // byteCount bytes of R, G, B (or R, G, B, A with alpha) pixels; fails when they are fewer than the size needs.
    BOOL LoadRaw(CDC* dc, const BYTE* pixels, DWORD byteCount, DWORD width, DWORD height, BOOL alpha);
    // A BMP file of length bytes; with transparent, magenta pixels are transparent.
    BOOL LoadBmp(CDC* dc, const BYTE* data, DWORD length, BOOL transparent);
    // The BMP's pixels into the surfaces LoadBmp made.
    BOOL DecodeBmp(const BYTE* data, DWORD length);

    // Unscaled at (x, y): transparent images AND their mask, then OR their colours. A gradient reference is the
    // whole gradient stretched to its size (only the part inside dc's clip box is made).
    void Draw(CDC* dc, int x, int y);
    // The whole image stretched into (x, y, width, height) with halftone stretching.
    void DrawStretched(CDC* dc, int x, int y, int width, int height);
    // Every tile of the image over area (inside dc's clip box), unscaled, tiles starting at (firstX + i * width,
    // firstY + j * height), i, j >= 0, the first at or before the area's left and top; nothing outside area
    // changes, and the pixels are those of a Draw at every tile. The cost follows the area: a small opaque image
    // is repeated into a pattern that one fill lays down, a small one with transparent pixels into a block that
    // is blitted block by block, a gradient reference is stretched once to its tile, and all of these are kept
    // for the next call within the manager's budget (the visible area). A mask that hides every pixel draws
    // nothing, since the colours are black there.
    void DrawTiled(CDC* dc, const RECT& area, int firstX, int firstY);

    // Pixels held for tiling (the pattern or block, a gradient reference's stretched tile); 0 when nothing is.
    uint64_t GetTileCachePixels() const;
    // Lets go of what is held for tiling; the next tiling makes it again.
    void DropTileCache();

    DWORD m_id = 0;
    BOOL m_transparent = FALSE;
    COffscreenMemDC* m_colour = nullptr; // 32 bits a pixel; black where transparent
    COffscreenMemDC* m_mask = nullptr;   // 1 bit a pixel: white where transparent, black where opaque
    DWORD m_width = 0, m_height = 0;
    CRemoteImageManager* m_manager;
    DWORD m_kind = KIND_PIXELS;

private:
    BOOL m_cleared = FALSE; // the surfaces' memory is all zero (new, or cleared by Allocate)

    struct TileSource;
    struct TileCache;
    void TileFrom(CDC* dc, const TileSource& source, const RECT& area, int64_t firstX, int64_t firstY, uint64_t budget);
    void TileGradient(CDC* dc, const RECT& area, int64_t firstX, int64_t firstY, const RECT& visible);
    TileCache& Cache();
    static BOOL MakeTiles(CDC* dc, const TileSource& source, const TilePlan& plan, TileCache& cache);

    std::unique_ptr<TileCache> m_tile;
};
