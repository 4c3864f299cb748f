// The display window's surface, state texts, geometry, frames, requests, overlay, built-in fonts and uploads,
// read back from the window and its surface; and a frame played by the test desk and the state text of a desk that
// refuses the link, seen in the window.
#include "TestSurface.h"

#include "display/DisplayGeometry.h"
#include "display/win32/RemoteDisplay.h"
#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"
#include "foundation/Log.h"
#include "protocol/RemoteListenerDesk.h"
#include "protocol/RemoteNetworkBuilder.h"
#include "support/BmpFile.h"
#include "support/FontBlobFile.h"
#include "support/GfxBlock.h"
#include "support/win32/MessagePump.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using testsupport::PumpUntil;

// OVERLAY is compared exactly against window pixels as the receiving overlay's grey.
const COLORREF BLACK = RGB(0, 0, 0), WHITE = RGB(255, 255, 255), RED = RGB(255, 0, 0), BLUE = RGB(0, 0, 255),
               GREEN = RGB(0, 255, 0), YELLOW = RGB(255, 255, 0), OVERLAY = RGB(192, 192, 192);

// The static flag registers the class once per process. The popup is visible, has no parent, sits
// at the screen origin and uses the default window procedure, so it only serves as the display's
// parent.
HWND MakeHost(int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "DisplayPaintTestHost";
        ::RegisterClassA(&wc);
        registered = true;
    }
    return ::CreateWindowExA(0, "DisplayPaintTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                             nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

// The packets waiting in the send queue, as "tag u32 u32...".
std::vector<std::string> Queued(CRemoteDisplay& display) {
    // Peek copies without consuming, so every call sees the same packets until m_sendQueue.Reset.
    // Each packet is read as bytes 8 to 11 holding its length including a 16-byte header, bytes 12
    // to 15 its four-letter tag, then 32-bit fields.
    std::vector<BYTE> bytes(display.m_sendQueue.GetUsed());
    display.m_sendQueue.Peek(bytes.data(), (DWORD)bytes.size());
    std::vector<std::string> packets;
    // The walk stops once fewer than 16 bytes, one header, remain.
    for (size_t at = 0; at + 16 <= bytes.size();) {
        const DWORD length = *(const DWORD*)&bytes[at + 8];
        std::string line(bytes.begin() + at + 12, bytes.begin() + at + 16);
        // Fields are read only while four whole bytes fit inside the declared length, so a shorter
        // tail is dropped.
        for (size_t field = at + 16; field + 4 <= at + length; field += 4) {
            line += " " + std::to_string(*(const DWORD*)&bytes[field]);
        }
        packets.push_back(line);
        // A declared length under 16 could not reach the next header, so it ends the walk instead
        // of looping. For example, a 20-byte "DDrw" packet whose one field is 0 yields "DDrw 0".
        at += length < 16 ? bytes.size() : length;
    }
    return packets;
}

// The extent of the pixels that are not black: left, top, right, bottom (exclusive); empty when there are none.
CRect InkExtent(const SurfacePixels& p) {
    // Starting inverted (left at the width, right at 0) lets the first ink pixel set all four
    // sides. With no ink, right stays below left, which IsRectEmpty reports as empty.
    CRect r(p.Width(), p.Height(), 0, 0);
    for (int y = 0; y < p.Height(); ++y) {
        for (int x = 0; x < p.Width(); ++x) {
            if (p.At(x, y) != BLACK) {
                r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                // Adding 1 makes right and bottom exclusive: a single ink pixel at (5, 7) gives
                // (5, 7, 6, 8).
                r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
        }
    }
    return r;
}

class DisplayPaint : public ::testing::Test {
protected:
    // A client area of 324 by 243 around a 320 by 240 display: the origin is (2, 1).
    void SetUp() override {
        host = MakeHost(400, 300);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(display.Create(CWnd::FromHandle(host), 0, 0, 325, 244));
        // The log is attached before any state change so the status lines reach LogText.
        display.m_log = &log;
        // With variable FALSE the display keeps 320 by 240 and is centred by integer halving: (324
        // - 320) / 2 = 2 and (243 - 240) / 2 = 1.
        display.SetDisplaySize(320, 240, FALSE);
        display.ShowWindow(SW_SHOW);
        // UpdateWindow forces the first paint now; the tests below rely on the surface already
        // existing when they start.
        display.UpdateWindow();
    }
    void TearDown() override {
        display.DestroyWindow();
        ::DestroyWindow(host);
    }
    // Window reads the client area as shown, while Surface reads the offscreen surface that frames
    // draw into. The two differ until ENDFRAME.
    SurfacePixels Window() { return SurfacePixels::OfClient(display.m_hWnd); }
    SurfacePixels Surface() {
        return SurfacePixels(display.m_surface->m_hDC, 0, 0, display.m_surfaceWidth, display.m_surfaceHeight);
    }
    // The block goes straight to the command executor, without any packet around it.
    void Run(const GfxBlock& block) { display.ExecuteGfxCommands(block.Size(), block.Data()); }
    void Repaint() {
        display.Invalidate(TRUE);
        display.UpdateWindow();
    }
    std::string LogText() {
        CString text;
        log.GetText(text);
        return text.GetString();
    }
    // Attach must succeed on the builder's bytes, so a packet that fails to parse fails the test
    // instead of reaching DispatchPacket.
    void Dispatch(const CRemoteNetworkBuilder& packet) {
        CRemoteNetworkPacket view;
        ASSERT_TRUE(view.Attach(packet.GetData(), packet.GetSize()));
        display.DispatchPacket(&view);
    }

    HWND host = nullptr;
    CLog log;
    CRemoteDisplay display;
};

TEST_F(DisplayPaint, TheFirstPaintMakesTheSurfaceAndShowsTheStateTextAtTheTopCentre) {
    ASSERT_NE(display.m_surface, nullptr);
    EXPECT_EQ(display.m_surfaceWidth, 320);
    EXPECT_EQ(display.m_surfaceHeight, 240);
    EXPECT_EQ(display.m_displayOriginX, 2);
    EXPECT_EQ(display.m_displayOriginY, 1);

    // Text shapes are the font's: only where the ink lies is checked.
    SurfacePixels initialising = Window();
    const CRect text = InkExtent(initialising);
    ASSERT_FALSE(text.IsRectEmpty());
    EXPECT_GT(initialising.Count(text, WHITE), 20);
    EXPECT_LE(text.top, 20) << "at the top of the display";
    // 162 is the display's centre in client coordinates: origin 2 plus half of 320. Three pixels
    // of slack allow for the font's rounding.
    EXPECT_LE(abs((text.left + text.right) / 2 - 162), 3) << "centred on the display";
    // The two columns left of the display, over all 243 rows.
    EXPECT_EQ(initialising.Count(CRect(0, 0, 2, 243), BLACK), 2 * 243) << "the client area around it is black";
    // Rows 241 and 242 lie below the 240 display rows that start at y = 1.
    EXPECT_EQ(initialising.Count(CRect(0, 241, 324, 243), BLACK), 2 * 324);

    display.SetState(REMOTE_STATE_DISCONNECTED, "User Disconnected");
    EXPECT_NE(LogText().find("Status changed to Disconnected - (User Disconnected)"), std::string::npos);
    const CRect longer = InkExtent(Window());
    EXPECT_GT(longer.Width(), text.Width() + 40) << "\"Disconnected. (User Disconnected)\"";
    EXPECT_LE(abs((longer.left + longer.right) / 2 - 162), 3);
}

TEST_F(DisplayPaint, ANewSurfaceWhileConnectedAsksForOneRedraw) {
    display.SetState(REMOTE_STATE_CONNECTED, nullptr);
    // Entering the connected state queues one "WSAC" packet with no fields. Reset empties the
    // queue so later checks see only new packets.
    EXPECT_EQ(Queued(display), std::vector<std::string>{"WSAC"});
    display.m_sendQueue.Reset();

    // Clearing the pending flag lets the next surface change send its own request.
    display.m_redrawPending = FALSE;
    display.SetDisplaySize(300, 200, FALSE);
    display.UpdateWindow();
    EXPECT_EQ(display.m_surfaceWidth, 300);
    EXPECT_EQ(Queued(display), std::vector<std::string>{"DDrw 0"});
    EXPECT_TRUE(display.m_redrawPending);
    EXPECT_TRUE(InkExtent(Window()).IsRectEmpty()) << "a black surface, no text";

    // A second change before the desk's next frame: "Redrawing..." and no second request.
    display.SetDisplaySize(310, 220, FALSE);
    // m_redrawPending is still TRUE here, so the queue keeps its single "DDrw 0" and the window
    // shows text instead of a black surface.
    display.UpdateWindow();
    EXPECT_EQ(display.m_surfaceWidth, 310);
    EXPECT_EQ(Queued(display), std::vector<std::string>{"DDrw 0"});
    const CRect text = InkExtent(Window());
    ASSERT_FALSE(text.IsRectEmpty());
    EXPECT_LE(text.top, 25);
}

TEST_F(DisplayPaint, TheDisplayIsCentredInTheClientAreaAndAResizeStartsTheSettleCountdown) {
    struct Case {
        int clientW, clientH;
        DWORD w, h;
        BOOL variable;
        int displayW, displayH, originX, originY;
    };
    // The origin is the spare client size halved, rounded toward zero. 1026 - 1024 = 2 gives 1;
    // 1021 - 1024 = -3 gives -1, so the display overhangs both sides. With variable TRUE, the
    // display takes the 900 by 650 client size rather than the 1024 by 700 asked for, at origin 0.
    const Case cases[] = {
        {1026, 771, 1024, 768, FALSE, 1024, 768, 1, 1},
        {1021, 768, 1024, 768, FALSE, 1024, 768, -1, 0},
        {900, 650, 1024, 700, TRUE, 900, 650, 0, 0},
    };
    for (const Case& c : cases) {
        // Zeroing the countdown first proves that each MoveWindow sets it to 500 again.
        display.m_resizeSettle = 0;
        display.MoveWindow(0, 0, c.clientW, c.clientH);
        EXPECT_EQ(display.m_resizeSettle, 500) << c.clientW;
        display.SetDisplaySize(c.w, c.h, c.variable);
        EXPECT_EQ(display.m_displayWidth, c.displayW) << c.clientW;
        EXPECT_EQ(display.m_displayHeight, c.displayH) << c.clientW;
        EXPECT_EQ(display.m_displayOriginX, c.originX) << c.clientW;
        EXPECT_EQ(display.m_displayOriginY, c.originY) << c.clientW;
    }
}

TEST_F(DisplayPaint, FramesDrawOnTheSurfaceAndReachTheWindowAtTheirEnd) {
    GfxBlock start;
    // Fill coordinates are inclusive: (0, 0) to (9, 9) is 10 by 10, the 100 red pixels counted
    // below. The black FillRgb over (0, 0) to (319, 239) covers the whole surface.
    start.Palette(1, 255, 0, 0).Begin().Palette(1, 255, 0, 0).FillRgb(0, 0, 319, 239, 0, 0, 0).Fill(0, 0, 9, 9, 1);
    start.Finish();
    Run(start);
    EXPECT_EQ(Surface().Count(CRect(0, 0, 10, 10), RED), 100);
    EXPECT_EQ(Window().Count(CRect(0, 0, 324, 243), RED), 0) << "nothing reaches the window before ENDFRAME";

    // The fill reaches past the surface, so only its pixel (319, 239) lands. EndFrame then brings
    // it to the window at origin (2, 1) plus (319, 239), which is (321, 240).
    Run(GfxBlock().FillRgb(319, 239, 400, 400, 0, 0, 255).EndFrame().Finish());
    SurfacePixels shown = Window();
    EXPECT_EQ(shown.Count(CRect(2, 1, 12, 11), RED), 100) << "at the display origin";
    // The total equals the square's count, so the frame appears once and only at the origin.
    EXPECT_EQ(shown.Count(CRect(0, 0, 324, 243), RED), 100);
    EXPECT_EQ(shown.At(321, 240), BLUE);

    // Connected, a paint shows the last frame; in another state it shows the state text over it.
    display.m_state = REMOTE_STATE_CONNECTED;
    Repaint();
    SurfacePixels repainted = Window();
    const CRect all(0, 0, 324, 243);
    EXPECT_EQ(repainted.Count(CRect(2, 1, 12, 11), RED), 100);
    // Every window pixel is red, blue or black, so no white state text is drawn while connected.
    EXPECT_EQ(repainted.Count(all, RED) + repainted.Count(all, BLUE) + repainted.Count(all, BLACK), 324 * 243);
    display.m_state = REMOTE_STATE_CONNECTING_SOCKET;
    Repaint();
    // In the connecting state, a paint shows none of the frame's red.
    EXPECT_EQ(Window().Count(CRect(0, 0, 324, 243), RED), 0);
}

TEST_F(DisplayPaint, BlocksBeforeTheFirstPaintAreIgnored) {
    // This display was never shown or painted. After the block, m_inFrame stays FALSE and palette
    // slot 3 stays zero, so both BEGIN and PALETTE were dropped.
    CRemoteDisplay unpainted;
    ASSERT_TRUE(unpainted.Create(CWnd::FromHandle(host), 0, 0, 50, 50));
    GfxBlock block;
    block.Begin().Palette(3, 1, 2, 3).Finish();
    unpainted.ExecuteGfxCommands(block.Size(), block.Data());
    EXPECT_FALSE(unpainted.m_inFrame);
    EXPECT_EQ(unpainted.m_palette[3], 0u);
    unpainted.DestroyWindow();
}

TEST_F(DisplayPaint, UnknownImagesAndFontsAreLoggedAndRequested) {
    Run(GfxBlock()
            .Begin()
            .Tile(9, 0, 0, 0, 0, 5, 5)
            .FontText(4, 1, 0, 0, 5, 5, 0, 0, "x")
            .Image(9, 0, 0, 1, 1, 0, 0, 1, 1)
            .EndFrame()
            .Finish());
    // Each missing reference queues its own request in command order, so image 9, named by both
    // TILE and IMAGE, is requested twice. Each request carries a leading 0, then the id.
    EXPECT_EQ(Queued(display), (std::vector<std::string>{"ImgM 0 9", "FntM 0 4", "ImgM 0 9"}));
    const std::string text = LogText();
    EXPECT_NE(text.find("Image Not Found 9"), std::string::npos);
    EXPECT_NE(text.find("Font Not Found 4"), std::string::npos);
}

TEST_F(DisplayPaint, TheReceivingOverlayIsAGreyBoxCentredOnTheSurface) {
    display.m_state = REMOTE_STATE_CONNECTED;
    display.ShowReceivingOverlay(TRUE);
    display.UpdateWindow();
    // The text is measured with the window DC's default font, and ReceivingOverlayBox turns that
    // size into the expected box. One pixel inside opposite corners must be grey, and one left of
    // the box black.
    SIZE text = {};
    HDC dc = ::GetDC(display.m_hWnd);
    ::GetTextExtentPoint32A(dc, "Receiving Image Data...", 23, &text);
    ::ReleaseDC(display.m_hWnd, dc);
    const RECT box = ReceivingOverlayBox(320, 240, text);
    SurfacePixels shown = Window();
    EXPECT_EQ(shown.At(box.left + 1, box.top + 1), OVERLAY);
    EXPECT_EQ(shown.At(box.right - 2, box.bottom - 2), OVERLAY);
    EXPECT_EQ(shown.At(box.left - 1, box.top + 1), BLACK);
    // The text is the system font's, dark on the grey that also fills its cell.
    const RECT rim = {box.left, box.top, box.right, box.top + 10};
    // The top 10 rows of the box are grey across its full width, with no text ink there.
    EXPECT_EQ(shown.Count(rim, OVERLAY), (rim.right - rim.left) * 10);
    EXPECT_GT(shown.Count(box, BLACK), 20);

    display.ShowReceivingOverlay(FALSE);
    display.UpdateWindow();
    EXPECT_EQ(Window().Count(CRect(0, 0, 324, 243), OVERLAY), 0);
}

TEST_F(DisplayPaint, BuiltInFontsFitTheirPixelHeights) {
    display.CreateBuiltinFonts();
    // Each listed slot has its target pixel height, and exactly 5 fonts exist across
    // m_builtinFonts.
    const struct { int slot, pixels; } fitted[] = {{0, 10}, {1, 12}, {2, 13}, {6, 8}, {7, 9}};
    int made = 0;
    for (CFont* font : display.m_builtinFonts) {
        made += font != nullptr;
    }
    EXPECT_EQ(made, 5);
    HDC dc = ::GetDC(display.m_hWnd);
    for (const auto& f : fitted) {
        ASSERT_NE(display.m_builtinFonts[f.slot], nullptr) << f.slot;
        // The font is selected only for measuring, and the old object is restored before the DC is
        // released. The cy of "MXYy" is compared with the slot's height.
        HGDIOBJ old = ::SelectObject(dc, display.m_builtinFonts[f.slot]->m_hObject);
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, "MXYy", 4, &size);
        ::SelectObject(dc, old);
        // The substitute face decides whether an exact fit exists; the search ends on it or just past it.
        EXPECT_LE(abs(size.cy - f.pixels), 1) << "slot " << f.slot;
    }
    ::ReleaseDC(display.m_hWnd, dc);

    // Made again on every connection, the old ones deleted.
    const DWORD left = testsupport::GdiObjectsLeft();
    // Making the fonts again must delete the earlier ones, so the GDI object count is unchanged.
    display.CreateBuiltinFonts();
    EXPECT_EQ(testsupport::GdiObjectsLeft(), left);

    // TEXT draws with them, in its colour, inside its clip.
    Run(GfxBlock().Begin().Palette(5, 0, 255, 0).Text(1, 5, 0, 0, 100, 40, 4, 4, "MXYy").EndFrame().Finish());
    const int green = Surface().Count(CRect(0, 0, 320, 240), GREEN);
    EXPECT_GT(green, 20);
    // Every green pixel on the surface lies within (4, 4) to (100, 40), so the text is clipped
    // there.
    EXPECT_EQ(Surface().Count(CRect(4, 4, 101, 41), GREEN), green);
}

namespace {
// Each value is written as four bytes. Returning the builder lets Upload chain it.
CRemoteNetworkBuilder& Fields(CRemoteNetworkBuilder& b, std::initializer_list<DWORD> fields) {
    for (DWORD f : fields) {
        b.Write(4, &f);
    }
    return b;
}
std::unique_ptr<CRemoteNetworkBuilder> Upload(const char* tag, std::initializer_list<DWORD> fields,
                                              const std::vector<BYTE>& body) {
    auto b = std::make_unique<CRemoteNetworkBuilder>();
    // The cast treats tag as a five-character array, four letters plus terminator, which is what
    // RemoteTag takes. Only four-letter literals may be passed.
    b->WriteHeader(RemoteTag(*reinterpret_cast<const char(*)[5]>(tag)));
    Fields(*b, fields);
    // An empty body writes nothing, so packets such as ImgC and ImgR carry only their fields.
    if (!body.empty()) {
        b->Write((DWORD)body.size(), body.data());
    }
    b->FinishPacket();
    return b;
}
} // namespace

TEST_F(DisplayPaint, UploadsReplaceByIdAndAFailedUploadKeepsTheOlder) {
    display.m_state = REMOTE_STATE_CONNECTED;
    CRemoteImageManager& images = display.m_imageManager;
    const std::vector<BYTE> rgb = {1, 2, 3, 4, 5, 6};
    // The fields are 0, id 5, body size 6, width 2, height 1 and a final 0. At three bytes a
    // pixel, 2 by 1 matches the 6-byte body exactly.
    Dispatch(*Upload("ImgU", {0, 5, 6, 2, 1, 0}, rgb));
    CRemoteImage* first = images.FindImage(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 2u);

    Dispatch(*Upload("ImgU", {0, 5, 5, 2, 1, 0}, {1, 2, 3, 4, 5})); // one byte short of 2 x 1 x 3
    Dispatch(*Upload("ImgU", {0, 5, 4, 5000, 1, 1}, {1, 2, 3, 4})); // over the size cap
    BmpFile bad;
    // A two-bit BMP is the malformed case here and must be rejected.
    bad.bits = 2;
    const std::vector<BYTE> badFile = bad.Bytes();
    Dispatch(*Upload("BmpU", {0, 5, (DWORD)badFile.size(), 0}, badFile));
    // This ImgC gives 2 where the gradient reference below gives 1.
    Dispatch(*Upload("ImgC", {0, 5, 2, 10, 10, 0}, {}));
    // Each of the four uploads above fails, and image 5 must stay the same object.
    EXPECT_EQ(images.FindImage(5), first) << "failed uploads leave the older image";

    BmpFile bmp;
    bmp.width = 3;
    // Three pixels at three bytes each make 9 bytes, padded to 12 because BMP rows are multiples
    // of four bytes. The final field 1 comes with IsTransparent being true.
    bmp.pixels = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    const std::vector<BYTE> file = bmp.Bytes();
    Dispatch(*Upload("BmpU", {0, 5, (DWORD)file.size(), 1}, file));
    ASSERT_NE(images.FindImage(5), nullptr);
    EXPECT_EQ(images.FindImage(5)->GetWidth(), 3u);
    EXPECT_TRUE(images.FindImage(5)->IsTransparent());

    // No gradient exists until a reference of kind 1 arrives, and the manager has one as soon as
    // that reference is stored.
    EXPECT_FALSE(images.HasGradientImage());
    Dispatch(*Upload("ImgC", {0, 6, 1, 100, 50, 0}, {}));
    ASSERT_NE(images.FindImage(6), nullptr);
    EXPECT_EQ(images.FindImage(6)->GetKind(), (DWORD)CRemoteImage::KIND_GRADIENT);
    EXPECT_TRUE(images.HasGradientImage()) << "made with the reference, not in the middle of the first frame";
    // A width of 0xFFFFFFFF and a height of 0 are stored as given.
    Dispatch(*Upload("ImgC", {0, 7, 1, 0xFFFFFFFF, 0, 0}, {})); // a reference of any size is kept
    ASSERT_NE(images.FindImage(7), nullptr);
    EXPECT_EQ(images.FindImage(7)->GetWidth(), 0xFFFFFFFFu);

    FontBlobFile font;
    font.glyphs['A'] = FontBlobFile::FromRows({"#", "#"});
    const std::vector<BYTE> blob = font.Bytes();
    Dispatch(*Upload("FntU", {0, 3, (DWORD)blob.size(), 0}, blob));
    CRemoteFont* loaded = images.FindFont(3);
    ASSERT_NE(loaded, nullptr);
    // Dropping the last byte leaves glyph 'A''s two rows unfinished, so the upload fails and font
    // 3 stays the same object.
    std::vector<BYTE> cut(blob.begin(), blob.end() - 1); // the glyph's bits end past the blob
    Dispatch(*Upload("FntU", {0, 3, (DWORD)cut.size(), 0}, cut));
    EXPECT_EQ(images.FindFont(3), loaded);

    Dispatch(*Upload("ImgR", {0, 5}, {}));
    EXPECT_EQ(images.FindImage(5), nullptr);
    // Removing an unknown id, 77, leaves the other images in place.
    Dispatch(*Upload("ImgR", {0, 77}, {}));
    EXPECT_NE(images.FindImage(6), nullptr);

    display.Disconnect(TRUE, "gone"); // every disconnect empties the manager
    EXPECT_EQ(images.FindImage(6), nullptr);
    EXPECT_EQ(images.FindFont(3), nullptr);
}

TEST_F(DisplayPaint, AFramePlayedByTheTestDeskShowsAtTheDisplayOrigin) {
    // Sockets must be initialised before Connect opens one.
    ASSERT_TRUE(AfxSocketInit());
    testsupport::CTempFile record("gfx");
    testsupport::CTestDeskProcess desk;
    // Port 0 lets the system choose, and the desk writes "listening <port>" into the record file,
    // which is polled below.
    ASSERT_TRUE(desk.Start("--display --tcp-port 0 --no-announce --duration 60 --play picture --record \"" +
                           record.Path() + "\""));
    std::string port;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string text = record.Read();
            const size_t at = text.find("listening ");
            if (at == std::string::npos) {
                return false;
            }
            // The port runs from just past the 10 characters of "listening " to the end of that
            // line.
            port = text.substr(at + 10, text.find('\n', at) - at - 10);
            return true;
        },
        20000));
    CRemoteListenerDesk deskRecord;
    deskRecord.m_address = "127.0.0.1";
    deskRecord.m_port = (WORD)std::stoul(port);
    // Uploads of an earlier link do not survive a new connection.
    CRemoteImageManager& images = display.m_imageManager;
    // Image 1 and font 62 are added before Connect, which clears them. That is why the desk's
    // frame later finds font 62 missing.
    CRemoteImage* stale = new CRemoteImage(&images);
    stale->m_id = 1;
    images.AddImage(stale);
    CRemoteFont* staleFont = new CRemoteFont;
    staleFont->m_id = 62;
    images.AddFont(staleFont);
    display.Connect(&deskRecord, nullptr, FALSE);
    EXPECT_EQ(images.FindImage(1), nullptr);
    EXPECT_EQ(images.FindFont(62), nullptr);

    ASSERT_TRUE(
        PumpUntil([&] { return record.Read().find("received DGCp id=0 token=60") != std::string::npos; }, 20000))
        << record.Read();
    // Requests for what the frame named but the display lacks go out before the acknowledgement.
    const std::string received = record.Read();
    // The frame names image 61 and font 62, which the display never received, so both requests
    // appear in the desk's record.
    EXPECT_NE(received.find("received ImgM id=0 image=61"), std::string::npos) << received;
    EXPECT_NE(received.find("received FntM id=0 font=62"), std::string::npos) << received;
    // Blue field; image 1 tiled over (2, 2)-(6, 6): red and white on its diagonal, the field through the rest;
    // image 2 at (10, 2): its magenta shows the field, then green; "I I" in yellow from (20, 2), 2 by 3 glyphs
    // with a space of 2.
    std::vector<std::string> rows(6, std::string(28, '#'));
    // Map turns blue, red, green, white and yellow into '#', '.', 'b', 'c' and 'a'. The tiled
    // image gives red at even and white at odd diagonal spots on rows 2 to 5. Green is at (11, 2).
    // The yellow glyphs fill columns 20, 21, 24 and 25 over rows 2 to 4.
    for (int y : {2, 4}) {
        rows[y][2] = rows[y][4] = '.';
        rows[y + 1][3] = rows[y + 1][5] = 'c';
    }
    rows[2][11] = 'b';
    for (int y = 2; y < 5; ++y) {
        for (int x : {20, 21, 24, 25}) {
            rows[y][x] = 'a';
        }
    }
    // Rows are joined with '/' so a failure prints the whole map on one line.
    std::string expected;
    for (const std::string& row : rows) {
        expected += row + "/";
    }
    std::string shown;
    EXPECT_TRUE(PumpUntil(
        [&] {
            SurfacePixels window = Window();
            // The 28 by 6 area is read from the window, offset by the display origin.
            CRect area(2, 1, 2 + 28, 1 + 6); // the display origin is (2, 1)
            shown = window.Map(area, {BLUE, RED, GREEN, WHITE, YELLOW}, "#.bca");
            return shown == expected;
        },
        5000))
        << shown;
    ASSERT_NE(images.FindImage(1), nullptr);
    ASSERT_NE(images.FindFont(3), nullptr);
    // A disconnect without TRUE also empties the manager, so the desk's uploads are gone
    // afterwards.
    display.Disconnect(FALSE, "User Disconnected");
    EXPECT_EQ(images.FindImage(1), nullptr);
    EXPECT_EQ(images.FindImage(2), nullptr);
    EXPECT_EQ(images.FindFont(3), nullptr);
    EXPECT_TRUE(desk.WaitForExit(10000));
}
} // namespace

namespace {
// The port the test desk recorded that it listens on; empty when it never did.
std::string ListeningPort(const testsupport::CTempFile& record) {
    // port is set only when the line is found, so a 20-second timeout leaves it empty.
    std::string port;
    PumpUntil(
        [&] {
            const std::string text = record.Read();
            const size_t at = text.find("listening ");
            if (at == std::string::npos) {
                return false;
            }
            port = text.substr(at + 10, text.find('\n', at) - at - 10);
            return true;
        },
        20000);
    return port;
}

TEST_F(DisplayPaint, ARefusedOrRejectedLinkShowsItsStateTextInTheWindow) {
    ASSERT_TRUE(AfxSocketInit());
    // The desk refuses the link in one case and expects a password other than the one sent in the
    // other. Each case gives the state, on-screen text and log line to expect.
    const struct {
        const char* options;
        const char* password;
        DWORD state;
        const char* text;
        const char* logLine;
    } cases[] = {
        {"--refuse", nullptr, REMOTE_STATE_CONNECT_FAILED, "Display Connect Failed.",
         "Status changed to Connect Failed - ()"},
        {"--password right", "wrong", REMOTE_STATE_PASSWORD_INVALID, "Password Incorrect.",
         "Status changed to Password Invalid - ()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        testsupport::CTempFile record("rfs");
        testsupport::CTestDeskProcess desk;
        ASSERT_TRUE(desk.Start(std::string("--display --tcp-port 0 --no-announce --duration 60 ") + c.options +
                               " --record \"" + record.Path() + "\""));
        const std::string port = ListeningPort(record);
        ASSERT_FALSE(port.empty()) << record.Read();
        CRemoteListenerDesk deskRecord;
        deskRecord.m_address = "127.0.0.1";
        deskRecord.m_port = (WORD)std::stoul(port);
        display.Connect(&deskRecord, c.password, FALSE);
        // The state arrives from the socket, so messages are pumped until it matches.
        ASSERT_TRUE(PumpUntil([&] { return display.m_state == c.state; }, 20000)) << record.Read();
        EXPECT_NE(LogText().find(c.logLine), std::string::npos) << LogText();

        // White text at the top centre of the display, as wide as the state's text in the surface's font; the
        // same after a forced repaint.
        SIZE extent = {};
        // The surface DC's font gives the expected size: the ink must be within 4 pixels of
        // extent.cx wide and end by 1 + extent.cy, since the display starts at y = 1.
        ASSERT_TRUE(::GetTextExtentPoint32A(display.m_surface->m_hDC, c.text, (int)strlen(c.text), &extent));
        // The Repaint at the end of the first pass is what the second pass checks.
        for (const char* when : {"after the state change", "after a repaint"}) {
            SCOPED_TRACE(when);
            const SurfacePixels shown = Window();
            const CRect ink = InkExtent(shown);
            ASSERT_FALSE(ink.IsRectEmpty()) << "the window is all black";
            EXPECT_GT(shown.Count(ink, WHITE), 20);
            EXPECT_GE(ink.top, 1) << "inside the display, which starts at (2, 1)";
            EXPECT_LE(ink.bottom, 1 + extent.cy);
            EXPECT_LE(abs((ink.left + ink.right) / 2 - 162), 3) << "centred on the display";
            EXPECT_LE(abs(ink.Width() - extent.cx), 4) << "\"" << c.text << "\" is " << extent.cx << " wide";
            Repaint();
        }
        // Disconnecting in each case lets the next case's Connect start from a closed link.
        display.Disconnect(FALSE, "User Disconnected");
        EXPECT_TRUE(desk.WaitForExit(10000));
    }
}
} // namespace
