// CRemoteImage: an image the desk uploaded (raw pixels, a BMP file) or a reference to the generated gradient,
// held as memory surfaces made for the display (DIB sections the decoders write into) so that drawing it is one
// or two block transfers.
#pragma once

#include "display/ImagePixels.h"
#include "display/win32/OffscreenMemDC.h"

#include <cstdint>
#include <memory>

class CRemoteImage;
struct GradientAxis;

// What an image needs of the manager that owns it: the shared gradient that references draw from, and surfaces
// of deleted images to reuse. The manager implements it, so that the image knows nothing else of the manager.
class IRemoteImageOwner {
public:
    // The 1024 by 768 gradient, made with dc on first use.
    virtual CRemoteImage* GetGradientImage(CDC* dc) = 0;
    // A kept surface of exactly this size and depth (holding the pixels of the image it came from), or NULL.
    virtual COffscreenMemDC* TakeSpareSurface(DWORD width, DWORD height, WORD bits) = 0;
    // Takes the surface of an image that lets go of it: kept for a later image, or deleted.
    virtual void KeepSpareSurface(COffscreenMemDC* surface, DWORD width, DWORD height, WORD bits) = 0;

protected:
    ~IRemoteImageOwner() = default;
};

// Blits of a monochrome source take the destination's text colour for 0 and its background colour for 1: a
// mask must come out black where opaque and white where transparent, whatever colours the text commands left.
// Sets them for the object's life.
class CMaskColours {
public:
    explicit CMaskColours(CDC* dc)
        : m_dc(dc), m_text(dc->SetTextColor(RGB(0, 0, 0))), m_background(dc->SetBkColor(RGB(255, 255, 255))) {}
    ~CMaskColours() {
        m_dc->SetTextColor(m_text);
        m_dc->SetBkColor(m_background);
    }
    CMaskColours(const CMaskColours&) = delete;
    CMaskColours& operator=(const CMaskColours&) = delete;

private:
    CDC* m_dc;
    COLORREF m_text, m_background;
};

class CRemoteImage {
public:
    enum : DWORD {
        KIND_PIXELS = 0,   // the image has its own surfaces
        KIND_GRADIENT = 1, // drawn from the manager's gradient image
    };
    enum : DWORD { TYPE_GRADIENT = 1 };

    explicit CRemoteImage(IRemoteImageOwner* manager);
    virtual ~CRemoteImage();
    CRemoteImage(const CRemoteImage&) = delete;
    CRemoteImage& operator=(const CRemoteImage&) = delete;

    // Frees, then makes the surfaces for dc: DIB sections that the decoders write straight into, 32-bit
    // colours and, when transparent, a 1-bit mask. Its colour table (black, white) makes blits of the mask
    // independent of the destination's text and background colours, which a monochrome bitmap without one would
    // take. A size over the cap fails; an image without pixels (a side of 0) gets no surfaces.
    BOOL Allocate(CDC* dc, DWORD width, DWORD height, BOOL transparent);
    // Gives the surfaces to the manager to keep as spares, or deletes them.
    void Free();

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

    // What the mask hides, read from its bits once after a load: an image without a mask hides nothing.
    MaskCoverage GetMaskCoverage();
    // Changes with every change of the pixels, the surfaces, the size or the kind; no two images share a stamp,
    // so what was made from an image is known to be stale by it. Only this class's own methods change those, and
    // each moves the stamp on.
    DWORD GetStamp() const { return m_stamp; }

    DWORD GetWidth() const { return m_width; }
    DWORD GetHeight() const { return m_height; }
    DWORD GetKind() const { return m_kind; }
    BOOL IsTransparent() const { return m_transparent; }
    // The surfaces to draw from, NULL when there are none: never to be drawn into.
    COffscreenMemDC* GetColour() const { return m_colour; }
    COffscreenMemDC* GetMask() const { return m_mask; }
    // The colour rows to read, top row first, 32 bits a pixel; NULL without pixels.
    const DWORD* GetColourRow(DWORD y) const;

    DWORD m_id = 0;
    IRemoteImageOwner* m_manager;

private:
    void Restamp();
    // The surfaces' pixels as rows: top row first, cleared while the surfaces are new. Rows to write are taken
    // with WriteRows, which moves the stamp on.
    CImageRows Rows() const;
    CImageRows WriteRows();

    BOOL m_transparent = FALSE;
    COffscreenMemDC* m_colour = nullptr; // 32 bits a pixel; black where transparent
    COffscreenMemDC* m_mask = nullptr;   // 1 bit a pixel: white where transparent, black where opaque
    DWORD m_width = 0, m_height = 0;
    DWORD m_kind = KIND_PIXELS;

    BOOL m_cleared = FALSE; // the surfaces' memory is all zero (new, or cleared by Allocate)
    BOOL m_coverageRead = FALSE;
    MaskCoverage m_coverage = MASK_HIDES_NONE;
    DWORD m_stamp = 0;
};

// The part of a tile of a gradient reference that the axes' stretches cover, stretched from the gradient with
// halftone stretching into a new surface for dc of the axes' held lengths. NULL when it cannot be made.
std::unique_ptr<COffscreenMemDC> StretchGradientTile(CDC* dc, CRemoteImage& gradient, const GradientAxis& x,
                                                     const GradientAxis& y);
