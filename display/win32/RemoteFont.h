// CRemoteFont: a bitmap font the desk uploaded: 256 monochrome glyphs of one height, drawn in a colour with a
// transparent background.
#pragma once

#include "framework/win32/Afx.h"

class CRemoteFont {
public:
    CRemoteFont();
    virtual ~CRemoteFont();
    CRemoteFont(const CRemoteFont&) = delete;
    CRemoteFont& operator=(const CRemoteFont&) = delete;

    // Builds the glyphs from a font blob of length bytes; dc is not used. FALSE, with the font unchanged, for a
    // blob shorter than its tables or with glyph bits past its end; FALSE when a glyph bitmap cannot be made.
    BOOL Load(CDC* dc, const BYTE* blob, DWORD length);
    // The text's top-left corner at (x, y). A space advances by the space width; a character without a glyph is
    // skipped without advancing. Leaves dc with text colour colour and background colour black.
    void DrawText(CDC* dc, int x, int y, const char* text, COLORREF colour);

    DWORD m_id = 0;
    // Glyph c for character byte c, black where it has ink; NULL when the font has no glyph c. A glyph without
    // pixels has a 1 by 1 bitmap so that it still counts as present (and advances by its width).
    HBITMAP m_glyphs[256] = {};
    DWORD m_spaceWidth = 0;
    DWORD m_height = 0;
    DWORD m_widths[256] = {};
};
