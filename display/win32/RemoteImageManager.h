// CRemoteImageManager: the desk's images and fonts by id, owned, and the one gradient image that gradient
// references draw from. Emptied on every connect and disconnect.
#pragma once

#include "display/ImagePixels.h"
#include "framework/win32/Afx.h"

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

    // The buffer loads decode into before they copy rows into their surfaces; kept between loads (until
    // DeleteAll), since touching fresh memory costs more than decoding.
    CImagePixels& GetDecodeBuffer() { return m_decodeBuffer; }

    static const DWORD GRADIENT_WIDTH = 1024, GRADIENT_HEIGHT = 768;

private:
    CMapPtrToPtr m_images{10};
    CMapPtrToPtr m_fonts{10};
    CRemoteImage* m_gradient = nullptr;
    CImagePixels m_decodeBuffer;
};
