// Builds graphics command blocks the way a desk writes them, for tests, fuzz seeds, benchmarks and the test desk.
#pragma once

#include "display/GfxCommands.h"

#include <cstring>
#include <string>
#include <vector>

// Appends records to one byte buffer in call order, and each builder returns the block so calls
// chain. Operands are little-endian, signed coordinates are stored as their 16-bit two's
// complement, and texts end with a NUL.
class GfxBlock {
public:
    // One record: opcode, operand length, operands.
    GfxBlock& Record(BYTE opcode, const std::vector<BYTE>& operands) {
        m_bytes.push_back(opcode);
        // The operand length is a single byte, so it holds the operand count modulo 256.
        m_bytes.push_back((BYTE)operands.size());
        m_bytes.insert(m_bytes.end(), operands.begin(), operands.end());
        return *this;
    }
    GfxBlock& Palette(BYTE index, BYTE r, BYTE g, BYTE b) {
        // Four operand bytes: the palette index, then red, green and blue.
        return Record(NETWORKREMOTE_GFXCOMMAND_SETPALETTE, {index, r, g, b});
    }
    GfxBlock& Begin() { return Record(NETWORKREMOTE_GFXCOMMAND_BEGINFRAME, {}); }
    GfxBlock& EndFrame() { return Record(NETWORKREMOTE_GFXCOMMAND_ENDFRAME, {}); }
    GfxBlock& Pixel(WORD x, WORD y, BYTE colour) {
        Ops o;
        // Five operand bytes, x and y low byte first, then the colour; for example, Pixel(300, 2,
        // 7) gives 2C 01 02 00 07.
        o.u16(x).u16(y).u8(colour);
        return Record(NETWORKREMOTE_GFXCOMMAND_PIXEL, o.bytes);
    }
    GfxBlock& Line(WORD x1, WORD y1, WORD x2, WORD y2, BYTE colour) {
        Ops o;
        o.u16(x1).u16(y1).u16(x2).u16(y2).u8(colour);
        return Record(NETWORKREMOTE_GFXCOMMAND_LINE, o.bytes);
    }
    GfxBlock& Fill(WORD x1, WORD y1, WORD x2, WORD y2, BYTE colour) {
        Ops o;
        o.u16(x1).u16(y1).u16(x2).u16(y2).u8(colour);
        return Record(NETWORKREMOTE_GFXCOMMAND_FILLRECT, o.bytes);
    }
    GfxBlock& FillRgb(WORD x1, WORD y1, WORD x2, WORD y2, BYTE r, BYTE g, BYTE b) {
        Ops o;
        o.u16(x1).u16(y1).u16(x2).u16(y2).u8(r).u8(g).u8(b);
        return Record(NETWORKREMOTE_GFXCOMMAND_FILLRECTRGB, o.bytes);
    }
    GfxBlock& Text(BYTE slot, BYTE colour, WORD x1, WORD y1, WORD x2, WORD y2, short x, short y,
                   const std::string& text) {
        Ops o;
        // Signed x and y go out as two's complement, so -1 is FF FF; the trailing NUL means the
        // text "ab" adds three bytes.
        o.u8(slot).u8(colour).u16(x1).u16(y1).u16(x2).u16(y2).u16((WORD)x).u16((WORD)y).text(text);
        return Record(NETWORKREMOTE_GFXCOMMAND_TEXT, o.bytes);
    }
    GfxBlock& Tile(DWORD id, WORD phaseX, WORD phaseY, WORD left, WORD top, DWORD width, DWORD height) {
        Ops o;
        // Twenty operand bytes: the 32-bit id, four 16-bit values, then width and height as 32-bit
        // values.
        o.u32(id).u16(phaseX).u16(phaseY).u16(left).u16(top).u32(width).u32(height);
        return Record(NETWORKREMOTE_GFXCOMMAND_TILEIMAGE, o.bytes);
    }
    GfxBlock& FontText(DWORD id, BYTE colour, WORD left, WORD top, WORD right, WORD bottom, short x, short y,
                       const std::string& text) {
        Ops o;
        o.u32(id).u8(colour).u16(left).u16(top).u16(right).u16(bottom).u16((WORD)x).u16((WORD)y).text(text);
        return Record(NETWORKREMOTE_GFXCOMMAND_FONTTEXT, o.bytes);
    }
    GfxBlock& Image(DWORD id, short x, short y, short width, short height, WORD clipX, WORD clipY, WORD clipWidth,
                    WORD clipHeight) {
        Ops o;
        // Twenty operand bytes: the 32-bit id followed by eight 16-bit values.
        o.u32(id).u16((WORD)x).u16((WORD)y).u16((WORD)width).u16((WORD)height).u16(clipX).u16(clipY);
        o.u16(clipWidth).u16(clipHeight);
        return Record(NETWORKREMOTE_GFXCOMMAND_DRAWIMAGE, o.bytes);
    }
    // The END byte that lets the last record run.
    GfxBlock& Finish() {
        m_bytes.push_back(NETWORKREMOTE_GFXCOMMAND_END);
        return *this;
    }

    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    // Points into the buffer, so it stays valid only until the next record is appended.
    const BYTE* Data() const { return m_bytes.data(); }
    DWORD Size() const { return (DWORD)m_bytes.size(); }

private:
    // Operand builder; u16 and u32 write the low byte first.
    struct Ops {
        std::vector<BYTE> bytes;
        Ops& u8(BYTE v) {
            bytes.push_back(v);
            return *this;
        }
        Ops& u16(WORD v) { return u8((BYTE)v).u8((BYTE)(v >> 8)); }
        // For example, u32(0x01020304) appends 04 03 02 01.
        Ops& u32(DWORD v) { return u16((WORD)v).u16((WORD)(v >> 16)); }
        Ops& text(const std::string& t) {
            bytes.insert(bytes.end(), t.begin(), t.end());
            return u8(0);
        }
    };
    std::vector<BYTE> m_bytes;
};
