// Painting, geometry, the receiving overlay, graphics commands and the built-in fonts of the display.
#include "display/win32/RemoteDisplay.h"

#include "display/DisplayGeometry.h"
#include "display/GfxCommands.h"
#include "display/win32/GdiGfxTarget.h"
#include "display/win32/OffscreenMemDC.h"
#include "protocol/RemoteNetworkBuilder.h"

#include <cstring>

namespace {
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
// Fill colour of the receiving box and the text background that DrawReceivingOverlay sets, so the
// opaque text blends into the box.
const COLORREF kOverlayGrey = RGB(192, 192, 192);
const char kReceivingText[] = "Receiving Image Data...";
// Drawn on a newly made surface when OnSurfaceReady returns TRUE, until later drawing covers it.
const char kRedrawingText[] = "Redrawing...";
const char kBuiltinFace[] = "MS PGothic";
// Without DT_SINGLELINE, DT_VCENTER does nothing: the text stands centred at the top.
const UINT kStateTextFormat = DT_CENTER | DT_VCENTER;

// The built-in fonts of the TEXT command, made in this order: slot, point size, pixel height of "MXYy".
const struct {
    int slot, points, pixels;
} kBuiltinFonts[] = {{6, 6, 8}, {7, 7, 9}, {0, 8, 10}, {1, 9, 12}, {2, 10, 13}};

// A state text: r filled black, the text in white over it.
void DrawStateTextOn(CDC* dc, CRect r, const char* text) {
    dc->FillSolidRect(&r, kBlack);
    // The transparent mode lets the black fill show between glyph strokes; this mode and the white
    // text colour stay set on dc afterwards.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kWhite);
    dc->DrawText(text, (int)strlen(text), &r, kStateTextFormat);
}

// The fitted-font search's candidates, measured on a window context.
class CFontCandidates : public CFontProbe {
public:
    CFontCandidates(CDC* dc, const char* face) : m_dc(dc), m_face(face) {}
    ~CFontCandidates() override { delete m_candidate; }
    BOOL MakeCandidate(int sizeTenths) override {
        // Only the latest candidate is held: the previous one is deleted first, and a failed
        // creation leaves none. sizeTenths goes to CreatePointFont, which takes tenths of a point,
        // so 95 means 9.5 points.
        delete m_candidate;
        m_candidate = new CFont;
        if (!m_candidate->CreatePointFont(sizeTenths, m_face)) {
            delete m_candidate;
            m_candidate = nullptr;
            return FALSE;
        }
        return TRUE;
    }
    int MeasureHeight() override {
        // Needs a candidate from a successful MakeCandidate, since m_candidate is dereferenced.
        // The previous object is selected back so that dc never keeps a font the next
        // MakeCandidate deletes.
        HGDIOBJ previous = m_dc->SelectObject(m_candidate->m_hObject);
        const CSize size = m_dc->GetTextExtent("MXYy", 4);
        m_dc->SelectObject(previous);
        return size.cy;
    }
    // Hands the candidate to the caller, so the destructor no longer deletes it.
    CFont* Release() {
        CFont* font = m_candidate;
        m_candidate = nullptr;
        return font;
    }

private:
    CDC* m_dc;
    const char* m_face;
    CFont* m_candidate = nullptr;
};
} // namespace

// The display's drawing target: frames are shown in the window, and unknown ids are asked for.
class CRemoteDisplay::CDisplayGfxTarget : public CGdiGfxTarget {
public:
    CDisplayGfxTarget(CRemoteDisplay& display, SIZE client)
        : CGdiGfxTarget(display.m_surface, SIZE{display.m_surfaceWidth, display.m_surfaceHeight}, client,
                        &display.m_imageManager, display.m_builtinFonts),
          m_display(display) {}
    // Each finished frame is copied to the window at once rather than waiting for a paint.
    void EndFrame() override { m_display.CopySurfaceToWindow(); }
    void ImageMissing(DWORD id) override {
        m_display.Log("Image Not Found %ld\n", (long)id);
        m_display.SendRequest(REMOTE_TAG_IMGM, id);
    }
    void FontMissing(DWORD id) override {
        m_display.Log("Font Not Found %ld\n", (long)id);
        m_display.SendRequest(REMOTE_TAG_FNTM, id);
    }

private:
    CRemoteDisplay& m_display;
};

BOOL CRemoteDisplay::Create(CWnd* parent, int x, int y, int width, int height) {
    const CRect rect(x, y, x + width - 1, y + height - 1);
    return CreateEx(0, "RemoteDisplayWnd", "", WS_CHILD, rect, parent, 0);
}

void CRemoteDisplay::SetDisplaySize(DWORD width, DWORD height, BOOL variableSize) {
    m_requestedWidth = width;
    m_requestedHeight = height;
    m_variableSize = variableSize;
    Layout();
}

// Without a window the client counts as 0 by 0. Layout only moves and sizes the display rectangle;
// OnPaint remakes the surface when the sizes no longer match.
void CRemoteDisplay::Layout() {
    CRect client(0, 0, 0, 0);
    if (m_hWnd) {
        GetClientRect(&client);
    }
    const DisplayGeometry g =
        ComputeDisplayGeometry(client.Width(), client.Height(), m_requestedWidth, m_requestedHeight, m_variableSize);
    m_displayWidth = g.width;
    m_displayHeight = g.height;
    m_displayOriginX = g.originX;
    m_displayOriginY = g.originY;
    InvalidateDisplay();
}

void CRemoteDisplay::ShowReceivingOverlay(BOOL shown) {
    CRemoteDisplayCore::ShowReceivingOverlay(shown);
    InvalidateDisplay();
}

void CRemoteDisplay::DrawReceivingOverlay(CDC* dc) {
    const CSize text = dc->GetTextExtent(kReceivingText, (int)strlen(kReceivingText));
    // The box is placed from the surface size, and the text sits 10 pixels in from its top-left
    // corner.
    const CRect box = ReceivingOverlayBox(m_surfaceWidth, m_surfaceHeight, text);
    // The text is drawn opaque in the context's background colour, which is the box's.
    dc->SetBkColor(kOverlayGrey);
    dc->FillSolidRect(&box, kOverlayGrey);
    dc->TextOut(box.left + 10, box.top + 10, kReceivingText, (int)strlen(kReceivingText));
}

void CRemoteDisplay::ExecuteGfxCommands(DWORD length, const BYTE* commands) {
    if (!m_surface) {
        return; // before the first paint the whole block is ignored
    }
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    // The client size is measured anew for every block, so the target sees the current window
    // size.
    CDisplayGfxTarget target(*this, SIZE{client.Width(), client.Height()});
    ExecuteGfxBlock(commands, length, m_inFrame, m_palette, target);
}

// Packet body: the display id, then the requested id, 4 bytes each. Nothing is sent if
// FinishPacket fails.
void CRemoteDisplay::SendRequest(DWORD tag, DWORD id) {
    CRemoteNetworkBuilder builder;
    builder.WriteHeader(tag);
    builder.Write(4, &m_displayId);
    builder.Write(4, &id);
    if (builder.FinishPacket()) {
        SendData(builder.GetData(), builder.GetSize());
    }
}

void CRemoteDisplay::CreateBuiltinFonts() {
    // Fonts from an earlier call are deleted first. Slots not named in kBuiltinFonts stay NULL.
    for (CFont*& font : m_builtinFonts) {
        delete font;
        font = nullptr;
    }
    for (const auto& f : kBuiltinFonts) {
        m_builtinFonts[f.slot] = CreateFittedFont(f.slot, f.points, f.pixels, kBuiltinFace);
    }
}

// The slot argument is ignored. The caller owns the returned font; NULL when there is no window or
// device context, or when no size fits.
CFont* CRemoteDisplay::CreateFittedFont(int, int points, int pixels, const char* face) {
    if (!m_hWnd) {
        return nullptr;
    }
    CClientDC dc(this); // released however the search ends
    if (!dc.m_hDC) {
        return nullptr;
    }
    CFontCandidates candidates(&dc, face);
    // On failure, the candidates' destructor deletes any candidate still held.
    return FitFontSize(points, pixels, candidates) ? candidates.Release() : nullptr;
}

void CRemoteDisplay::DrawStateText(const char* text) {
    if (!m_surface) {
        return;
    }
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    // Only the surface is changed; the text reaches the window with the next copy or paint.
    DrawStateTextOn(m_surface, client, text);
}

void CRemoteDisplay::CopySurfaceToWindow() {
    if (!m_surface) {
        return;
    }
    if (!m_hWnd) {
        return;
    }
    CClientDC dc(this);
    if (!dc.m_hDC) {
        return; // the next paint shows the surface
    }
    dc.BitBlt(m_displayOriginX, m_displayOriginY, m_surfaceWidth, m_surfaceHeight, m_surface, 0, 0, SRCCOPY);
    // The overlay is drawn after the blit so the copied surface does not cover it.
    if (m_receivingOverlay) {
        DrawReceivingOverlay(&dc);
    }
}

void CRemoteDisplay::DeleteSurface() {
    delete m_surface;
    m_surface = nullptr;
}

void CRemoteDisplay::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect r = client;
    // The surface is remade whenever the display size changed since it was made. For example, a
    // display going from 320 by 240 to 640 by 480 gets a new 640 by 480 surface, cleared black.
    if (!m_surface || m_surfaceWidth != m_displayWidth || m_surfaceHeight != m_displayHeight) {
        DeleteSurface();
        // From here on, state texts are centred in the display rectangle. With a kept surface they
        // are centred in the client rectangle instead.
        r = CRect(0, 0, m_displayWidth, m_displayHeight);
        m_surface = new COffscreenMemDC(&dc, &r);
        if (!m_surface->IsValid()) {
            // No surface: nothing is drawn and command blocks are ignored; the next paint tries again.
            DeleteSurface();
            dc.FillSolidRect(&client, kBlack);
            return;
        }
        m_surfaceWidth = m_displayWidth;
        m_surfaceHeight = m_displayHeight;
        m_surface->FillSolidRect(&r, kBlack);
        if (OnSurfaceReady()) {
            DrawStateTextOn(m_surface, r, kRedrawingText);
        }
    }
    if (m_state != REMOTE_STATE_CONNECTED) {
        // While not connected, the state text covers the surface on every paint, hiding what
        // commands drew.
        DrawStateTextOn(m_surface, r, GetStateText());
    }
    // The whole client is filled black so the area outside the display rectangle is black, then
    // the surface is placed at the display origin.
    dc.FillSolidRect(&client, kBlack);
    dc.BitBlt(m_displayOriginX, m_displayOriginY, m_surfaceWidth, m_surfaceHeight, m_surface, 0, 0, SRCCOPY);
    if (m_receivingOverlay) {
        DrawReceivingOverlay(&dc);
    }
}

BOOL CRemoteDisplay::OnEraseBkgnd(CDC*) {
    // Nothing is erased here; OnPaint paints every client pixel itself.
    return FALSE;
}

void CRemoteDisplay::OnSize(UINT, int, int) {
    Default();
    // Only m_resizeSettle is armed; Layout is not called from here.
    m_resizeSettle = REMOTE_RESIZE_SETTLE;
}

void CRemoteDisplay::OnTimer(UINT_PTR) {
    Default();
}
