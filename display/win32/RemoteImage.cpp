#include "display/win32/RemoteImage.h"

#include "display/TileGeometry.h"
#include "display/win32/RemoteImageManager.h"

#include <algorithm>
#include <cstring>

namespace {
const WORD COLOUR_BITS = 32, MASK_BITS = 1;
const COLORREF BLACK = RGB(0, 0, 0), WHITE = RGB(255, 255, 255);

// Blits of a monochrome source take the destination's text colour for 0 and its background colour for 1: a
// mask must come out black where opaque and white where transparent, whatever colours the text commands left.
class CMaskColours {
public:
    explicit CMaskColours(CDC* dc) : m_dc(dc), m_text(dc->SetTextColor(BLACK)), m_background(dc->SetBkColor(WHITE)) {}
    ~CMaskColours() {
        m_dc->SetTextColor(m_text);
        m_dc->SetBkColor(m_background);
    }

private:
    CDC* m_dc;
    COLORREF m_text, m_background;
};

// Bytes in a row of a DIB: rows are padded to 4 bytes.
size_t DibStride(DWORD width, WORD bits) {
    return ((size_t)width * bits + 31) / 32 * 4;
}

// A top-down DIB section for dc: 32-bit colours, or a 1-bit mask of black (0) and white (1). A spare surface of
// the manager's is taken first; fresh tells whether the surface is new (its memory all zero).
COffscreenMemDC* MakeSurface(CRemoteImageManager* manager, CDC* dc, DWORD width, DWORD height, WORD bits, BOOL& fresh) {
    COffscreenMemDC* surface = manager ? manager->TakeSpareSurface(width, height, bits) : nullptr;
    fresh = !surface;
    if (surface) {
        return surface;
    }
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } format = {};
    format.header.biSize = sizeof format.header;
    format.header.biWidth = (LONG)width;
    format.header.biHeight = -(LONG)height;
    format.header.biPlanes = 1;
    format.header.biBitCount = bits;
    format.header.biCompression = BI_RGB;
    if (bits == MASK_BITS) {
        format.header.biClrUsed = 2;
        format.colours[1] = RGBQUAD{255, 255, 255, 0};
    }
    surface = new COffscreenMemDC(dc, (const BITMAPINFO*)&format);
    if (!surface->IsValid() || !surface->GetBits()) {
        delete surface;
        return nullptr;
    }
    return surface;
}
} // namespace

CRemoteImage::CRemoteImage(CRemoteImageManager* manager) : m_manager(manager) {}

CRemoteImage::~CRemoteImage() {
    Free();
}

void CRemoteImage::Free() {
    DropTileCache();
    auto release = [this](COffscreenMemDC*& surface, WORD bits) {
        if (surface && m_manager) {
            m_manager->KeepSpareSurface(surface, m_width, m_height, bits);
        } else {
            delete surface;
        }
        surface = nullptr;
    };
    release(m_mask, MASK_BITS);
    release(m_colour, COLOUR_BITS);
}

BOOL CRemoteImage::Allocate(CDC* dc, DWORD width, DWORD height, BOOL transparent) {
    Free();
    if (!IsImageSizeAllowed(width, height)) {
        return FALSE;
    }
    m_transparent = transparent;
    m_width = width;
    m_height = height;
    m_cleared = TRUE;
    if (width == 0 || height == 0) {
        return TRUE; // nothing to hold or draw
    }
    BOOL colourFresh = TRUE, maskFresh = TRUE;
    if (transparent) {
        m_mask = MakeSurface(m_manager, dc, width, height, MASK_BITS, maskFresh);
    }
    m_colour = MakeSurface(m_manager, dc, width, height, COLOUR_BITS, colourFresh);
    if (!m_colour || (transparent && !m_mask)) {
        Free();
        return FALSE;
    }
    // A spare surface may still be the source of a batched blit; its bits are about to be written.
    ::GdiFlush();
    // A spare beside a new surface is cleared here, so that the image counts as cleared and a decoder that has
    // no pixels for most of it (1-bit files, sparse run-length codes) leaves the new memory untouched: on first
    // touch it costs a page fault a page, hundreds of milliseconds for the largest images.
    if (m_mask && maskFresh != colourFresh) {
        COffscreenMemDC* spare = maskFresh ? m_colour : m_mask;
        const WORD bits = maskFresh ? COLOUR_BITS : MASK_BITS;
        memset(spare->GetBits(), 0, DibStride(width, bits) * height);
    }
    m_cleared = colourFresh || (m_mask && maskFresh);
    return TRUE;
}

CImageRows CRemoteImage::GetRows() const {
    CImageRows rows;
    rows.width = m_width;
    rows.height = m_height;
    rows.transparent = m_transparent;
    rows.cleared = m_cleared;
    if (m_colour) {
        rows.colour = (BYTE*)m_colour->GetBits();
        rows.colourStride = (ptrdiff_t)DibStride(m_width, COLOUR_BITS);
    }
    if (m_mask) {
        rows.mask = (BYTE*)m_mask->GetBits();
        rows.maskStride = (ptrdiff_t)DibStride(m_width, MASK_BITS);
    }
    return rows;
}

BOOL CRemoteImage::Create(CDC* dc, DWORD type, DWORD width, DWORD height, BOOL materialise) {
    if (type == TYPE_GRADIENT && !materialise) {
        // A reference holds no pixels, so any size is kept; drawing it makes only what can show.
        Free();
        m_width = width;
        m_height = height;
        m_kind = KIND_GRADIENT;
        return TRUE;
    }
    if (type != TYPE_GRADIENT || !Allocate(dc, width, height, FALSE) || !RenderGradient(GetRows())) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteImage::LoadRaw(CDC* dc, const BYTE* pixels, DWORD byteCount, DWORD width, DWORD height, BOOL alpha) {
    // Checked before any surface is made: a short or oversized body costs no GDI objects.
    if (!IsRawBodyComplete(byteCount, width, height, alpha) || !Allocate(dc, width, height, alpha) ||
        !DecodeRawPixels(GetRows(), pixels, byteCount, alpha)) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteImage::LoadBmp(CDC* dc, const BYTE* data, DWORD length, BOOL transparent) {
    DWORD width = 0, height = 0;
    if (!ReadBmpSize(data, length, &width, &height) || !IsBmpComplete(data, length) ||
        !Allocate(dc, width, height, transparent) || !DecodeBmp(data, length)) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteImage::DecodeBmp(const BYTE* data, DWORD length) {
    return ::DecodeBmp(GetRows(), data, length);
}

void CRemoteImage::Draw(CDC* dc, int x, int y) {
    if (m_kind == KIND_GRADIENT) {
        // The one tile at (x, y), made only where it can show.
        RECT box;
        if (dc->GetClipBox(&box) == ERROR) {
            return;
        }
        const RECT area = {(LONG)std::max<int64_t>(x, box.left), (LONG)std::max<int64_t>(y, box.top),
                           (LONG)std::min<int64_t>((int64_t)x + m_width, box.right),
                           (LONG)std::min<int64_t>((int64_t)y + m_height, box.bottom)};
        if (area.left < area.right && area.top < area.bottom) {
            DrawTiled(dc, area, x, y);
        }
        return;
    }
    if (m_kind != KIND_PIXELS || !m_colour) {
        return;
    }
    const int w = (int)m_width, h = (int)m_height;
    if (m_transparent) {
        if (!m_mask) {
            return;
        }
        const CMaskColours colours(dc);
        dc->BitBlt(x, y, w, h, m_mask, 0, 0, SRCAND);
        dc->BitBlt(x, y, w, h, m_colour, 0, 0, SRCPAINT);
    } else {
        dc->BitBlt(x, y, w, h, m_colour, 0, 0, SRCCOPY);
    }
}

void CRemoteImage::DrawStretched(CDC* dc, int x, int y, int width, int height) {
    CRemoteImage* source = this;
    if (source->m_kind == KIND_GRADIENT) {
        source = m_manager->GetGradientImage(dc);
    }
    if (source->m_kind != KIND_PIXELS || !source->m_colour) {
        return;
    }
    dc->SetStretchBltMode(HALFTONE);
    const int w = (int)source->m_width, h = (int)source->m_height;
    if (source->m_transparent) {
        if (!source->m_mask) {
            return;
        }
        const CMaskColours colours(dc);
        dc->StretchBlt(x, y, width, height, source->m_mask, 0, 0, w, h, SRCAND);
        dc->StretchBlt(x, y, width, height, source->m_colour, 0, 0, w, h, SRCPAINT);
    } else {
        dc->StretchBlt(x, y, width, height, source->m_colour, 0, 0, w, h, SRCCOPY);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Tiling

// What a tiling repeats: an image's own surfaces, or the stretched pixels held for a gradient reference.
struct CRemoteImage::TileSource {
    CDC* colour;
    CDC* mask; // NULL when every pixel is opaque
    DWORD width, height;
};

struct CRemoteImage::TileCache {
    // A gradient reference's stretched tile (or the part of it the area showed), the plan it was made for and
    // the gradient it was made from.
    std::unique_ptr<COffscreenMemDC> stretched;
    GradientAxis axisX = {}, axisY = {};
    DWORD generation = 0;

    // What the image's mask hides, once read: an image that hides nothing tiles as an opaque one, one that hides
    // every pixel draws nothing.
    BOOL maskRead = FALSE;
    MaskCoverage mask = MASK_HIDES_SOME;

    // The pattern (a brush of the image repeated sideways) or the block (colours and a monochrome mask of the
    // image repeated both ways) made for plan.
    BOOL made = FALSE;
    TilePlan plan = {};
    CBitmap colourBits, maskBits;
    CBrush brush;

    void DropMade() {
        made = FALSE;
        brush.DeleteObject();
        colourBits.DeleteObject();
        maskBits.DeleteObject();
    }
    uint64_t Pixels() const {
        uint64_t pixels = stretched ? (uint64_t)axisX.heldLength * axisY.heldLength : 0;
        if (made) {
            pixels += (uint64_t)plan.width * plan.height * (plan.method == TilePlan::BLOCKS ? 2 : 1);
        }
        return pixels;
    }
};

namespace {
bool SameStretches(const GradientAxis& a, const GradientAxis& b) {
    if (a.whole != b.whole || a.heldLength != b.heldLength || a.stretches != b.stretches) {
        return false;
    }
    for (int i = 0; i < a.stretches; ++i) {
        const GradientStretch &s = a.stretch[i], &t = b.stretch[i];
        if (s.destStart != t.destStart || s.destLength != t.destLength || s.srcStart != t.srcStart ||
            s.srcLength != t.srcLength) {
            return false;
        }
    }
    return true;
}

// A memory context with a bitmap selected, released in the right order.
class CScratchDC : public CDC {
public:
    CScratchDC(CDC* like, HBITMAP bitmap) {
        if (bitmap && CreateCompatibleDC(like)) {
            m_old = SelectObject(bitmap);
        }
    }
    ~CScratchDC() override {
        if (m_hDC && m_old) {
            SelectObject(m_old);
        }
    }
    BOOL IsValid() const { return m_hDC && m_old; }

private:
    HGDIOBJ m_old = nullptr;
};

// Repeats the image at the top left of dc (width x height) across `across` pixels, then down `down` pixels, by
// doubling.
void Replicate(CDC& dc, DWORD width, DWORD height, DWORD across, DWORD down) {
    TileCopy copies[32];
    int count = ReplicationCopies(width, across, copies);
    for (int i = 0; i < count; ++i) {
        dc.BitBlt((int)copies[i].at, 0, (int)copies[i].length, (int)height, &dc, 0, 0, SRCCOPY);
    }
    count = ReplicationCopies(height, down, copies);
    for (int i = 0; i < count; ++i) {
        dc.BitBlt(0, (int)copies[i].at, (int)across, (int)copies[i].length, &dc, 0, 0, SRCCOPY);
    }
}

} // namespace

CRemoteImage::TileCache& CRemoteImage::Cache() {
    if (!m_tile) {
        m_tile.reset(new TileCache);
    }
    return *m_tile;
}

uint64_t CRemoteImage::GetTileCachePixels() const {
    return m_tile ? m_tile->Pixels() : 0;
}

void CRemoteImage::DropTileCache() {
    m_tile.reset();
    if (m_manager) {
        m_manager->ForgetTileCache(this);
    }
}

void CRemoteImage::DrawTiled(CDC* dc, const RECT& area, int firstX, int firstY) {
    if (area.left >= area.right || area.top >= area.bottom || m_width == 0 || m_height == 0) {
        return;
    }
    RECT visible;
    if (dc->GetClipBox(&visible) == ERROR || visible.left >= visible.right || visible.top >= visible.bottom) {
        visible = area;
    }
    const uint64_t budget =
        std::max((uint64_t)(visible.right - visible.left) * (uint64_t)(visible.bottom - visible.top),
                 (uint64_t)(area.right - area.left) * (uint64_t)(area.bottom - area.top));
    if (m_kind == KIND_GRADIENT) {
        TileGradient(dc, area, firstX, firstY, visible);
    } else if (m_kind == KIND_PIXELS && m_colour && (!m_transparent || m_mask)) {
        TileFrom(dc, TileSource{m_colour, m_transparent ? m_mask : nullptr, m_width, m_height}, area, firstX, firstY,
                 budget);
    } else {
        return;
    }
    if (GetTileCachePixels() > 0) {
        m_manager->KeepTileCache(this, budget);
    }
}

void CRemoteImage::TileGradient(CDC* dc, const RECT& area, int64_t firstX, int64_t firstY, const RECT& visible) {
    CRemoteImage* gradient = m_manager->GetGradientImage(dc);
    if (!gradient->m_colour) {
        return;
    }
    const GradientAxis x = PlanGradientAxis(m_width, gradient->m_width, firstX, area.left, area.right,
                                            (DWORD)(visible.right - visible.left));
    const GradientAxis y = PlanGradientAxis(m_height, gradient->m_height, firstY, area.top, area.bottom,
                                            (DWORD)(visible.bottom - visible.top));
    if (x.stretches == 0 || y.stretches == 0) {
        return;
    }
    TileCache& cache = Cache();
    if (!cache.stretched || cache.generation != m_manager->GetGradientGeneration() || !SameStretches(cache.axisX, x) ||
        !SameStretches(cache.axisY, y)) {
        cache.DropMade();
        const CRect rect(0, 0, (int)x.heldLength, (int)y.heldLength);
        cache.stretched.reset(new COffscreenMemDC(dc, &rect));
        cache.axisX = x;
        cache.axisY = y;
        cache.generation = m_manager->GetGradientGeneration();
        if (!cache.stretched->IsValid()) {
            cache.stretched.reset();
            return;
        }
        cache.stretched->SetStretchBltMode(HALFTONE);
        for (int i = 0; i < x.stretches; ++i) {
            for (int j = 0; j < y.stretches; ++j) {
                const GradientStretch &sx = x.stretch[i], &sy = y.stretch[j];
                cache.stretched->StretchBlt((int)sx.destStart, (int)sy.destStart, (int)sx.destLength,
                                            (int)sy.destLength, gradient->m_colour, sx.srcStart, sy.srcStart,
                                            sx.srcLength, sy.srcLength, SRCCOPY);
            }
        }
    }
    // Held whole, the stretched tile repeats from the first tile; held as the area's span, it is laid once.
    RECT held = area;
    if (!x.whole) {
        held.right = (LONG)std::min<int64_t>(area.right, x.heldStart + x.heldLength);
    }
    if (!y.whole) {
        held.bottom = (LONG)std::min<int64_t>(area.bottom, y.heldStart + y.heldLength);
    }
    const uint64_t budget = (uint64_t)(visible.right - visible.left) * (uint64_t)(visible.bottom - visible.top);
    TileFrom(dc, TileSource{cache.stretched.get(), nullptr, x.heldLength, y.heldLength}, held, x.heldStart, y.heldStart,
             budget);
}

BOOL CRemoteImage::MakeTiles(CDC* dc, const TileSource& source, const TilePlan& plan, TileCache& cache) {
    cache.plan = plan;
    cache.made = TRUE;
    const int width = (int)plan.width, height = (int)plan.height;
    if (!cache.colourBits.CreateCompatibleBitmap(dc, width, height)) {
        return FALSE;
    }
    {
        CScratchDC colour(dc, (HBITMAP)cache.colourBits.m_hObject);
        if (!colour.IsValid()) {
            return FALSE;
        }
        colour.BitBlt(0, 0, (int)source.width, (int)source.height, source.colour, 0, 0, SRCCOPY);
        Replicate(colour, source.width, source.height, plan.width, plan.height);
    }
    if (plan.method == TilePlan::PATTERN) {
        return cache.brush.Attach(::CreatePatternBrush((HBITMAP)cache.colourBits.m_hObject));
    }
    if (!cache.maskBits.CreateBitmap(width, height, 1, 1, nullptr)) {
        return FALSE;
    }
    CScratchDC mask(dc, (HBITMAP)cache.maskBits.m_hObject);
    if (!mask.IsValid()) {
        return FALSE;
    }
    // Colours turn monochrome by the source's background colour: white is 1 (transparent), all else 0.
    const COLORREF background = source.mask->SetBkColor(WHITE);
    mask.BitBlt(0, 0, (int)source.width, (int)source.height, source.mask, 0, 0, SRCCOPY);
    source.mask->SetBkColor(background);
    Replicate(mask, source.width, source.height, plan.width, plan.height);
    return TRUE;
}

void CRemoteImage::TileFrom(CDC* dc, const TileSource& source, const RECT& area, int64_t firstX, int64_t firstY,
                            uint64_t budget) {
    TileCache& cache = Cache();
    CDC* mask = source.mask;
    if (mask) {
        if (!cache.maskRead) {
            // A source with a mask is this image's own: its bits are read where the decoder wrote them.
            cache.mask = ReadMaskCoverage(GetRows());
            cache.maskRead = TRUE;
        }
        if (cache.mask == MASK_HIDES_ALL) {
            return;
        }
        if (cache.mask == MASK_HIDES_NONE) {
            mask = nullptr; // AND with black, then OR the colours: a copy
        }
    }
    const TilePlan plan = PlanTiling(source.width, source.height, mask != nullptr, budget);
    const CMaskColours colours(dc);
    if (plan.method == TilePlan::TILE_BY_TILE) {
        // Few tiles, each large: one transfer (two with a mask) per tile, cut to the area.
        ForEachTilePart(area, firstX, firstY, source.width, source.height, [&](const RECT& d, int sx, int sy) {
            const int w = d.right - d.left, h = d.bottom - d.top;
            if (mask) {
                dc->BitBlt(d.left, d.top, w, h, mask, sx, sy, SRCAND);
                dc->BitBlt(d.left, d.top, w, h, source.colour, sx, sy, SRCPAINT);
            } else {
                dc->BitBlt(d.left, d.top, w, h, source.colour, sx, sy, SRCCOPY);
            }
        });
        return;
    }
    if (!cache.made || cache.plan.method != plan.method || cache.plan.width != plan.width ||
        cache.plan.height != plan.height) {
        cache.DropMade();
        if (!MakeTiles(dc, source, plan, cache)) {
            cache.DropMade(); // out of GDI objects: nothing is drawn
            return;
        }
    }
    if (plan.method == TilePlan::BLOCKS) {
        CScratchDC colour(dc, (HBITMAP)cache.colourBits.m_hObject), blockMask(dc, (HBITMAP)cache.maskBits.m_hObject);
        if (!colour.IsValid() || !blockMask.IsValid()) {
            return;
        }
        ForEachTilePart(area, firstX, firstY, plan.width, plan.height, [&](const RECT& d, int sx, int sy) {
            const int w = d.right - d.left, h = d.bottom - d.top;
            dc->BitBlt(d.left, d.top, w, h, &blockMask, sx, sy, SRCAND);
            dc->BitBlt(d.left, d.top, w, h, &colour, sx, sy, SRCPAINT);
        });
        return;
    }
    // The brush origin is in device units: the pattern's left edge lies on a tile start.
    POINT origin = {(LONG)firstX, (LONG)firstY};
    ::LPtoDP(dc->m_hDC, &origin, 1);
    const CPoint oldOrigin =
        dc->SetBrushOrg((int)PositiveModulo(origin.x, plan.width), (int)PositiveModulo(origin.y, plan.height));
    const HGDIOBJ oldBrush = dc->SelectObject(cache.brush.m_hObject);
    dc->PatBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, PATCOPY);
    dc->SelectObject(oldBrush);
    dc->SetBrushOrg(oldOrigin.x, oldOrigin.y);
}
