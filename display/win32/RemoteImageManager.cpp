/*
 * Keeps the desk's images and fonts in two pointer maps keyed by their numeric id, and owns and
 * deletes every object in them. It also holds one gradient image, made lazily and kept outside the
 * maps, and a small pool of surfaces kept for reuse. Removing an image first has the tiler forget
 * it, and DeleteAll empties the tiler before any image goes. DeleteAll leaves the spare pool
 * untouched; only the destructor or DeleteSpareSurfaces frees it.
 */
#include "display/win32/RemoteImageManager.h"

#include "display/win32/OffscreenMemDC.h"
#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"

namespace {
// The DWORD id is widened to a pointer-sized value and used only as a map key, compared by value
// and never dereferenced.
void* Key(DWORD id) {
    return (void*)(UINT_PTR)id;
}
} // namespace

CRemoteImageManager::CRemoteImageManager() = default;

CRemoteImageManager::~CRemoteImageManager() {
    DeleteAll();
    // DeleteAll alone keeps the spare pool, so the destructor frees it as a separate step.
    DeleteSpareSurfaces();
}

void CRemoteImageManager::AddImage(CRemoteImage* image) {
    m_images.SetAt(Key(image->m_id), image);
}

void CRemoteImageManager::AddFont(CRemoteFont* font) {
    m_fonts.SetAt(Key(font->m_id), font);
}

CRemoteImage* CRemoteImageManager::FindImage(DWORD id) const {
    void* image = nullptr;
    return m_images.Lookup(Key(id), image) ? (CRemoteImage*)image : nullptr;
}

CRemoteFont* CRemoteImageManager::FindFont(DWORD id) const {
    void* font = nullptr;
    return m_fonts.Lookup(Key(id), font) ? (CRemoteFont*)font : nullptr;
}

void CRemoteImageManager::RemoveImage(DWORD id) {
    CRemoteImage* image = FindImage(id);
    if (image) {
        m_images.RemoveKey(Key(id));
        // The tiler forgets the image before it is deleted, so the tiler keeps no pointer to freed
        // memory.
        m_tiler.Forget(image);
        delete image;
    }
}

void CRemoteImageManager::RemoveFont(DWORD id) {
    CRemoteFont* font = FindFont(id);
    if (font) {
        m_fonts.RemoveKey(Key(id));
        delete font;
    }
}

void CRemoteImageManager::DeleteAll() {
    // The tiler is emptied first for the same reason as in RemoveImage: it must hold no image that
    // is about to be deleted.
    m_tiler.ForgetAll(); // every image goes
    void *key, *value;
    for (POSITION pos = m_images.GetStartPosition(); pos;) {
        m_images.GetNextAssoc(pos, key, value);
        delete (CRemoteImage*)value;
    }
    m_images.RemoveAll();
    // The gradient is not in m_images, so it is deleted here; resetting it to null lets
    // GetGradientImage make a new one with the next dc.
    delete m_gradient;
    m_gradient = nullptr;
    for (POSITION pos = m_fonts.GetStartPosition(); pos;) {
        m_fonts.GetNextAssoc(pos, key, value);
        delete (CRemoteFont*)value;
    }
    m_fonts.RemoveAll();
}

CRemoteImage* CRemoteImageManager::GetGradientImage(CDC* dc) {
    if (!m_gradient) {
        m_gradient = new CRemoteImage(this);
        // A gradient that could not be made has no surfaces and draws nothing.
        m_gradient->Create(dc, CRemoteImage::TYPE_GRADIENT, GRADIENT_WIDTH, GRADIENT_HEIGHT, TRUE);
    }
    return m_gradient;
}

COffscreenMemDC* CRemoteImageManager::TakeSpareSurface(DWORD width, DWORD height, WORD bits) {
    // The search runs from the newest entry backward, so the most recently kept match is taken;
    // erase keeps the remaining entries oldest first.
    for (size_t i = m_spares.size(); i-- > 0;) {
        const SpareSurface spare = m_spares[i];
        if (spare.width == width && spare.height == height && spare.bits == bits) {
            m_spares.erase(m_spares.begin() + (ptrdiff_t)i);
            m_spareBytes -= spare.bytes;
            return spare.surface;
        }
    }
    return nullptr;
}

void CRemoteImageManager::KeepSpareSurface(COffscreenMemDC* surface, DWORD width, DWORD height, WORD bits) {
    // Each row is rounded up to a 4-byte boundary, as DIB rows are. For example, 1024 wide at 24
    // bits gives (24576 + 31) / 32 * 4 = 3072 bytes a row, times 768 rows = 2,359,296 bytes.
    const size_t bytes = ((size_t)width * bits + 31) / 32 * 4 * height;
    // A surface larger than the whole byte budget (8 << 20 = 8,388,608) is deleted at once rather
    // than kept.
    if (bytes > SPARE_SURFACE_BYTES) {
        delete surface;
        return;
    }
    m_spares.push_back(SpareSurface{surface, width, height, bits, bytes});
    m_spareBytes += bytes;
    // The oldest entries are evicted until both limits hold. The new entry is never evicted,
    // because it alone fits both limits.
    while (m_spareBytes > SPARE_SURFACE_BYTES || m_spares.size() > SPARE_SURFACES) {
        m_spareBytes -= m_spares.front().bytes;
        delete m_spares.front().surface;
        m_spares.erase(m_spares.begin());
    }
}

void CRemoteImageManager::DeleteSpareSurfaces() {
    for (const SpareSurface& spare : m_spares) {
        delete spare.surface;
    }
    m_spares.clear();
    m_spareBytes = 0;
}

void CRemoteImageManager::TileImage(CDC* dc, CRemoteImage* image, const RECT& area, int firstX, int firstY) {
    if (image) {
        // A null image draws nothing. A gradient reference draws from the shared gradient, which
        // is made with this dc on first use; any other image passes null.
        m_tiler.Tile(dc, *image, image->GetKind() == CRemoteImage::KIND_GRADIENT ? GetGradientImage(dc) : nullptr, area,
                     firstX, firstY);
    }
}
