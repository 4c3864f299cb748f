// The desk's graphics command stream: a block of records (u8 opcode, u8 operand length n, n operand bytes),
// walked and interpreted against a drawing target. Nothing here knows GDI; the display's target draws onto its
// surface, tests and fuzzers record the calls.
#pragma once

#include "framework/WinTypes.h"

enum : BYTE {
    NETWORKREMOTE_GFXCOMMAND_SETPALETTE = 1,
    NETWORKREMOTE_GFXCOMMAND_BEGINFRAME = 2,
    NETWORKREMOTE_GFXCOMMAND_ENDFRAME = 3,
    NETWORKREMOTE_GFXCOMMAND_PIXEL = 16,
    NETWORKREMOTE_GFXCOMMAND_LINE = 17,
    NETWORKREMOTE_GFXCOMMAND_FILLRECT = 18,
    NETWORKREMOTE_GFXCOMMAND_TEXT = 19,
    NETWORKREMOTE_GFXCOMMAND_TILEIMAGE = 22,
    NETWORKREMOTE_GFXCOMMAND_FILLRECTRGB = 23,
    NETWORKREMOTE_GFXCOMMAND_FONTTEXT = 24,
    NETWORKREMOTE_GFXCOMMAND_DRAWIMAGE = 25,
    NETWORKREMOTE_GFXCOMMAND_END = 255,
};

// Slots of the TEXT command's built-in fonts.
constexpr int REMOTE_BUILTIN_FONT_SLOTS = 25;

struct GfxRecord {
    BYTE opcode;
    BYTE length;          // n, the operand bytes
    const BYTE* operands; // n bytes, all inside the block
};

// Yields the records of a block that are to run. A block runs while more than 2 bytes remain; it ends at END,
// at a record that would run past the block, and before the record that ends exactly at the block's end (the
// desk closes every block with END so that all its records run).
class CGfxRecordWalker {
public:
    CGfxRecordWalker(const BYTE* data, DWORD length) : m_data(data), m_remaining(data ? length : 0) {}
    BOOL Next(GfxRecord* record);

private:
    const BYTE* m_data;
    DWORD m_remaining;
};

// Operand bytes an opcode reads (the fixed fields; texts are bounded by their record), 0 for the others.
DWORD GfxOperandBytes(BYTE opcode);

// What the interpreter draws with. Rectangles are right and bottom exclusive, in surface pixels.
class CGfxTarget {
public:
    virtual ~CGfxTarget() = default;

    // The window's client size; the commands' clip box is (0, 0, width + 1, height + 1).
    virtual SIZE GetClientSize() = 0;
    // The surface's size: tiling stops at its edges.
    virtual SIZE GetSurfaceSize() = 0;
    // Shows the frame: copies the surface to the window.
    virtual void EndFrame() = 0;

    virtual void SetPixel(int x, int y, COLORREF colour) = 0;
    // A one-pixel solid line, end point included.
    virtual void Line(int x1, int y1, int x2, int y2, COLORREF colour) = 0;
    virtual void FillRect(const RECT& rect, COLORREF colour) = 0;
    // Built-in font text; an empty slot draws nothing.
    virtual void Text(int slot, COLORREF colour, const RECT& clip, int x, int y, const char* text, int length) = 0;

    // FALSE for an id the display does not have.
    virtual BOOL GetImageSize(DWORD id, DWORD* width, DWORD* height) = 0;
    virtual BOOL HasFont(DWORD id) = 0;
    // Makes rect the clip region of the surface; FALSE when it could not be made (then nothing is drawn).
    virtual BOOL SetClip(const RECT& rect) = 0;
    virtual void ClearClip() = 0;
    // The image repeated unscaled over area (inside the surface), tiles starting at (firstX + i * image width,
    // firstY + j * image height), i, j >= 0, the first at or before the area's left and top; nothing outside area
    // changes. One call for the whole area, so that its cost follows the area, not the number of tiles.
    virtual void TileImage(DWORD id, const RECT& area, int firstX, int firstY) = 0;
    virtual void DrawImageStretched(DWORD id, int x, int y, int width, int height) = 0;
    virtual void DrawFontText(DWORD id, int x, int y, const char* text, COLORREF colour) = 0;

    // The command named an unknown id: the display logs it and asks the desk for it.
    virtual void ImageMissing(DWORD id) = 0;
    virtual void FontMissing(DWORD id) = 0;
};

// Runs one command block. inFrame and palette (256 entries) are the display's and persist between blocks.
void ExecuteGfxBlock(const BYTE* commands, DWORD length, BOOL& inFrame, COLORREF* palette, CGfxTarget& target);
