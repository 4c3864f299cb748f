#include "display/win32/RemoteImage.h"

#include "display/TileGeometry.h"

#include <algorithm>
#include <cstring>

namespace {
const WORD COLOUR_BITS = 32, MASK_BITS = 1;
// Bytes in a row of a DIB: rows are padded to 4 bytes.
size_t DibStride(DWORD width, WORD bits) {
    return ((size_t)width * bits + 31) / 32 * 4;
}

// A top-down DIB section for dc: 32-bit colours, or a 1-bit mask of black (0) and white (1). A spare surface of
// the manager's is taken first; fresh tells whether the surface is new (its memory all zero).
COffscreenMemDC* MakeSurface(IRemoteImageOwner* manager, CDC* dc, DWORD width, DWORD height, WORD bits, BOOL& fresh) {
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

CRemoteImage::CRemoteImage(IRemoteImageOwner* manager) : m_manager(manager) {
    Restamp();
}

void CRemoteImage::Restamp() {
    static DWORD stamps = 0;
    m_stamp = ++stamps;
    m_coverageRead = FALSE;
}

CRemoteImage::~CRemoteImage() {
    Free();
}

void CRemoteImage::Free() {
    Restamp();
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
    Restamp();
    return TRUE;
}

CImageRows CRemoteImage::Rows() const {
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

CImageRows CRemoteImage::WriteRows() {
    Restamp();
    return Rows();
}

const DWORD* CRemoteImage::GetColourRow(DWORD y) const {
    return m_colour && y < m_height ? Rows().ColourRow(y) : nullptr;
}

BOOL CRemoteImage::Create(CDC* dc, DWORD type, DWORD width, DWORD height, BOOL materialise) {
    if (type == TYPE_GRADIENT && !materialise) {
        // A reference holds no pixels, so any size is kept; drawing it makes only what can show.
        Free();
        m_width = width;
        m_height = height;
        m_kind = KIND_GRADIENT;
        Restamp();
        return TRUE;
    }
    if (type != TYPE_GRADIENT || !Allocate(dc, width, height, FALSE) || !RenderGradient(WriteRows())) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteImage::LoadRaw(CDC* dc, const BYTE* pixels, DWORD byteCount, DWORD width, DWORD height, BOOL alpha) {
    // Checked before any surface is made: a short or oversized body costs no GDI objects.
    if (!IsRawBodyComplete(byteCount, width, height, alpha) || !Allocate(dc, width, height, alpha) ||
        !DecodeRawPixels(WriteRows(), pixels, byteCount, alpha)) {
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
    return ::DecodeBmp(WriteRows(), data, length);
}

void CRemoteImage::Draw(CDC* dc, int x, int y) {
    if (m_kind == KIND_GRADIENT) {
        // The one tile at (x, y), made only where it can show.
        CRemoteImage* gradient = m_manager ? m_manager->GetGradientImage(dc) : nullptr;
        RECT box;
        if (!gradient || !gradient->m_colour || dc->GetClipBox(&box) == ERROR) {
            return;
        }
        const int64_t left = std::max<int64_t>(x, box.left), top = std::max<int64_t>(y, box.top);
        const int64_t right = std::min<int64_t>((int64_t)x + m_width, box.right);
        const int64_t bottom = std::min<int64_t>((int64_t)y + m_height, box.bottom);
        const GradientAxis ax = PlanGradientAxis(m_width, gradient->m_width, x, left, right,
                                                 (DWORD)std::max<LONG>(0, box.right - box.left));
        const GradientAxis ay = PlanGradientAxis(m_height, gradient->m_height, y, top, bottom,
                                                 (DWORD)std::max<LONG>(0, box.bottom - box.top));
        if (ax.stretches == 0 || ay.stretches == 0) {
            return;
        }
        const std::unique_ptr<COffscreenMemDC> tile = StretchGradientTile(dc, *gradient, ax, ay);
        if (tile) {
            // Held whole, the tile starts at (x, y); held as the visible span, at the span's start.
            dc->BitBlt((int)ax.heldStart, (int)ay.heldStart, (int)ax.heldLength, (int)ay.heldLength, tile.get(), 0, 0,
                       SRCCOPY);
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
        source = m_manager ? m_manager->GetGradientImage(dc) : nullptr;
    }
    if (!source || source->m_kind != KIND_PIXELS || !source->m_colour) {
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

MaskCoverage CRemoteImage::GetMaskCoverage() {
    if (!m_coverageRead) {
        // Read where the decoder wrote the mask; what a load writes is never changed afterwards.
        m_coverage = m_transparent && m_mask ? ReadMaskCoverage(Rows()) : MASK_HIDES_NONE;
        m_coverageRead = TRUE;
    }
    return m_coverage;
}

std::unique_ptr<COffscreenMemDC> StretchGradientTile(CDC* dc, CRemoteImage& gradient, const GradientAxis& x,
                                                     const GradientAxis& y) {
    if (!gradient.GetColour() || x.heldLength == 0 || y.heldLength == 0) {
        return nullptr;
    }
    const CRect rect(0, 0, (int)x.heldLength, (int)y.heldLength);
    std::unique_ptr<COffscreenMemDC> tile(new COffscreenMemDC(dc, &rect));
    if (!tile->IsValid()) {
        return nullptr;
    }
    tile->SetStretchBltMode(HALFTONE);
    for (int i = 0; i < x.stretches; ++i) {
        for (int j = 0; j < y.stretches; ++j) {
            const GradientStretch &sx = x.stretch[i], &sy = y.stretch[j];
            tile->StretchBlt((int)sx.destStart, (int)sy.destStart, (int)sx.destLength, (int)sy.destLength,
                             gradient.GetColour(), sx.srcStart, sy.srcStart, sx.srcLength, sy.srcLength, SRCCOPY);
        }
    }
    return tile;
}
