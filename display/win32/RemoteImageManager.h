// CRemoteImageManager: the desk's images and fonts by id, owned, and the one gradient image that gradient
// references draw from. Emptied on every connect and disconnect.
#pragma once

#include "display/win32/ImageTiler.h"
#include "display/win32/RemoteImage.h"
#include "framework/win32/Afx.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRemoteFont;

class CRemoteImageManager : public IRemoteImageOwner {
public:
    CRemoteImageManager();
    virtual ~CRemoteImageManager();
    CRemoteImageManager(const CRemoteImageManager&) = delete;
    CRemoteImageManager& operator=(const CRemoteImageManager&) = delete;

    // Map the object under its id; an object already there is overwritten, not deleted (remove it first).
    void AddImage(CRemoteImage* image);
    void AddFont(CRemoteFont* font);
    CRemoteImage* FindImage(DWORD id) const;
    CRemoteFont* FindFont(DWORD id) const;
    // Delete the object with the id, if any.
    void RemoveImage(DWORD id);
    void RemoveFont(DWORD id);
    void DeleteAll();
    // The 1024 by 768 gradient, made with dc on first use.
    CRemoteImage* GetGradientImage(CDC* dc) override;
    BOOL HasGradientImage() const { return m_gradient != nullptr; }

    // TILEIMAGE: the image repeated unscaled over area (see CImageTiler). What is made for it is the manager's,
    // kept until the image goes or the tiler's bounds let it go.
    void TileImage(CDC* dc, CRemoteImage* image, const RECT& area, int firstX, int firstY);
    const CImageTiler& GetTiler() const { return m_tiler; }

    // Surfaces of deleted images, kept (within SPARE_SURFACE_BYTES and SPARE_SURFACES, the oldest going first)
    // for the next image of the same size and depth, also across DeleteAll: a desk uploads its images again on
    // every link. A new DIB section's memory comes fresh from the system and costs a page fault a page on first
    // touch, more than decoding into it (under Wine on the benchmark machine about 20 us a page, 15 ms for 1024 x
    // 768 colours), while Wine reuses the heap memory of its own bitmaps. A taken surface holds the pixels of the
    // image it came from.
    COffscreenMemDC* TakeSpareSurface(DWORD width, DWORD height, WORD bits) override;
    void KeepSpareSurface(COffscreenMemDC* surface, DWORD width, DWORD height, WORD bits) override;
    void DeleteSpareSurfaces();
    size_t GetSpareSurfaceCount() const { return m_spares.size(); }
    size_t GetSpareSurfaceBytes() const { return m_spareBytes; }

    static const DWORD GRADIENT_WIDTH = 1024, GRADIENT_HEIGHT = 768;
    static constexpr size_t SPARE_SURFACE_BYTES = 8 << 20, SPARE_SURFACES = 8;

private:
    CMapPtrToPtr m_images{10};
    CMapPtrToPtr m_fonts{10};
    CRemoteImage* m_gradient = nullptr;
    struct SpareSurface {
        COffscreenMemDC* surface;
        DWORD width, height;
        WORD bits;
        size_t bytes;
    };
    std::vector<SpareSurface> m_spares; // the oldest first
    size_t m_spareBytes = 0;
    CImageTiler m_tiler;
};
