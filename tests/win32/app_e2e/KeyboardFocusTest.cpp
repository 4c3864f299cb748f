// The real program's keyboard focus as the operator moves between its pages with the mouse: however a page was
// reached, the focus is on a visible control of it and Alt with a letter that no control uses leaves the program
// answering; keys typed right after a double click on a desk go to the desk, Enter included; Escape in the About
// page's licence ends the program as Cancel does. The input is real (SendInput): it goes to the foreground window
// and the window under the pointer.
#include "resources/resource.h"
#include "support/win32/MessagePump.h"
#include "support/win32/MonitorProcess.h"
#include "support/win32/RealInput.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace testsupport;

namespace {
BOOL CALLBACK NoteMnemonic(HWND control, LPARAM used) {
    char name[16] = {}, text[256] = {};
    ::GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Button") == 0 || lstrcmpiA(name, "Static") == 0) {
        ::GetWindowTextA(control, text, sizeof text);
        for (const char* p = text; p[0] && p[1]; ++p) {
            if (p[0] == '&') {
                if (p[1] != '&') {
                    reinterpret_cast<std::string*>(used)->push_back((char)toupper((unsigned char)p[1]));
                }
                ++p;
            }
        }
    }
    return TRUE;
}

class KeyboardFocusTest : public ::testing::Test {
protected:
    CProfileGuard profile;
    CTempFile record{"tvd"};
    CTestDeskProcess desk;
    CMonitorProcess monitor;
    std::string address; // the desk's, as the list shows it

    // A desk of these options, announced, and the program with that desk selected and Connect enabled.
    void Start(const std::string& options) {
        ASSERT_TRUE(desk.Start("--display --tcp-port 0 --period 200 --duration 120 --name Focus --record \"" +
                               record.Path() + "\" " + options));
        ASSERT_TRUE(monitor.Start());
        address = "127.0.0.1:" + WaitDeskPort(record);
        ASSERT_EQ("", monitor.SelectDesk("Focus", address));
        HWND connect = Control(IDC_CONNECT);
        ASSERT_TRUE(connect && PumpUntil([&] { return ::IsWindowEnabled(connect) != FALSE; }, 5000));
    }
    // Whether the test's desk is still the one selected, so that a click on Connect or a double click takes it;
    // a failure that names what is selected when it is not.
    bool OwnDeskSelected() {
        const std::string problem = monitor.CheckSelected("Focus", address);
        if (!problem.empty()) {
            ADD_FAILURE() << problem;
        }
        return problem.empty();
    }

    // A control of the page shown (its parent is visible), or NULL.
    HWND Control(int id, const char* className = nullptr) {
        return monitor.FindControl(monitor.MainWindow(), id, className);
    }
    // The window with the program's keyboard focus, from its thread's input state.
    HWND Focus() const {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        const DWORD thread = ::GetWindowThreadProcessId(monitor.MainWindow(), nullptr);
        return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
    }
    // Waits until the focus is on control id of the page shown, and visible.
    ::testing::AssertionResult FocusOn(int id) {
        HWND focus = nullptr;
        if (PumpUntil(
                [&] {
                    focus = Focus();
                    return focus && focus == Control(id) && ::IsWindowVisible(focus);
                },
                10000)) {
            return ::testing::AssertionSuccess();
        }
        char name[64] = "none";
        ::GetClassNameA(focus, name, sizeof name);
        return ::testing::AssertionFailure()
               << "the focus is on control " << ::GetDlgCtrlID(focus) << " (" << name
               << (::IsWindowVisible(focus) ? ", visible" : ", hidden") << "), not on control " << id;
    }

    // The main window in front, so that real input reaches it.
    ::testing::AssertionResult Front() {
        ::SetForegroundWindow(monitor.MainWindow());
        if (PumpUntil([&] { return ::GetForegroundWindow() == monitor.MainWindow(); }, 5000)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the program's window did not come to the front";
    }
    // The pointer moved to the point, then the clicks there; false, with a failure, when it does not stay there or
    // the program stops answering. Wine moves the one pointer back to where it was when a process reads late an X
    // event from before the move (the program's window appearing under where an earlier test left the pointer), so
    // the press and the release carry the point (testsupport::ClickAt); and once the program has answered twice it
    // has read those events, so that none of them moves the pointer off the button between its press and release.
    bool ClickAt(POINT screen, int clicks) {
        POINT now = {};
        auto there = [&] { return ::GetCursorPos(&now) && abs(now.x - screen.x) <= 1 && abs(now.y - screen.y) <= 1; };
        bool settled = false;
        for (int attempt = 0; attempt < 10 && !settled; ++attempt) {
            SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen);
            if (PumpUntil(there, 1000)) {
                if (!monitor.WaitIdle(5000) || !monitor.WaitIdle(5000)) {
                    ADD_FAILURE() << "the program stopped answering";
                    return false;
                }
                settled = there();
            }
        }
        if (!settled) {
            ADD_FAILURE() << "the pointer did not stay at (" << screen.x << ", " << screen.y << "): it is at (" << now.x
                          << ", " << now.y << ")";
            return false;
        }
        testsupport::ClickAt(screen, clicks);
        return true;
    }
    bool Click(int id) {
        RECT r = {};
        ::GetWindowRect(Control(id), &r);
        return ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}, 1);
    }
    // A double click on the test's desk, once it is the one selected; false, with a failure, when it is not.
    bool DoubleClickTheDesk() {
        RECT r = {};
        if (!OwnDeskSelected()) {
            return false;
        }
        if (!monitor.RowRect(monitor.DeskList(), monitor.DeskRow("Focus", address), &r)) {
            ADD_FAILURE() << "the desk's row has no place on the screen";
            return false;
        }
        return ClickAt({r.left + 30, (r.top + r.bottom) / 2}, 2);
    }
    // Letters that no control of the program takes as its mnemonic ("&About").
    std::string FreeLetters() {
        std::string used, free;
        ::EnumChildWindows(monitor.MainWindow(), NoteMnemonic, reinterpret_cast<LPARAM>(&used));
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            if (used.find(letter) == std::string::npos) {
                free.push_back(letter);
            }
        }
        return free;
    }
};

TEST_F(KeyboardFocusTest, EveryWayToAPageLeavesTheFocusOnItAndAltWithAFreeLetterNeverHangs) {
    // Each connection ends by itself: the desk refuses it.
    Start("--refuse");
    const std::string letters = FreeLetters();
    // "&About" takes A: the letters come from the program's own controls.
    ASSERT_TRUE(letters.find('A') == std::string::npos && letters.find('B') != std::string::npos) << letters;
    struct Step {
        const char* way;
        std::function<bool()> act; // false: the way itself failed
        int focus;                 // the control of the page shown that must have the focus
        // Alt with the free letters after the step; the next step's input comes after them, so whether the
        // program took them shows there. Not before a step whose input is posted: that would overtake them.
        bool letters;
    };
    auto click = [&](int id) { return [this, id] { return Click(id); }; };
    const Step steps[] = {
        {"at start", [] { return true; }, IDC_DESK_LIST, true},
        {"\"&About\"", click(IDC_ABOUT), IDC_LICENCE, true},
        {"the About page's \"<< Back\"", click(IDC_BACK), IDC_DESK_LIST, false},
        {"\"Info\", hidden", [&] { return PostClick(Control(IDC_INFO)), true; }, IDC_LOG_VIEW, true},
        {"the log page's \"<< Back\"", click(IDC_BACK), IDC_DESK_LIST, true},
        {"\"&Connect\"", [&] { return OwnDeskSelected() && Click(IDC_CONNECT); }, IDC_DISPLAY, true},
        {"the refused link",
         [&] {
             return PumpUntil([&] { return ShowsStateText(Control(IDC_DISPLAY), "Display Connect Failed."); }, 15000);
         },
         IDC_DISPLAY, true},
        {"\"&Disconnect\"", click(IDC_DISCONNECT), IDC_DESK_LIST, true},
        {"a double click on the desk", [&] { return DoubleClickTheDesk(); }, IDC_DISPLAY, true},
        {"\"&Disconnect\" again", click(IDC_DISCONNECT), IDC_DESK_LIST, true},
        {"\"&About\" again", click(IDC_ABOUT), IDC_LICENCE, false},
    };
    std::string before = "nothing";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.way);
        ASSERT_TRUE(Front());
        const bool acted = step.act();
        // The page is shown once the control is; a program that hangs shows nothing more and answers nothing.
        const bool shown = acted && PumpUntil([&] { return ::IsWindowVisible(Control(step.focus)) != FALSE; }, 10000);
        ASSERT_TRUE(shown && monitor.WaitIdle(3000))
            << "the page did not show or the program stopped answering, after " << before;
        EXPECT_TRUE(FocusOn(step.focus));
        before = step.way;
        if (step.letters) {
            for (char letter : letters) {
                SendKey(VK_MENU, false), SendKey(letter, false), SendKey(letter, true), SendKey(VK_MENU, true);
            }
            before += " and Alt with each of " + letters;
        }
    }
}

TEST_F(KeyboardFocusTest, KeysTypedRightAfterADoubleClickReachTheDeskAndEnterDoesNotEndTheProgram) {
    Start("");
    ASSERT_TRUE(Front());
    ASSERT_TRUE(DoubleClickTheDesk());
    // Keys count once the link is up: the display sends its connected notice then.
    ASSERT_TRUE(PumpUntil([&] { return record.Read().find("received WSAC") != std::string::npos; }, 15000))
        << record.Read();
    ASSERT_TRUE(Front());
    const std::pair<WORD, bool> typed[] = {
        {'5', false}, {'5', true}, {VK_SHIFT, false}, {'2', false}, {'2', true},        {VK_SHIFT, true},
        {'8', false}, {'8', true}, {'0', false},      {'0', true},  {VK_RETURN, false}, {VK_RETURN, true},
    };
    for (const auto& key : typed) {
        SendKey(key.first, key.second);
    }
    // Press, character and release of "5@80" (the "@" with Shift), then Enter's press and release.
    const int expected[][2] = {{0, 5}, {3, '5'}, {1, 5}, {0, 81}, {0, 2},   {3, '@'}, {1, 2},  {1, 81},
                               {0, 8}, {3, '8'}, {1, 8}, {0, 0},  {3, '0'}, {1, 0},   {0, 74}, {1, 74}};
    std::vector<std::string> wanted;
    for (const auto& key : expected) {
        wanted.push_back("received DKey id=0 event=" + std::to_string(key[0]) + " a=" + std::to_string(key[1]) +
                         " b=0");
    }
    PumpUntil([&] { return RecordLines(&record, "received DKey ").size() >= wanted.size(); }, 10000);
    EXPECT_EQ(wanted, RecordLines(&record, "received DKey "));
    EXPECT_FALSE(monitor.HasEnded()) << "Enter ended the program";
    EXPECT_TRUE(monitor.WaitIdle(3000)) << "the program stopped answering";
    EXPECT_TRUE(::IsWindowVisible(Control(IDC_DISPLAY, "RemoteDisplayWnd"))) << "the connected page is gone";
}

TEST_F(KeyboardFocusTest, EscapeInTheAboutPagesLicenceEndsTheProgramAsCancelDoes) {
    ASSERT_TRUE(monitor.Start());
    ASSERT_TRUE(Front());
    Click(IDC_ABOUT);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Control(IDC_LICENCE)) != FALSE; }, 10000));
    // A click into the licence view, then Escape: the view turns it into closing its dialog, the page.
    Click(IDC_LICENCE);
    ASSERT_TRUE(FocusOn(IDC_LICENCE));
    SendKey(VK_ESCAPE, false), SendKey(VK_ESCAPE, true);
    EXPECT_TRUE(PumpUntil([&] { return monitor.HasEnded(); }, 10000))
        << "the program goes on" << (::IsWindowVisible(Control(IDC_LICENCE)) ? "" : " without its About page");
    EXPECT_EQ(0u, monitor.ExitCode());
}
} // namespace
