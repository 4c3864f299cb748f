// Real keyboard and mouse input (SendInput) into a display and a watch window connected to the test desk process
// on 127.0.0.1: what the desk records is exactly what the operator did, each input once. The input goes to the
// foreground window and the window under the pointer, so these tests run alone (test.cmake): no other window takes
// it, and every step sends its input once.
#include "display/win32/RemoteDisplay.h"
#include "protocol/RemoteListenerDesk.h"
#include "protocol/RemoteNetworkBuilder.h"
#include "support/win32/AfxPump.h"
#include "support/win32/RealInput.h"
#include "support/win32/TestDesk.h"
#include "watch/win32/WatchInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "resource.h"

namespace {
using testsupport::AfxPumpUntil;
using testsupport::CTempFile;
using testsupport::CTestDeskProcess;
using testsupport::SendKey;
using testsupport::SendMouse;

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

std::string Touch(int event, POINT p) {
    return "received DTch id=0 event=" + std::to_string(event) + " a=" + std::to_string(p.x) +
           " b=" + std::to_string(p.y);
}
std::string Key(int event, int code) {
    return "received DKey id=0 event=" + std::to_string(event) + " a=" + std::to_string(code) + " b=0";
}
std::string Join(const Lines& lines) {
    std::ostringstream text;
    for (const std::string& line : lines) {
        text << "  " << line << "\n";
    }
    return lines.empty() ? "  (nothing)\n" : text.str();
}

// The desk's record of the operator's input (keys, touches, watch flag changes), checked in slices: a check takes
// the input lines recorded since the one before. A slice is closed by a mark, a packet of a tag no desk knows that
// the display sends after the input has been handled; the desk records it after everything the display sent before
// it, so an input line that is doubled or late cannot slip past the check of its slice.
class CInputRecord {
public:
    // file: the fixture's, which holds the record file once the desk has started.
    explicit CInputRecord(const std::unique_ptr<CTempFile>& file) : m_file(file) {}

    // Input lines recorded since the last check.
    size_t Pending() const { return Inputs().size() - m_checked; }
    // Sends a mark through the display; Marked turns true once the desk has recorded it.
    void Mark(CRemoteDisplay& display) {
        m_marks = testsupport::RecordLines(m_file.get(), kMark).size() + 1;
        CRemoteNetworkBuilder builder;
        builder.WriteHeader(RemoteTag("Mark"));
        if (builder.FinishPacket()) {
            display.SendData(builder.GetData(), builder.GetSize());
        }
    }
    bool Marked() const { return testsupport::RecordLines(m_file.get(), kMark).size() >= m_marks; }
    // Success when the input lines since the last check are expected, no more, no fewer, in order.
    ::testing::AssertionResult Check(const Lines& expected) {
        const Lines all = Inputs();
        const Lines got(all.begin() + m_checked, all.end());
        m_checked = all.size();
        if (got == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "expected the input lines\n"
                                             << Join(expected) << "but the desk recorded\n"
                                             << Join(got);
    }
    // The whole record, for a failure's message.
    std::string Text() const { return m_file ? m_file->Read() : std::string(); }

private:
    static constexpr const char* kMark = "received Mark";

    Lines Inputs() const {
        Lines inputs;
        for (const std::string& line : testsupport::RecordLines(m_file.get(), "received ")) {
            for (const char* kind : {"received DKey ", "received DTch ", "received WHL", "received WRD"}) {
                if (line.compare(0, strlen(kind), kind) == 0) {
                    inputs.push_back(line);
                    break;
                }
            }
        }
        return inputs;
    }

    const std::unique_ptr<CTempFile>& m_file;
    size_t m_checked = 0, m_marks = 0;
};

// The touches a display owes the desk for the pointer messages it took from the thread's queue: the press, each
// move while the button is held, the release, at the message's point (the display's origin is its window's). A
// hook on the queue sees each message as the display takes it.
class CTouchLog {
public:
    explicit CTouchLog(HWND display) : m_display(display) {
        s_log = this;
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~CTouchLog() {
        if (m_hook) {
            ::UnhookWindowsHookEx(m_hook);
        }
        s_log = nullptr;
    }
    CTouchLog(const CTouchLog&) = delete;
    CTouchLog& operator=(const CTouchLog&) = delete;

    bool IsHooked() const { return m_hook != nullptr; }
    // The touches owed since the last call.
    Lines Take() {
        Lines owed;
        owed.swap(m_owed);
        return owed;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM removed, LPARAM lParam) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && removed == PM_REMOVE && s_log && msg->hwnd == s_log->m_display) {
            s_log->Took(msg->message, POINT{(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)});
        }
        return ::CallNextHookEx(nullptr, code, removed, lParam);
    }
    void Took(UINT message, POINT at) {
        if (message == WM_LBUTTONDOWN) {
            m_held = true;
            m_owed.push_back(Touch(0, at));
        } else if (message == WM_MOUSEMOVE && m_held) {
            m_owed.push_back(Touch(2, at));
        } else if (message == WM_LBUTTONUP && m_held) {
            m_held = false;
            m_owed.push_back(Touch(1, at));
        }
    }

    static CTouchLog* s_log;
    HWND m_display;
    HHOOK m_hook = nullptr;
    bool m_held = false;
    Lines m_owed;
};
CTouchLog* CTouchLog::s_log = nullptr;

// Nothing but timers and paints waits in the thread's queue: the input sent so far has been handled.
bool InputHandled() {
    return HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0;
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

    // Makes top the foreground window with the keyboard focus on target.
    ::testing::AssertionResult Front(HWND top, HWND target) {
        ::SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetForegroundWindow(top);
        ::SetFocus(target);
        if (AfxPumpUntil([&] { return ::GetForegroundWindow() == top && ::GetFocus() == target; }, 5000)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the window did not come to the front with the focus";
    }
    // Waits for count input lines since the last check, then until everything the display has sent is on the
    // record.
    ::testing::AssertionResult Settled(size_t count) {
        AfxPumpUntil([&] { return inputs.Pending() >= count; }, 5000);
        if (!AfxPumpUntil(InputHandled, 5000)) {
            return ::testing::AssertionFailure() << "the thread's queue never emptied";
        }
        inputs.Mark(display);
        if (!AfxPumpUntil([&] { return inputs.Marked(); }, 5000)) {
            return ::testing::AssertionFailure() << "the mark never reached the desk; it recorded:\n" << inputs.Text();
        }
        return ::testing::AssertionSuccess();
    }
    // Checks that the desk recorded exactly the expected input lines since the last check: a lost, doubled or
    // stray key, touch or flag change fails.
    ::testing::AssertionResult Recorded(const Lines& expected) {
        ::testing::AssertionResult settled = Settled(expected.size());
        return settled ? inputs.Check(expected) : settled;
    }
    // Checks the touches since the last check: the desk recorded exactly one for each pointer message the display
    // took, and those are the expected ones but for repeats. Wine answers the warp of the X pointer behind an
    // injected move with a move of its own to the same point once the X server's events come in, which can be
    // after the next press: the display rightly sends that as a drag.
    ::testing::AssertionResult Touched(CTouchLog& log, const Lines& expected) {
        ::testing::AssertionResult settled = Settled(expected.size());
        if (!settled) {
            return settled;
        }
        const Lines owed = log.Take();
        ::testing::AssertionResult sent = inputs.Check(owed);
        if (!sent) {
            return sent;
        }
        const std::string drag = "received DTch id=0 event=2 ";
        Lines made;
        for (const std::string& line : owed) {
            const std::string point = line.substr(line.find(" a="));
            if (line.compare(0, drag.size(), drag) != 0 || point != lastTouchPoint) {
                made.push_back(line);
            }
            lastTouchPoint = point;
        }
        if (made == expected) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "expected the pointer input\n"
                                             << Join(expected) << "but the display took\n"
                                             << Join(owed);
    }
    // Brings top to the front with the focus on target, sends the input once, and checks what the desk recorded.
    template <typename F>::testing::AssertionResult Step(HWND top, HWND target, F send, const Lines& expected) {
        ::testing::AssertionResult front = Front(top, target);
        if (!front) {
            return front;
        }
        send();
        return Recorded(expected);
    }
    static POINT OnScreen(HWND window, int x, int y) {
        POINT screen = {x, y};
        ::ClientToScreen(window, &screen);
        return screen;
    }
    // Moves the pointer to a client point of window and returns where it landed, in client coordinates.
    POINT MovePointer(HWND window, int x, int y) {
        const POINT screen = OnScreen(window, x, y);
        SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
        POINT now = {};
        AfxPumpUntil([&] { return ::GetCursorPos(&now) && abs(now.x - screen.x) <= 1 && abs(now.y - screen.y) <= 1; },
                     3000);
        ::ScreenToClient(window, &now);
        return now;
    }

    std::unique_ptr<CTempFile> file;
    std::unique_ptr<CTestDeskProcess> desk; // after the record file: the desk ends before its file goes
    CInputRecord inputs{file};
    std::string lastTouchPoint; // " a=x b=y" of the last touch checked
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

    CTouchLog touches(d);
    ASSERT_TRUE(touches.IsHooked());
    ASSERT_TRUE(Front(host, d));
    const POINT press = MovePointer(d, 100, 50);
    SendMouse(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, OnScreen(d, 100, 50));
    EXPECT_TRUE(Touched(touches, {Touch(0, press)}));
    EXPECT_EQ(::GetCapture(), d);
    ASSERT_TRUE(Front(host, d));
    const POINT drag = MovePointer(d, 200, 80);
    EXPECT_TRUE(Touched(touches, {Touch(2, drag)}));
    ASSERT_TRUE(Front(host, d));
    SendMouse(MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, OnScreen(d, 200, 80));
    EXPECT_TRUE(Touched(touches, {Touch(1, drag)}));
    EXPECT_EQ(::GetCapture(), nullptr);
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
            testsupport::ClickAt(OnScreen(watch.m_hWnd, middle, y));
        };
    };
    const HWND w = watch.m_hWnd;
    EXPECT_TRUE(Step(w, w, click(240), {"received WHLC on number=1"})); // Highlight of channel 1
    EXPECT_TRUE(Step(w, w, click(300), {"received WRDC on number=1"})); // Rem Dim of channel 1
    EXPECT_TRUE(Step(w, w, click(190), {}));                            // next: channel 2, highlighted
    ASSERT_TRUE(AfxPumpUntil([&] { return watch.GetCurrentChannel() == 2; }, 5000));
    EXPECT_EQ(watch.GetButtonColour(4), WATCH_COLOUR_ON);
    EXPECT_TRUE(Step(w, w, click(240), {"received WHLC off"}));
    EXPECT_TRUE(Step(w, w, click(50), {})); // mode: groups
    ASSERT_TRUE(AfxPumpUntil([&] { return watch.GetMode() == 1; }, 5000));
    EXPECT_STREQ(watch.GetButtonLabel(2), "10 - Stage");
    EXPECT_EQ(watch.GetButtonColour(5), WATCH_COLOUR_ON); // dimmed by its table and by the desk's list
    EXPECT_TRUE(Step(w, w, click(300), {"received WRDG off"}));
    EXPECT_TRUE(Step(w, w, click(240), {"received WHLG on number=10"}));
    display.m_watchInterface = nullptr;
}

namespace {
// One key typed into the display (press and release), and the input lines the desk must then have recorded.
struct KeyStep {
    WORD vk;
    Lines expected;
};

// A dialog holding the display as a custom control, with an edit box and OK and Cancel. Its timer drives the
// test from inside the modal loop: once the display is connected, each key is typed once with the dialog in front
// and the display focused, and the desk's record is checked as in Recorded. The dialog ends itself with 77 when
// every step was recorded exactly; Enter or Escape reaching the dialog manager would end it with IDOK or IDCANCEL
// first.
class CDisplayDialog : public CDialog {
public:
    explicit CDisplayDialog(CInputRecord& inputs) : CDialog(IDD_DISPLAY_DIALOG), m_inputs(inputs) {}
    std::function<void()> connect;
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
        } else if (m_phase == kFront) {
            if (::GetForegroundWindow() != m_hWnd || ::GetFocus() != display.m_hWnd) {
                ::SetForegroundWindow(m_hWnd);
                ::SetFocus(display.m_hWnd);
                return;
            }
            SendKey(steps[m_step].vk, false);
            SendKey(steps[m_step].vk, true);
            m_phase = kSent;
            m_since = now;
        } else if (m_phase == kSent) {
            if ((m_inputs.Pending() < steps[m_step].expected.size() && now - m_since <= 5000) || !InputHandled()) {
                return;
            }
            m_inputs.Mark(display);
            m_phase = kMarked;
            m_since = now;
        } else if (m_inputs.Marked()) {
            const ::testing::AssertionResult check = m_inputs.Check(steps[m_step].expected);
            if (!check) {
                Fail("key " + std::to_string(steps[m_step].vk) + ": " + check.message());
                return;
            }
            ++m_step;
            m_phase = kFront;
        } else if (now - m_since > 5000) {
            Fail("the mark never reached the desk");
        }
    }
    DECLARE_MESSAGE_MAP()

private:
    void Fail(const std::string& why) {
        failure = why;
        EndDialog(-2);
    }

    CInputRecord& m_inputs;
    size_t m_step = 0;
    enum { kFront, kSent, kMarked } m_phase = kFront;
    DWORD m_start = 0, m_since = 0;
};

BEGIN_MESSAGE_MAP(CDisplayDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()
} // namespace

TEST_F(InputDeskTest, InADialogEnterEscapeAndTheArrowsGoToTheDeskAndTabMovesTheFocus) {
    StartDesk("");
    CDisplayDialog dialog(inputs);
    dialog.connect = [&] {
        if (!dialog.display.m_desk) {
            dialog.display.Connect(&record, nullptr, FALSE);
        }
    };
    const std::pair<WORD, int> kept[] = {{VK_RETURN, 74}, {VK_ESCAPE, 127}, {VK_LEFT, 112},
                                         {VK_UP, 110},    {VK_RIGHT, 113},  {VK_DOWN, 111}};
    for (const auto& key : kept) {
        dialog.steps.push_back({key.first, {Key(0, key.second), Key(1, key.second)}});
    }
    dialog.steps.push_back({VK_TAB, {Key(0, 73)}}); // its release goes to the control that took the focus
    EXPECT_EQ(dialog.DoModal(), 77) << dialog.failure << "\n" << file->Read();
    EXPECT_TRUE(dialog.focusMovedOn);
}
