// Real keyboard and mouse input (SendInput) into a display and a watch window connected to the test desk process
// on 127.0.0.1: what the desk records is what the operator did. The input goes to the foreground window and
// the window under the pointer, so these tests run alone (test.cmake) and still retry a step whose input
// another process's window took.
#include "display/win32/RemoteDisplay.h"
#include "protocol/RemoteListenerDesk.h"
#include "support/win32/AfxPump.h"
#include "support/win32/TestDesk.h"
#include "watch/win32/WatchInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resource.h"

namespace {
using testsupport::AfxPumpUntil;
using testsupport::CTempFile;
using testsupport::CTestDeskProcess;

typedef std::vector<std::string> Lines;

// Away from the screen's corner, where most test windows open.
const int kHostX = 120, kHostY = 90;

HWND MakeHost() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "InputDeskTestHost";
        ::RegisterClassA(&wc);
        registered = true;
    }
    return ::CreateWindowExA(WS_EX_TOPMOST, "InputDeskTestHost", "host", WS_POPUP | WS_VISIBLE, kHostX, kHostY, 1100,
                             800, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
}

void SendKey(WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
}

void SendMouse(DWORD flags, POINT screen = POINT{0, 0}) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        in.mi.dx = ::MulDiv(screen.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = ::MulDiv(screen.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    ::SendInput(1, &in, sizeof in);
}

class InputDeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxSocketInit());
        host = MakeHost();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(display.Create(CWnd::FromHandle(host), 0, 0, 1025, 769)); // origin (0, 0), 1024 by 768
        display.ShowWindow(SW_SHOW);
        display.SetDisplaySize(1024, 768, FALSE);
        record.m_address = "127.0.0.1";
    }
    void TearDown() override {
        SendMouse(MOUSEEVENTF_LEFTUP); // never leave a button down for the next test
        display.DestroyWindow();
        ::DestroyWindow(host);
    }

    void StartDesk(const std::string& options) {
        file = std::make_unique<CTempFile>("inp");
        desk = std::make_unique<CTestDeskProcess>();
        record.m_port = testsupport::StartRecordingDesk(*desk, *file, options);
        ASSERT_NE(record.m_port, 0) << file->Read();
    }
    void Connect() {
        display.Connect(&record, nullptr, FALSE);
        ASSERT_TRUE(AfxPumpUntil([&] { return display.m_state == REMOTE_STATE_CONNECTED; }, 15000));
    }
    Lines Record() const { return testsupport::RecordLines(file.get()); }
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : Record()) {
            n += l == line;
        }
        return n;
    }
    // Lines of the record that start with prefix, in order.
    Lines Matching(const std::string& prefix) const { return testsupport::RecordLines(file.get(), prefix); }

    // Makes the window the foreground window with the keyboard focus on target, sends the input, and waits
    // for each expected line to be recorded once more. Another process that takes the foreground between the
    // two takes the input too: the step is then tried again, a bounded number of times.
    template <typename F> bool Step(HWND top, HWND target, F send, const Lines& expected) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ::SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            ::SetForegroundWindow(top);
            ::SetFocus(target);
            if (!AfxPumpUntil([&] { return ::GetForegroundWindow() == top && ::GetFocus() == target; }, 3000)) {
                continue;
            }
            std::vector<int> before;
            for (const std::string& line : expected) {
                before.push_back(Count(line));
            }
            send();
            auto allThere = [&] {
                for (size_t i = 0; i < expected.size(); ++i) {
                    if (Count(expected[i]) <= before[i]) {
                        return false;
                    }
                }
                return true;
            };
            if (AfxPumpUntil(allThere, 5000)) {
                return true;
            }
        }
        return false;
    }
    // Moves the pointer to a client point of window and returns where it landed, in client coordinates.
    POINT MovePointer(HWND window, int x, int y) {
        POINT screen = {x, y};
        ::ClientToScreen(window, &screen);
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
        POINT now = {};
        AfxPumpUntil([&] { return ::GetCursorPos(&now) && abs(now.x - screen.x) <= 1 && abs(now.y - screen.y) <= 1; },
                     3000);
        ::ScreenToClient(window, &now);
        return now;
    }
    static std::string Touch(int event, POINT p) {
        return "received DTch id=0 event=" + std::to_string(event) + " a=" + std::to_string(p.x) +
               " b=" + std::to_string(p.y);
    }
    static std::string Key(int event, int code) {
        return "received DKey id=0 event=" + std::to_string(event) + " a=" + std::to_string(code) + " b=0";
    }

    std::unique_ptr<CTempFile> file;
    std::unique_ptr<CTestDeskProcess> desk; // after the record file: the desk ends before its file goes
    HWND host = nullptr;
    CRemoteListenerDesk record;
    CRemoteDisplay display;
};
} // namespace

TEST_F(InputDeskTest, KeysAndTheMouseReachTheDeskAsDeskKeysAndTouches) {
    StartDesk("");
    Connect();
    const HWND d = display.m_hWnd;
    EXPECT_TRUE(Step(host, d, [] { SendKey('A', false); }, {Key(0, 10), Key(3, 'a')}));
    EXPECT_TRUE(Step(host, d, [] { SendKey('A', true); }, {Key(1, 10)}));
    EXPECT_TRUE(Step(host, d, [] { SendKey(VK_SHIFT, false), SendKey('A', false), SendKey('A', true); },
                     {Key(0, 81), Key(0, 10), Key(3, 'A'), Key(1, 10)}));
    EXPECT_TRUE(Step(host, d, [] { SendKey(VK_SHIFT, true); }, {Key(1, 81)}));
    // Kept from the window's own handling: Enter and the arrows send press and release, and no character.
    EXPECT_TRUE(Step(host, d, [] { SendKey(VK_RETURN, false), SendKey(VK_RETURN, true); }, {Key(0, 74), Key(1, 74)}));
    EXPECT_TRUE(Step(host, d, [] { SendKey(VK_UP, false), SendKey(VK_UP, true); }, {Key(0, 110), Key(1, 110)}));
    EXPECT_EQ(Count(Key(3, 13)), 0);

    POINT press = MovePointer(d, 100, 50);
    EXPECT_TRUE(Step(host, d, [] { SendMouse(MOUSEEVENTF_LEFTDOWN); }, {Touch(0, press)}));
    EXPECT_EQ(::GetCapture(), d);
    POINT drag = {};
    EXPECT_TRUE(Step(host, d, [&] { drag = MovePointer(d, 200, 80); }, {}));
    ASSERT_TRUE(AfxPumpUntil([&] { return Count(Touch(2, drag)) >= 1; }, 5000)) << file->Read();
    EXPECT_TRUE(Step(host, d, [] { SendMouse(MOUSEEVENTF_LEFTUP); }, {Touch(1, drag)}));
    EXPECT_EQ(::GetCapture(), nullptr);
    // Every touch line is a press, drags, then the release.
    const Lines touches = Matching("received DTch");
    ASSERT_GE(touches.size(), 3u);
    EXPECT_EQ(touches.front(), Touch(0, press));
    EXPECT_EQ(touches.back(), Touch(1, drag));
}

TEST_F(InputDeskTest, TheWatchWindowShowsTheDeskTablesAndItsButtonsSendFlagChanges) {
    CWatchInterface watch;
    watch.Create();
    ASSERT_TRUE(watch.IsWindow());
    watch.SetDisplay(&display);
    display.m_watchInterface = &watch;
    StartDesk("--play watch");
    Connect();
    ASSERT_TRUE(AfxPumpUntil([&] { return CString(watch.GetButtonLabel(2)) == "1 - Front"; }, 10000));
    // The flag list after the table arrives too: channel 2 stays highlighted.
    ASSERT_TRUE(AfxPumpUntil([&] { return watch.GetChannelFlags(watch.FindChannel(2)) == 2; }, 5000));
    EXPECT_STREQ(watch.GetButtonLabel(1), "3 - Side");
    EXPECT_STREQ(watch.GetButtonLabel(3), "2 - Back");
    EXPECT_STREQ(watch.GetButtonLabel(0), "Channels");

    ::SetWindowPos(watch.m_hWnd, HWND_TOPMOST, kHostX + 200, kHostY + 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    watch.UpdateWindow();
    RECT client;
    ::GetClientRect(watch.m_hWnd, &client);
    const int middle = client.right / 2;
    auto click = [&](int y) {
        return [this, &watch, middle, y] {
            MovePointer(watch.m_hWnd, middle, y);
            SendMouse(MOUSEEVENTF_LEFTDOWN);
            SendMouse(MOUSEEVENTF_LEFTUP);
        };
    };
    const HWND w = watch.m_hWnd;
    EXPECT_TRUE(Step(w, w, click(240), {"received WHLC on number=1"})); // Highlight of channel 1
    EXPECT_TRUE(Step(w, w, click(300), {"received WRDC on number=1"})); // Rem Dim of channel 1
    const int sent = (int)Matching("received WHLC").size();
    EXPECT_TRUE(Step(w, w, click(190), {})); // next: channel 2, highlighted
    ASSERT_TRUE(AfxPumpUntil([&] { return watch.GetCurrentChannel() == 2; }, 5000));
    EXPECT_EQ(watch.GetButtonColour(4), WATCH_COLOUR_ON);
    EXPECT_TRUE(Step(w, w, click(240), {"received WHLC off"}));
    EXPECT_EQ((int)Matching("received WHLC").size(), sent + 1);
    EXPECT_TRUE(Step(w, w, click(50), {})); // mode: groups
    ASSERT_TRUE(AfxPumpUntil([&] { return watch.GetMode() == 1; }, 5000));
    EXPECT_STREQ(watch.GetButtonLabel(2), "10 - Stage");
    EXPECT_EQ(watch.GetButtonColour(5), WATCH_COLOUR_ON); // dimmed by its table and by the desk's list
    EXPECT_TRUE(Step(w, w, click(300), {"received WRDG off"}));
    EXPECT_TRUE(Step(w, w, click(240), {"received WHLG on number=10"}));
    EXPECT_EQ(Matching("received WHLC").size() + Matching("received WRDC").size(), (size_t)sent + 2);
    display.m_watchInterface = nullptr;
}

namespace {
// One key typed into the display (press and release), and the lines the desk must then have recorded once more.
struct KeyStep {
    WORD vk;
    Lines expected;
};

// A dialog holding the display as a custom control, with an edit box and OK and Cancel. Its timer drives the
// test from inside the modal loop: once the display is connected, each key is typed with the dialog in front and
// the display focused; a key whose input another process's window took is typed again, a bounded number of
// times. The dialog ends itself with 77 when every step was recorded; Enter or Escape reaching the dialog manager
// would end it with IDOK or IDCANCEL first.
class CDisplayDialog : public CDialog {
public:
    CDisplayDialog() : CDialog(IDD_DISPLAY_DIALOG) {}
    std::function<void()> connect;
    std::function<int(const std::string&)> count;
    std::vector<KeyStep> steps;
    bool focusMovedOn = false;
    std::string failure;
    CRemoteDisplay display;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        display.SubclassDlgItem(IDC_DISPLAY, this);
        display.SetDisplaySize(100, 80, FALSE);
        SetTimer(1, 20);
        m_start = ::GetTickCount();
        ::SetFocus(display.m_hWnd);
        return FALSE;
    }

protected:
    void OnTimer(UINT_PTR) {
        const DWORD now = ::GetTickCount();
        if (now - m_start > 60000) {
            Fail("out of time");
        } else if (display.m_state != REMOTE_STATE_CONNECTED) {
            connect();
        } else if (m_step == steps.size()) {
            // A thread out of the foreground has no focus: another process's window that came up after the Tab
            // hides where it went until the dialog is in front again, which gives the focus back.
            if (::GetForegroundWindow() != m_hWnd) {
                ::SetForegroundWindow(m_hWnd);
                return;
            }
            focusMovedOn = ::GetFocus() == ::GetDlgItem(m_hWnd, IDC_OTHER);
            EndDialog(77);
        } else if (!m_waiting) {
            if (::GetForegroundWindow() != m_hWnd || ::GetFocus() != display.m_hWnd) {
                ::SetForegroundWindow(m_hWnd);
                ::SetFocus(display.m_hWnd);
                return;
            }
            m_before.clear();
            for (const std::string& line : steps[m_step].expected) {
                m_before.push_back(count(line));
            }
            SendKey(steps[m_step].vk, false);
            SendKey(steps[m_step].vk, true);
            m_waiting = true;
            m_sent = now;
        } else if (Recorded()) {
            ++m_step;
            m_attempt = 0;
            m_waiting = false;
        } else if (now - m_sent > 5000) {
            m_waiting = false;
            if (++m_attempt == 3) {
                Fail("key " + std::to_string(steps[m_step].vk) + " never arrived");
            }
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    bool Recorded() const {
        const Lines& expected = steps[m_step].expected;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (count(expected[i]) <= m_before[i]) {
                return false;
            }
        }
        return true;
    }
    void Fail(const std::string& why) {
        failure = why;
        EndDialog(-2);
    }

    size_t m_step = 0;
    int m_attempt = 0;
    bool m_waiting = false;
    std::vector<int> m_before;
    DWORD m_start = 0, m_sent = 0;
};

BEGIN_MESSAGE_MAP(CDisplayDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()
} // namespace

TEST_F(InputDeskTest, InADialogEnterEscapeAndTheArrowsGoToTheDeskAndTabMovesTheFocus) {
    StartDesk("");
    CDisplayDialog dialog;
    dialog.connect = [&] {
        if (!dialog.display.m_desk) {
            dialog.display.Connect(&record, nullptr, FALSE);
        }
    };
    dialog.count = [this](const std::string& line) { return Count(line); };
    const std::pair<WORD, int> kept[] = {{VK_RETURN, 74}, {VK_ESCAPE, 127}, {VK_LEFT, 112},
                                         {VK_UP, 110},    {VK_RIGHT, 113},  {VK_DOWN, 111}};
    for (const auto& key : kept) {
        dialog.steps.push_back({key.first, {Key(0, key.second), Key(1, key.second)}});
    }
    dialog.steps.push_back({VK_TAB, {Key(0, 73)}});
    EXPECT_EQ(dialog.DoModal(), 77) << dialog.failure << "\n" << file->Read();
    EXPECT_EQ(Count(Key(1, 73)), 0); // Tab's release went to the control that took the focus
    EXPECT_TRUE(dialog.focusMovedOn);
}
