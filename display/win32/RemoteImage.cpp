#include "display/win32/RemoteImage.h"

#include "display/win32/RemoteImageManager.h"

namespace {
// A 32-bit top-down DIB of the colours, or a 1-bit one of the mask with black (0) and white (1).
struct DibHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
};

DibHeader MakeHeader(DWORD width, DWORD height, WORD bits) {
    DibHeader dib = {};
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = (LONG)width;
    dib.header.biHeight = -(LONG)height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = bits;
    dib.header.biCompression = BI_RGB;
    if (bits == 1) {
        dib.header.biClrUsed = 2;
        dib.colours[1] = RGBQUAD{255, 255, 255, 0};
    }
    return dib;
}

BOOL CopyRows(COffscreenMemDC* surface, const DibHeader& dib, const void* bits, DWORD width, DWORD height) {
    return ::SetDIBitsToDevice(surface->m_hDC, 0, 0, width, height, 0, 0, 0, height, bits, (const BITMAPINFO*)&dib,
                               DIB_RGB_COLORS) == (int)height;
}
} // namespace

CRemoteImage::CRemoteImage(CRemoteImageManager* manager) : m_manager(manager) {}

CRemoteImage::~CRemoteImage() {
    Free();
}

void CRemoteImage::Free() {
    delete m_mask;
    m_mask = nullptr;
    delete m_colour;
    m_colour = nullptr;
}

BOOL CRemoteImage::Allocate(CDC* dc, DWORD width, DWORD height, BOOL transparent) {
    Free();
    if (!IsImageSizeAllowed(width, height)) {
        return FALSE;
    }
    m_transparent = transparent;
    m_width = width;
    m_height = height;
    if (width == 0 || height == 0) {
        return TRUE; // nothing to hold or draw
    }
    CRect rect(0, 0, (int)width, (int)height);
    if (transparent) {
        m_mask = new COffscreenMemDC(dc, &rect);
    }
    m_colour = new COffscreenMemDC(dc, &rect);
    if (!m_colour->IsValid() || (m_mask && !m_mask->IsValid())) {
        Free();
        return FALSE;
    }
    // Not filled here: every load uploads a whole decoded image, which starts black and opaque where the load
    // writes nothing.
    return TRUE;
}

BOOL CRemoteImage::Upload(const CImagePixels& pixels) {
    if (pixels.GetWidth() != m_width || pixels.GetHeight() != m_height || pixels.IsTransparent() != m_transparent) {
        return FALSE;
    }
    if (!m_colour) {
        return m_width == 0 || m_height == 0;
    }
    if (!CopyRows(m_colour, MakeHeader(m_width, m_height, 32), pixels.GetColourBits(), m_width, m_height)) {
        return FALSE;
    }
    return !m_mask || CopyRows(m_mask, MakeHeader(m_width, m_height, 1), pixels.GetMaskBits(), m_width, m_height);
}

BOOL CRemoteImage::Create(CDC* dc, DWORD type, DWORD width, DWORD height, BOOL materialise) {
    if (type == TYPE_GRADIENT && !materialise) {
        Free();
        if (!IsImageSizeAllowed(width, height)) {
            return FALSE;
        }
        m_width = width;
        m_height = height;
        m_kind = KIND_GRADIENT;
        return TRUE;
    }
    CImagePixels& pixels = m_manager->GetDecodeBuffer();
    if (type != TYPE_GRADIENT || !Allocate(dc, width, height, FALSE) || !RenderGradient(pixels, width, height) ||
        !Upload(pixels)) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteImage::LoadRaw(CDC* dc, const BYTE* pixels, DWORD byteCount, DWORD width, DWORD height, BOOL alpha) {
    // Decoded before any surface is made: a short or oversized body costs no GDI objects.
    CImagePixels& decoded = m_manager->GetDecodeBuffer();
    if (!DecodeRawPixels(decoded, pixels, byteCount, width, height, alpha) || !Allocate(dc, width, height, alpha) ||
        !Upload(decoded)) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteImage::LoadBmp(CDC* dc, const BYTE* data, DWORD length, BOOL transparent) {
    DWORD width = 0, height = 0;
    if (!ReadBmpSize(data, length, &width, &height) || !Allocate(dc, width, height, transparent) ||
        !DecodeBmp(data, length)) {
        Free();
        return FALSE;
    }
    return TRUE;
}

BOOL CRemoteImage::DecodeBmp(const BYTE* data, DWORD length) {
    CImagePixels& decoded = m_manager->GetDecodeBuffer();
    return decoded.Allocate(m_width, m_height, m_transparent) && ::DecodeBmp(decoded, data, length) && Upload(decoded);
}

void CRemoteImage::Draw(CDC* dc, int x, int y) {
    if (m_kind == KIND_GRADIENT) {
        m_manager->GetGradientImage(dc)->DrawStretched(dc, x, y, (int)m_width, (int)m_height);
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
        dc->StretchBlt(x, y, width, height, source->m_mask, 0, 0, w, h, SRCAND);
        dc->StretchBlt(x, y, width, height, source->m_colour, 0, 0, w, h, SRCPAINT);
    } else {
        dc->StretchBlt(x, y, width, height, source->m_colour, 0, 0, w, h, SRCCOPY);
    }
}
