#include "display/win32/ImageTiler.h"

#include "display/win32/RemoteImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// A memory context with a bitmap of its own selected, kept so that blits from it need no set-up: under Wine,
// selecting a colour bitmap into a context costs about a tenth of a millisecond, a hundred small blits.
class CHeldDC : public CDC {
public:
    BOOL Make(CDC* like, BOOL mono, int width, int height) {
        if (!CreateCompatibleDC(like)) {
            return FALSE;
        }
        const BOOL made = mono ? m_bitmap.CreateBitmap(width, height, 1, 1, nullptr)
                               : m_bitmap.CreateCompatibleBitmap(like, width, height);
        if (made) {
            m_old = SelectObject(m_bitmap.m_hObject);
        }
        return m_old != nullptr;
    }
    ~CHeldDC() override {
        if (m_hDC && m_old) {
            SelectObject(m_old);
        }
        // The bitmap member goes before the base deletes the context.
    }

private:
    CBitmap m_bitmap;
    HGDIOBJ m_old = nullptr;
};

// Whether two plans of an axis hold the same pixels: a whole tile's do not depend on where the tiles start.
bool SameStretches(const GradientAxis& a, const GradientAxis& b) {
    if (a.whole != b.whole || (!a.whole && a.heldStart != b.heldStart) || a.heldLength != b.heldLength ||
        a.stretches != b.stretches) {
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

bool SamePlan(const TilePlan& a, const TilePlan& b) {
    return a.method == b.method && a.width == b.width && a.height == b.height;
}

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

// The image (colours and mask) at the top left of a block's two contexts, repeated to width x height.
void FillBlock(CDC& colour, CDC& mask, CDC* imageColour, CDC* imageMask, DWORD imageWidth, DWORD imageHeight,
               DWORD width, DWORD height) {
    colour.BitBlt(0, 0, (int)imageWidth, (int)imageHeight, imageColour, 0, 0, SRCCOPY);
    Replicate(colour, imageWidth, imageHeight, width, height);
    // Colours turn monochrome by the source's background colour: white is 1 (transparent), all else 0.
    const COLORREF background = imageMask->SetBkColor(RGB(255, 255, 255));
    mask.BitBlt(0, 0, (int)imageWidth, (int)imageHeight, imageMask, 0, 0, SRCCOPY);
    imageMask->SetBkColor(background);
    Replicate(mask, imageWidth, imageHeight, width, height);
}

// Blocks of width x height laid over the area from (firstX, firstY): mask, then colours.
void LayBlocks(CDC* dc, CDC* colour, CDC* mask, DWORD width, DWORD height, const RECT& area, int64_t firstX,
               int64_t firstY) {
    const CMaskColours colours(dc);
    ForEachTilePart(area, firstX, firstY, width, height, [&](const RECT& d, int sx, int sy) {
        const int w = d.right - d.left, h = d.bottom - d.top;
        dc->BitBlt(d.left, d.top, w, h, mask, sx, sy, SRCAND);
        dc->BitBlt(d.left, d.top, w, h, colour, sx, sy, SRCPAINT);
    });
}

// One blit per tile (mask then colours when there is a mask), each cut to the area.
void TileByTile(CDC* dc, CDC* colour, CDC* mask, DWORD width, DWORD height, const RECT& area, int64_t firstX,
                int64_t firstY) {
    if (!mask) {
        ForEachTilePart(area, firstX, firstY, width, height, [&](const RECT& d, int sx, int sy) {
            dc->BitBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, colour, sx, sy, SRCCOPY);
        });
        return;
    }
    LayBlocks(dc, colour, mask, width, height, area, firstX, firstY); // the image as its own block
}

// The colours of a surface's bitmap as 32-bit rows, the top row first, read through dc. The bitmap stays selected
// into its own context, as the platform's own capture example reads a bitmap: selecting a colour bitmap again costs
// Wine a quarter of a millisecond.
BOOL ReadColourRows(CDC* dc, COffscreenMemDC& surface, DWORD width, DWORD height, std::vector<DWORD>& rows) {
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = (LONG)width;
    format.bmiHeader.biHeight = -(LONG)height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    rows.assign((size_t)width * height, 0);
    return ::GetDIBits(dc->m_hDC, surface.GetBitmap(), 0, height, rows.data(), &format, DIB_RGB_COLORS) == (int)height;
}

// Every tile of a gradient reference of width x height that meets area, stretched from the gradient straight onto
// dc under the area's clip, as a Draw of each under that clip would: halftone stretches only the part that shows.
// The tile is held whole both ways, so its sides are those of a surface.
void StretchUnderArea(CDC* dc, CRemoteImage& gradient, DWORD width, DWORD height, const RECT& area, int64_t firstX,
                      int64_t firstY) {
    // The clip and the mode are put back by hand: RestoreDC would select the surface's bitmap again, which costs
    // Wine more than the stretch.
    CRgn old;
    if (!old.CreateRectRgn(0, 0, 0, 0)) {
        return;
    }
    const int clipped = ::GetClipRgn(dc->m_hDC, (HRGN)old.m_hObject);
    if (clipped < 0 || ::IntersectClipRect(dc->m_hDC, area.left, area.top, area.right, area.bottom) == ERROR) {
        return;
    }
    const int mode = dc->SetStretchBltMode(HALFTONE);
    ForEachTilePart(area, firstX, firstY, width, height, [&](const RECT& part, int sx, int sy) {
        dc->StretchBlt(part.left - sx, part.top - sy, (int)width, (int)height, gradient.GetColour(), 0, 0,
                       (int)gradient.GetWidth(), (int)gradient.GetHeight(), SRCCOPY);
    });
    dc->SetStretchBltMode(mode);
    ::SelectClipRgn(dc->m_hDC, clipped == 1 ? (HRGN)old.m_hObject : nullptr);
}

// The pixels of dc's clip box, and the box; the area's when there is none.
uint64_t VisiblePixels(CDC* dc, const RECT& area, RECT* box) {
    if (dc->GetClipBox(box) == ERROR || box->left >= box->right || box->top >= box->bottom) {
        *box = area;
    }
    return (uint64_t)(box->right - box->left) * (uint64_t)(box->bottom - box->top);
}
} // namespace

// What a tiling repeats: an image's own surfaces, or the stretched tile held for a gradient reference.
struct CImageTiler::Source {
    CDC* colour;
    CDC* mask; // NULL when every pixel is opaque
    DWORD width, height;
    // Where a pattern takes the colours from: the image's own rows, or else the held tile's bitmap.
    CRemoteImage* own;
    COffscreenMemDC* held;
};

struct CImageTiler::Scratch {
    CHeldDC colour, mask;
    BOOL made = FALSE;
};

size_t CImageTiler::KeyHash::operator()(const Key& key) const {
    return std::hash<const void*>()(key.owner) ^ ((size_t)key.width * 0x9E3779B1u + key.height);
}

struct CImageTiler::Entry {
    Key key;
    DWORD stamp; // the owner's when this was made

    // A gradient reference's stretched tile (or the part of it the area showed), the plan it was made for and
    // the gradient it was made from.
    std::unique_ptr<COffscreenMemDC> stretched;
    GradientAxis axisX = {}, axisY = {};
    DWORD gradientStamp = 0;

    // The pattern (a brush of the image repeated sideways, from a DIB of our own) or the block (colours and a
    // monochrome mask of the image repeated both ways, each selected into a context of its own) made for plan.
    BOOL made = FALSE;
    TilePlan plan = {};
    std::vector<DWORD> pattern;
    CBrush brush;
    std::unique_ptr<CHeldDC> colour, mask;

    uint64_t counted = 0; // the pixels this entry adds to the tiler's total

    Entry(const Key& k, DWORD s) : key(k), stamp(s) {}
    void DropMade() {
        made = FALSE;
        brush.DeleteObject();
        std::vector<DWORD>().swap(pattern);
        colour.reset();
        mask.reset();
    }
    // Colours and mask of a block are one pixel each, as the plan counts them.
    uint64_t Pixels() const {
        const uint64_t held = stretched ? (uint64_t)axisX.heldLength * axisY.heldLength : 0;
        return held + (made ? (uint64_t)plan.width * plan.height : 0);
    }
};

CImageTiler::CImageTiler() = default;

CImageTiler::~CImageTiler() {
    ForgetAll();
}

void CImageTiler::Drop(std::list<Entry>::iterator at) {
    m_held -= at->counted;
    m_index.erase(at->key);
    m_entries.erase(at);
}

void CImageTiler::Evict() {
    const auto at = m_entries.begin();
    // A tile held whole both ways; a key held is never among those let go (keeping drops it there).
    if (at->stretched && at->key.width != 0) {
        if (m_evicted.size() >= TILE_HELD_IMAGES) {
            m_evicted.erase(m_evicted.begin());
        }
        m_evicted.push_back(Evicted{at->key, 0});
    }
    Drop(at);
}

void CImageTiler::DropEvicted(const Key& key) {
    m_evicted.erase(std::remove_if(m_evicted.begin(), m_evicted.end(), [&](const Evicted& e) { return e.key == key; }),
                    m_evicted.end());
}

CImageTiler::Evicted* CImageTiler::FindEvicted(const Key& key) {
    for (Evicted& e : m_evicted) {
        if (e.key == key) {
            return &e;
        }
    }
    return nullptr;
}

void CImageTiler::Forget(const CRemoteImage* image) {
    const auto found = m_index.find(Key{image, 0, 0});
    if (found != m_index.end()) {
        Drop(found->second);
    }
    m_evicted.erase(
        std::remove_if(m_evicted.begin(), m_evicted.end(), [&](const Evicted& e) { return e.key.owner == image; }),
        m_evicted.end());
}

void CImageTiler::ForgetAll() {
    m_index.clear();
    m_entries.clear();
    m_held = 0;
    m_evicted.clear();
    m_scratch.reset();
}

uint64_t CImageTiler::GetHeldPixels(const CRemoteImage* image) const {
    const auto found = m_index.find(Key{image, 0, 0});
    return found == m_index.end() ? 0 : found->second->counted;
}

CImageTiler::Entry* CImageTiler::Find(const Key& key, DWORD stamp) {
    const auto found = m_index.find(key);
    if (found == m_index.end()) {
        return nullptr;
    }
    if (found->second->stamp != stamp) {
        Drop(found->second); // made from pixels the owner no longer has
        return nullptr;
    }
    m_entries.splice(m_entries.end(), m_entries, found->second);
    return &m_entries.back();
}

CImageTiler::Entry& CImageTiler::Hold(const Key& key, DWORD stamp) {
    if (Entry* entry = Find(key, stamp)) {
        return *entry;
    }
    if (m_entries.size() >= TILE_HELD_IMAGES) {
        Evict();
    }
    m_entries.emplace_back(key, stamp);
    m_index[key] = std::prev(m_entries.end());
    return m_entries.back();
}

bool CImageTiler::Recount(Entry& entry, uint64_t visible) {
    m_held -= entry.counted;
    entry.counted = entry.Pixels();
    m_held += entry.counted;
    // The entry is the most recently used: the others go first, and it goes only when it holds nothing.
    while (m_entries.size() > 1 && m_held > TILE_HELD_AREAS * visible && &m_entries.front() != &entry) {
        Evict();
    }
    if (entry.counted == 0) {
        Drop(m_index.at(entry.key));
        return false;
    }
    return true;
}

void CImageTiler::Tile(CDC* dc, CRemoteImage& image, CRemoteImage* gradient, const RECT& area, int firstX, int firstY) {
    if (area.left >= area.right || area.top >= area.bottom || image.GetWidth() == 0 || image.GetHeight() == 0) {
        return;
    }
    if (image.GetKind() == CRemoteImage::KIND_GRADIENT) {
        if (gradient && gradient->GetColour()) {
            TileGradient(dc, image, *gradient, area, firstX, firstY);
        }
        return;
    }
    if (image.GetKind() != CRemoteImage::KIND_PIXELS || !image.GetColour() ||
        (image.IsTransparent() && !image.GetMask())) {
        return;
    }
    const MaskCoverage coverage = image.GetMaskCoverage();
    if (coverage == MASK_HIDES_ALL) {
        return;
    }
    // A mask that hides nothing: AND with black, then OR the colours, is a copy.
    CDC* mask = coverage == MASK_HIDES_SOME ? image.GetMask() : nullptr;
    const Source source = {image.GetColour(), mask, image.GetWidth(), image.GetHeight(), &image, nullptr};
    const Key key = {&image, 0, 0};
    TileFrom(dc, source, &key, image.GetStamp(), area, firstX, firstY, 0);
}

void CImageTiler::TileGradient(CDC* dc, CRemoteImage& image, CRemoteImage& gradient, const RECT& area, int64_t firstX,
                               int64_t firstY) {
    RECT clip;
    const uint64_t visible = VisiblePixels(dc, area, &clip);
    const GradientAxis x = PlanGradientAxis(image.GetWidth(), gradient.GetWidth(), firstX, area.left, area.right,
                                            (DWORD)(clip.right - clip.left));
    const GradientAxis y = PlanGradientAxis(image.GetHeight(), gradient.GetHeight(), firstY, area.top, area.bottom,
                                            (DWORD)(clip.bottom - clip.top));
    if (x.stretches == 0 || y.stretches == 0) {
        return;
    }
    // A tile held whole both ways is the same for every reference of its size.
    const bool shared = x.whole && y.whole;
    const Key key = shared ? Key{&gradient, image.GetWidth(), image.GetHeight()} : Key{&image, 0, 0};
    const DWORD stamp = shared ? gradient.GetStamp() : image.GetStamp();
    Entry* entry = Find(key, stamp);
    std::unique_ptr<COffscreenMemDC> unkept;
    COffscreenMemDC* stretched = entry ? entry->stretched.get() : nullptr;
    if (!stretched || entry->gradientStamp != gradient.GetStamp() || !SameStretches(entry->axisX, x) ||
        !SameStretches(entry->axisY, y)) {
        // Stretching is what drawing the tile costs: it is done once and kept, whatever the area; but a tile let
        // go to make room pushes another out when kept again, past either bound, so the parts that show are
        // stretched until they have cost as much as it does.
        const uint64_t whole = (uint64_t)x.heldLength * y.heldLength;
        const bool keep = whole <= visible; // always so for a shared tile, each side within the surface's
        Evicted* evicted = shared ? FindEvicted(key) : nullptr;
        if (evicted && (m_entries.size() >= TILE_HELD_IMAGES || m_held + whole > TILE_HELD_AREAS * visible)) {
            const uint64_t parts = CountTileParts(area, firstX, firstY, image.GetWidth(), image.GetHeight());
            const uint64_t shown = (uint64_t)(area.right - area.left) * (uint64_t)(area.bottom - area.top);
            const uint64_t part = shown + parts * TILE_CUT_COST;
            if (evicted->spent + part < whole) {
                evicted->spent += part;
                m_stretched += parts;
                m_stretchedPixels += shown;
                StretchUnderArea(dc, gradient, image.GetWidth(), image.GetHeight(), area, firstX, firstY);
                return;
            }
        }
        std::unique_ptr<COffscreenMemDC> tile = StretchGradientTile(dc, gradient, x, y);
        if (!tile) {
            return;
        }
        ++m_stretched;
        m_stretchedPixels += whole;
        stretched = tile.get();
        if (keep) {
            DropEvicted(key);
            entry = &Hold(key, stamp);
            entry->DropMade(); // made from the pixels held before
            entry->stretched = std::move(tile);
            entry->axisX = x;
            entry->axisY = y;
            entry->gradientStamp = gradient.GetStamp();
            Recount(*entry, visible);
        } else {
            unkept = std::move(tile);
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
    const Source source = {stretched, nullptr, x.heldLength, y.heldLength, nullptr, stretched};
    // A tile too large to keep is tiled with nothing kept, not with what was made from the tile kept before. (Its
    // pixels exceed the share a pattern or block may take, so its plan is tile by tile in any case.)
    TileFrom(dc, source, unkept ? nullptr : &key, stamp, held, x.heldStart, y.heldStart, visible);
}

void CImageTiler::TileFrom(CDC* dc, const Source& source, const Key* key, DWORD stamp, const RECT& area, int64_t firstX,
                           int64_t firstY, uint64_t visible) {
    // Sprites at their own size, cuts of a pixel: the blits themselves, with nothing looked up.
    if (CountTileParts(area, firstX, firstY, source.width, source.height) <= TILE_FEW) {
        TileByTile(dc, source.colour, source.mask, source.width, source.height, area, firstX, firstY);
        return;
    }
    if (visible == 0) {
        RECT clip;
        visible = VisiblePixels(dc, area, &clip);
    }
    const TilePlan plan = PlanTiling(source.width, source.height, source.mask != nullptr, visible / TILE_MADE_SHARE);
    Entry* entry = key && plan.method != TilePlan::TILE_BY_TILE ? Find(*key, stamp) : nullptr;
    // What is kept serves only the plan it was made for: a surface of another size plans another.
    if (entry && !(entry->made && SamePlan(entry->plan, plan))) {
        entry = nullptr;
    }
    if (!entry && key && IsTilingWorthMaking(plan, area, firstX, firstY, source.width, source.height)) {
        Entry& held = Hold(*key, stamp);
        held.DropMade();
        held.made = Make(dc, source, plan, held);
        if (held.made) {
            ++m_made;
        } else {
            held.DropMade(); // out of GDI objects: tile by tile
        }
        if (Recount(held, visible) && held.made) {
            entry = &held;
        }
    }
    if (!entry) {
        TileUnkept(dc, source, area, firstX, firstY);
        return;
    }
    if (plan.method == TilePlan::BLOCKS) {
        LayBlocks(dc, entry->colour.get(), entry->mask.get(), plan.width, plan.height, area, firstX, firstY);
        return;
    }
    // The brush origin is in device units: the pattern's left edge lies on a tile start.
    POINT origin = {(LONG)firstX, (LONG)firstY};
    ::LPtoDP(dc->m_hDC, &origin, 1);
    const CPoint oldOrigin =
        dc->SetBrushOrg((int)PositiveModulo(origin.x, plan.width), (int)PositiveModulo(origin.y, plan.height));
    const HGDIOBJ oldBrush = dc->SelectObject(entry->brush.m_hObject);
    dc->PatBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, PATCOPY);
    dc->SelectObject(oldBrush);
    dc->SetBrushOrg(oldOrigin.x, oldOrigin.y);
}

BOOL CImageTiler::Make(CDC* dc, const Source& source, const TilePlan& plan, Entry& entry) {
    entry.plan = plan;
    const int width = (int)plan.width, height = (int)plan.height;
    if (plan.method == TilePlan::PATTERN) {
        // A brush of a DIB in memory of our own needs no context, and its bitmap no selecting.
        std::vector<DWORD> read;
        if (!source.own && (!source.held || !ReadColourRows(dc, *source.held, source.width, source.height, read))) {
            return FALSE;
        }
        auto sourceRow = [&](DWORD y) {
            return source.own ? source.own->GetColourRow(y) : read.data() + (size_t)y * source.width;
        };
        const size_t header = (sizeof(BITMAPINFOHEADER) + 3) / 4;
        entry.pattern.assign(header + (size_t)width * height, 0);
        BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)entry.pattern.data();
        info->biSize = sizeof *info;
        info->biWidth = width;
        info->biHeight = height; // bottom-up, the layout every brush takes
        info->biPlanes = 1;
        info->biBitCount = 32;
        info->biCompression = BI_RGB;
        TileCopy copies[32];
        const int count = ReplicationCopies(source.width, plan.width, copies);
        for (int y = 0; y < height; ++y) {
            DWORD* row = entry.pattern.data() + header + (size_t)(height - 1 - y) * width;
            memcpy(row, sourceRow((DWORD)y % source.height), (size_t)source.width * 4);
            for (int i = 0; i < count; ++i) {
                memcpy(row + copies[i].at, row, (size_t)copies[i].length * 4);
            }
        }
        return entry.brush.Attach(::CreateDIBPatternBrushPt(entry.pattern.data(), DIB_RGB_COLORS));
    }
    entry.colour.reset(new CHeldDC);
    entry.mask.reset(new CHeldDC);
    if (!entry.colour->Make(dc, FALSE, width, height) || !entry.mask->Make(dc, TRUE, width, height)) {
        return FALSE;
    }
    FillBlock(*entry.colour, *entry.mask, source.colour, source.mask, source.width, source.height, plan.width,
              plan.height);
    return TRUE;
}

void CImageTiler::TileUnkept(CDC* dc, const Source& source, const RECT& area, int64_t firstX, int64_t firstY) {
    const TilePlan plan = source.mask
                              ? PlanScratchBlock(area, firstX, firstY, source.width, source.height, TILE_SCRATCH_SIDE)
                              : TilePlan{TilePlan::TILE_BY_TILE, 1, 1, source.width, source.height};
    if (plan.method == TilePlan::BLOCKS && !m_scratch) {
        m_scratch.reset(new Scratch);
        m_scratch->made = m_scratch->colour.Make(dc, FALSE, TILE_SCRATCH_SIDE, TILE_SCRATCH_SIDE) &&
                          m_scratch->mask.Make(dc, TRUE, TILE_SCRATCH_SIDE, TILE_SCRATCH_SIDE);
    }
    if (plan.method != TilePlan::BLOCKS || !m_scratch->made) {
        TileByTile(dc, source.colour, source.mask, source.width, source.height, area, firstX, firstY);
        return;
    }
    FillBlock(m_scratch->colour, m_scratch->mask, source.colour, source.mask, source.width, source.height, plan.width,
              plan.height);
    LayBlocks(dc, &m_scratch->colour, &m_scratch->mask, plan.width, plan.height, area, firstX, firstY);
}
