// The display's mouse and keyboard handlers with the link replaced by a recorder of the bytes sent: which DTch
// and DKey packets each message gives, the mouse capture and the touch that outlives it.
#include "display/RemoteInput.h"
#include "display/win32/RemoteDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The bytes the display hands to its link, cut into packets and shown as "DTch 2 0,767" or "DKey 0 10".
class CRecordingDisplay : public CRemoteDisplay {
public:
    std::vector<BYTE> stream;

    std::vector<std::string> Packets() const {
        std::vector<std::string> packets;
        for (size_t at = 0; at + 16 <= stream.size();) {
            const BYTE* p = stream.data() + at;
            const DWORD length = U32(p + 8);
            if (length < 16 || length > stream.size() - at) {
                packets.push_back("bad length");
                break;
            }
            const std::string tag((const char*)p + 12, 4);
            std::string text = tag;
            if ((tag == "DKey" || tag == "DTch") && length == 29 && U32(p + 16) == 0) {
                text += " " + std::to_string(p[20]) + " ";
                if (tag == "DTch") {
                    text += std::to_string((int)U32(p + 21)) + "," + std::to_string((int)U32(p + 25));
                } else {
                    text += std::to_string(U32(p + 21)) + (U32(p + 25) == 0 ? "" : " nonzero tail");
                }
            } else {
                text += " length " + std::to_string(length);
            }
            packets.push_back(text);
            at += length;
        }
        return packets;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> p = Packets();
        stream.clear();
        return p;
    }

protected:
    BOOL HasLinkSocket() const override { return TRUE; }
    int SendToLink(const void* data, int length) override {
        stream.insert(stream.end(), (const BYTE*)data, (const BYTE*)data + length);
        return length;
    }

private:
    static DWORD U32(const BYTE* p) {
        return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
    }
};

HWND MakeHost() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "DisplayInputTestHost";
        ::RegisterClassA(&wc);
        registered = true;
    }
    return ::CreateWindowExA(0, "DisplayInputTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, nullptr,
                             nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

typedef std::vector<std::string> Packets;

class DisplayInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = MakeHost();
        ASSERT_NE(host, nullptr);
        // A client area of 1044 by 778 around a 1024 by 768 display: the display's origin is (10, 5).
        ASSERT_TRUE(display.Create(CWnd::FromHandle(host), 0, 0, 1045, 779));
        display.ShowWindow(SW_SHOW);
        display.SetDisplaySize(1024, 768, FALSE);
        ASSERT_EQ(display.m_displayOriginX, 10);
        ASSERT_EQ(display.m_displayOriginY, 5);
        display.m_state = REMOTE_STATE_CONNECTED;
        other = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 790, 50, 10, host, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override {
        display.DestroyWindow();
        ::DestroyWindow(host);
    }
    void Mouse(UINT message, int x, int y) { display.SendMessage(message, 0, MAKELPARAM(x, y)); }
    // A key message as the loop takes it from the queue: TRUE when the display keeps it.
    BOOL Key(UINT message, WPARAM wParam, LPARAM lParam = 0, HWND target = nullptr) {
        MSG msg = {};
        msg.hwnd = target ? target : display.m_hWnd;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        return display.PreTranslateMessage(&msg);
    }

    HWND host = nullptr, other = nullptr;
    CRecordingDisplay display;
};
} // namespace

TEST_F(DisplayInputTest, ATouchIsPressedDraggedAndReleasedWithTheMouseCaptured) {
    Mouse(WM_LBUTTONDOWN, 10, 5);
    EXPECT_EQ(::GetCapture(), display.m_hWnd);
    EXPECT_EQ(::GetFocus(), display.m_hWnd);
    Mouse(WM_MOUSEMOVE, -40, 900); // outside the window: the capture keeps the moves coming
    Mouse(WM_MOUSEMOVE, 500, 300);
    Mouse(WM_MOUSEMOVE, 500, 300); // every move is sent
    Mouse(WM_LBUTTONUP, 2000, 2000);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(display.m_captured);
    EXPECT_EQ(display.Take(),
              (Packets{"DTch 0 0,0", "DTch 2 0,767", "DTch 2 490,295", "DTch 2 490,295", "DTch 1 1023,767"}));

    Mouse(WM_LBUTTONDOWN, 1033, 772); // the last pixel
    Mouse(WM_LBUTTONUP, 1033, 772);
    EXPECT_EQ(display.Take(), (Packets{"DTch 0 1023,767", "DTch 1 1023,767"}));
}

TEST_F(DisplayInputTest, PressesOutsideTheDisplayOrTheConnectedStateStartNoTouch) {
    Mouse(WM_LBUTTONDOWN, 1034, 10); // beside the display, inside the window
    EXPECT_EQ(::GetCapture(), display.m_hWnd);
    EXPECT_TRUE(display.m_captured);
    Mouse(WM_MOUSEMOVE, 100, 100);
    Mouse(WM_LBUTTONUP, 100, 100);
    EXPECT_EQ(::GetCapture(), nullptr);

    for (DWORD state : {0u, 1u, 2u, 3u, 4u, 6u, 7u}) {
        display.m_state = state;
        Mouse(WM_LBUTTONDOWN, 100, 100);
        Mouse(WM_MOUSEMOVE, 110, 110);
        Mouse(WM_LBUTTONUP, 110, 110);
        EXPECT_FALSE(display.m_touchActive) << state;
    }
    EXPECT_TRUE(display.Take().empty());
}

TEST_F(DisplayInputTest, ATouchOutlivesTheCaptureUntilItsRelease) {
    Mouse(WM_LBUTTONDOWN, 100, 100);
    ::SetFocus(other); // the focus goes: so does the capture, not the touch
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(display.m_captured);
    EXPECT_TRUE(display.m_touchActive);
    Mouse(WM_MOUSEMOVE, 120, 120); // no capture: moves send nothing
    Mouse(WM_LBUTTONUP, 130, 130);
    EXPECT_EQ(display.Take(), (Packets{"DTch 0 90,95", "DTch 1 120,125"}));

    // A link that closes during a touch: the next connection's first release ends it, and with a capture again
    // the moves before it are drags.
    Mouse(WM_LBUTTONDOWN, 100, 100);
    display.m_state = REMOTE_STATE_DISCONNECTED;
    display.m_captured = FALSE;
    ::ReleaseCapture();
    display.m_state = REMOTE_STATE_CONNECTED;
    Mouse(WM_LBUTTONDOWN, 1040, 10); // outside the display: no new touch, but the old one is still on
    Mouse(WM_MOUSEMOVE, 1040, 10);
    Mouse(WM_LBUTTONUP, 1040, 10);
    EXPECT_EQ(display.Take(), (Packets{"DTch 0 90,95", "DTch 2 1023,5", "DTch 1 1023,5"}));
}

TEST_F(DisplayInputTest, ADisplayWithoutPixelsSendsNoPointerCoordinates) {
    Mouse(WM_LBUTTONDOWN, 100, 100);
    display.SetDisplaySize(0, 768, FALSE);
    Mouse(WM_MOUSEMOVE, 100, 100);
    Mouse(WM_LBUTTONUP, 100, 100);
    EXPECT_FALSE(display.m_touchActive);
    display.SetDisplaySize(1024, 0, FALSE);
    Mouse(WM_LBUTTONDOWN, 522, 389);
    Mouse(WM_LBUTTONUP, 522, 389);
    EXPECT_EQ(display.Take(), (Packets{"DTch 0 90,95"}));
}

TEST_F(DisplayInputTest, KeyMessagesBecomeDeskKeysAndEnterEscapeAndArrowsAreKept) {
    const LPARAM repeat = 1 << 30;
    EXPECT_FALSE(Key(WM_KEYDOWN, 'A'));
    EXPECT_FALSE(Key(WM_KEYDOWN, 'A', repeat | 1));
    EXPECT_TRUE(Key(WM_CHAR, 'a'));
    EXPECT_FALSE(Key(WM_KEYUP, 'A', (LPARAM)0xC0000001));
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_RETURN));
    EXPECT_TRUE(Key(WM_KEYUP, VK_ESCAPE));
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_LEFT, repeat));
    EXPECT_FALSE(Key(WM_KEYDOWN, VK_F13));
    EXPECT_TRUE(Key(WM_SYSKEYDOWN, VK_F4));
    EXPECT_TRUE(Key(WM_SYSKEYUP, VK_MENU));
    EXPECT_FALSE(Key(WM_DEADCHAR, '^'));
    EXPECT_FALSE(Key(WM_KEYDOWN, VK_RETURN, 0, other)); // addressed to another window
    EXPECT_EQ(display.Take(), (Packets{"DKey 0 10", "DKey 2 10", "DKey 3 97", "DKey 1 10", "DKey 0 74", "DKey 1 127",
                                       "DKey 2 112", "DKey 0 93"}));

    display.m_state = REMOTE_STATE_DISCONNECTED;
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_RETURN));
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_ESCAPE));
    EXPECT_TRUE(Key(WM_CHAR, 'a'));
    EXPECT_FALSE(Key(WM_KEYDOWN, VK_TAB));
    EXPECT_TRUE(display.Take().empty());
}

TEST_F(DisplayInputTest, TheKeySendersWorkOnlyWhenConnected) {
    DWORD code = 0;
    EXPECT_TRUE(CRemoteDisplay::MapVirtualKeyToDeskKey(VK_ESCAPE, &code)); // the whole table is tested in the core
    EXPECT_EQ(code, 127u);
    display.SendKeyPress(300);
    display.SendKeyDown(0xFFFF);
    display.SendKeyUp(7);
    display.SendKeyRepeat(8);
    EXPECT_EQ(display.Take(), (Packets{"DKey 0 300", "DKey 1 300", "DKey 0 65535", "DKey 1 7", "DKey 2 8"}));
    display.m_state = REMOTE_STATE_CONNECTING_DISPLAY;
    display.SendKeyPress(1);
    display.SendKeyDown(1);
    display.SendKeyUp(1);
    display.SendKeyRepeat(1);
    EXPECT_TRUE(display.Take().empty());
}
