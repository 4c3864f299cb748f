// CRemoteImageManager: the desk's images and fonts by id, owned, and the one gradient image that gradient
// references draw from. Emptied on every connect and disconnect.
#pragma once

#include "display/ImagePixels.h"
#include "framework/win32/Afx.h"

#include <cstdint>
#include <utility>
#include <vector>

class CRemoteImage;
class CRemoteFont;

class CRemoteImageManager {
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
    CRemoteImage* GetGradientImage(CDC* dc);
    // Counts the gradients made: what was stretched from an older one is stale.
    DWORD GetGradientGeneration() const { return m_gradientGeneration; }

    // The image has just tiled with what it holds for tiling: it becomes the most recently used, and the least
    // recently used images let go of theirs until all of them together hold at most budget pixels (the visible
    // area) and at most TILE_CACHE_MAX_IMAGES images hold any (each holds a few GDI objects, of which a process
    // has ten thousand on Windows), whatever sizes and how many images the desk sends.
    void KeepTileCache(CRemoteImage* image, uint64_t budget);
    static constexpr size_t TILE_CACHE_MAX_IMAGES = 128;
    // The image let go of what it held (or is being deleted).
    void ForgetTileCache(CRemoteImage* image);

    // The buffer loads decode into before they copy rows into their surfaces; kept between loads (until
    // DeleteAll), since touching fresh memory costs more than decoding.
    CImagePixels& GetDecodeBuffer() { return m_decodeBuffer; }

    static const DWORD GRADIENT_WIDTH = 1024, GRADIENT_HEIGHT = 768;

private:
    CMapPtrToPtr m_images{10};
    CMapPtrToPtr m_fonts{10};
    CRemoteImage* m_gradient = nullptr;
    DWORD m_gradientGeneration = 0;
    CImagePixels m_decodeBuffer;
    // Images holding tile caches, least recently used first, with the pixels each held when last kept.
    std::vector<std::pair<CRemoteImage*, uint64_t>> m_tileCaches;
};
