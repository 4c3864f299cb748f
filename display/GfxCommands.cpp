#include "display/GfxCommands.h"

#include "display/TileGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
WORD U16(const BYTE* p) {
    return (WORD)(p[0] | (p[1] << 8));
}
short I16(const BYTE* p) {
    return (short)U16(p);
}
DWORD U32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// Offsets below count from the start of the record, as the operands' do on the wire (operands start at +2).
struct Record {
    const BYTE* base; // the opcode byte
    DWORD size;       // n + 2
    WORD u16(DWORD at) const { return U16(base + at); }
    short i16(DWORD at) const { return I16(base + at); }
    DWORD u32(DWORD at) const { return U32(base + at); }
    BYTE u8(DWORD at) const { return base[at]; }
    // The text from offset at up to its NUL, or to the end of the record when it has none.
    int TextLength(DWORD at) const {
        if (at >= size) {
            return 0;
        }
        const void* nul = memchr(base + at, 0, size - at);
        return (int)(nul ? (const BYTE*)nul - (base + at) : (ptrdiff_t)(size - at));
    }
};

// Corners limited to the clip box C = (0, 0, client width + 1, client height + 1); FALSE when nothing is left.
// The result is right and bottom exclusive.
BOOL LimitCorners(const Record& r, DWORD at, const RECT& box, RECT* out) {
    LONG x1 = std::max<LONG>(r.u16(at), box.left);
    LONG y1 = std::max<LONG>(r.u16(at + 2), box.top);
    LONG x2 = std::min<LONG>(r.u16(at + 4), box.right);
    LONG y2 = std::min<LONG>(r.u16(at + 6), box.bottom);
    if (x1 > x2 || y1 > y2) {
        return FALSE;
    }
    *out = RECT{x1, y1, x2 + 1, y2 + 1};
    return TRUE;
}

void TileImage(const Record& r, CGfxTarget& target, SIZE surface) {
    DWORD id = r.u32(2);
    DWORD imageWidth = 0, imageHeight = 0;
    if (!target.GetImageSize(id, &imageWidth, &imageHeight)) {
        target.ImageMissing(id);
        return;
    }
    if (imageWidth == 0 || imageHeight == 0) {
        return; // would never advance
    }
    // The tiled rectangle can reach far past the surface (u32 sizes): only the part on it is drawn.
    int64_t left = r.u16(10), top = r.u16(12);
    int64_t right = left + r.u32(14), bottom = top + r.u32(18);
    RECT visible = {(LONG)left, (LONG)top, (LONG)std::min<int64_t>(right, surface.cx),
                    (LONG)std::min<int64_t>(bottom, surface.cy)};
    if (visible.left >= visible.right || visible.top >= visible.bottom) {
        return;
    }
    // Tiles start at the rectangle's corner less the phase; the first start lies within 65535 of the corner.
    const int64_t firstX = FirstTileStart(left - r.u16(6), imageWidth, visible.left);
    const int64_t firstY = FirstTileStart(top - r.u16(8), imageHeight, visible.top);
    target.TileImage(id, visible, (int)firstX, (int)firstY);
}

void DrawImage(const Record& r, CGfxTarget& target) {
    DWORD id = r.u32(2);
    DWORD imageWidth = 0, imageHeight = 0;
    if (!target.GetImageSize(id, &imageWidth, &imageHeight)) {
        target.ImageMissing(id);
        return;
    }
    // A gradient reference draws the whole gradient whatever its own size; an image without pixels draws nothing.
    LONG clipX = r.u16(14), clipY = r.u16(16);
    RECT clip = {clipX, clipY, clipX + r.u16(18), clipY + r.u16(20)};
    if (!target.SetClip(clip)) {
        return;
    }
    target.DrawImageStretched(id, r.i16(6), r.i16(8), r.i16(10), r.i16(12));
    target.ClearClip();
}

void FontText(const Record& r, CGfxTarget& target, const COLORREF* palette) {
    DWORD id = r.u32(2);
    if (!target.HasFont(id)) {
        target.FontMissing(id);
        return;
    }
    char text[256];
    int length = r.TextLength(19);
    memcpy(text, r.base + 19, (size_t)length);
    text[length] = 0;
    RECT clip = {r.u16(7), r.u16(9), r.u16(11), r.u16(13)};
    if (!target.SetClip(clip)) {
        return;
    }
    target.DrawFontText(id, r.i16(15), r.i16(17), text, palette[r.u8(6)]);
    target.ClearClip();
}
} // namespace

BOOL CGfxRecordWalker::Next(GfxRecord* record) {
    while (m_remaining > 2) {
        BYTE opcode = m_data[0];
        if (opcode == NETWORKREMOTE_GFXCOMMAND_END) {
            break;
        }
        DWORD size = (DWORD)m_data[1] + 2;
        if (size > m_remaining) {
            break; // the record would run past its block
        }
        m_remaining -= size;
        if (m_remaining == 0) {
            break;
        }
        const BYTE* base = m_data;
        m_data += size;
        if (size - 2 < GfxOperandBytes(opcode)) {
            continue; // too short for its operands: skipped
        }
        *record = GfxRecord{opcode, base[1], base + 2};
        return TRUE;
    }
    m_remaining = 0;
    return FALSE;
}

DWORD GfxOperandBytes(BYTE opcode) {
    switch (opcode) {
    case NETWORKREMOTE_GFXCOMMAND_SETPALETTE:
        return 4;
    case NETWORKREMOTE_GFXCOMMAND_PIXEL:
        return 5;
    case NETWORKREMOTE_GFXCOMMAND_LINE:
    case NETWORKREMOTE_GFXCOMMAND_FILLRECT:
        return 9;
    case NETWORKREMOTE_GFXCOMMAND_TEXT:
        return 14;
    case NETWORKREMOTE_GFXCOMMAND_TILEIMAGE:
    case NETWORKREMOTE_GFXCOMMAND_DRAWIMAGE:
        return 20;
    case NETWORKREMOTE_GFXCOMMAND_FILLRECTRGB:
        return 11;
    case NETWORKREMOTE_GFXCOMMAND_FONTTEXT:
        return 17;
    default:
        return 0;
    }
}

void ExecuteGfxBlock(const BYTE* commands, DWORD length, BOOL& inFrame, COLORREF* palette, CGfxTarget& target) {
    SIZE client = target.GetClientSize();
    SIZE surface = target.GetSurfaceSize();
    const RECT box = {0, 0, client.cx + 1, client.cy + 1};
    CGfxRecordWalker walker(commands, length);
    GfxRecord g;
    while (walker.Next(&g)) {
        if (g.opcode == NETWORKREMOTE_GFXCOMMAND_BEGINFRAME) {
            inFrame = TRUE;
            continue;
        }
        if (!inFrame) {
            continue; // drawing and the palette act only inside a frame
        }
        Record r{g.operands - 2, (DWORD)g.length + 2};
        switch (g.opcode) {
        case NETWORKREMOTE_GFXCOMMAND_SETPALETTE:
            palette[r.u8(2)] = RGB(r.u8(3), r.u8(4), r.u8(5));
            break;
        case NETWORKREMOTE_GFXCOMMAND_ENDFRAME:
            inFrame = FALSE;
            target.EndFrame();
            break;
        case NETWORKREMOTE_GFXCOMMAND_PIXEL: {
            LONG x = r.u16(2), y = r.u16(4);
            if (x < box.right && y < box.bottom) {
                target.SetPixel(x, y, palette[r.u8(6)]);
            }
            break;
        }
        case NETWORKREMOTE_GFXCOMMAND_LINE: {
            // End points are moved into the box, not cut at its edge.
            auto cx = [&](DWORD at) { return (int)std::min<LONG>(r.u16(at), box.right); };
            auto cy = [&](DWORD at) { return (int)std::min<LONG>(r.u16(at), box.bottom); };
            target.Line(cx(2), cy(4), cx(6), cy(8), palette[r.u8(10)]);
            break;
        }
        case NETWORKREMOTE_GFXCOMMAND_FILLRECT:
        case NETWORKREMOTE_GFXCOMMAND_FILLRECTRGB: {
            RECT rect;
            if (LimitCorners(r, 2, box, &rect)) {
                COLORREF colour = g.opcode == NETWORKREMOTE_GFXCOMMAND_FILLRECT ? palette[r.u8(10)]
                                                                                : RGB(r.u8(10), r.u8(11), r.u8(12));
                target.FillRect(rect, colour);
            }
            break;
        }
        case NETWORKREMOTE_GFXCOMMAND_TEXT: {
            RECT clip;
            int slot = r.u8(2);
            if (slot < REMOTE_BUILTIN_FONT_SLOTS && LimitCorners(r, 4, box, &clip)) {
                target.Text(slot, palette[r.u8(3)], clip, r.i16(12), r.i16(14), (const char*)r.base + 16,
                            r.TextLength(16));
            }
            break;
        }
        case NETWORKREMOTE_GFXCOMMAND_TILEIMAGE:
            TileImage(r, target, surface);
            break;
        case NETWORKREMOTE_GFXCOMMAND_FONTTEXT:
            FontText(r, target, palette);
            break;
        case NETWORKREMOTE_GFXCOMMAND_DRAWIMAGE:
            DrawImage(r, target);
            break;
        default:
            break; // unknown opcodes are skipped by their length
        }
    }
}
