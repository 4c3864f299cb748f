// CRemoteImage: an image the desk uploaded (raw pixels, a BMP file) or a reference to the generated gradient,
// held as memory surfaces made for the display (DIB sections the decoders write into) so that drawing it is one
// or two block transfers.
#pragma once

#include "display/ImagePixels.h"
#include "display/win32/OffscreenMemDC.h"

class CRemoteImageManager;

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

    // Unscaled at (x, y): transparent images AND their mask, then OR their colours.
    void Draw(CDC* dc, int x, int y);
    // The whole image stretched into (x, y, width, height) with halftone stretching.
    void DrawStretched(CDC* dc, int x, int y, int width, int height);

    DWORD m_id = 0;
    BOOL m_transparent = FALSE;
    COffscreenMemDC* m_colour = nullptr; // 32 bits a pixel; black where transparent
    COffscreenMemDC* m_mask = nullptr;   // 1 bit a pixel: white where transparent, black where opaque
    DWORD m_width = 0, m_height = 0;
    CRemoteImageManager* m_manager;
    DWORD m_kind = KIND_PIXELS;

private:
    BOOL m_cleared = FALSE; // the surfaces' memory is all zero (new, or cleared by Allocate)
};
