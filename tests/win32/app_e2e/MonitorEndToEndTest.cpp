// The real program against the test desk: discovery, connecting with and without a password, the desk's frame
// on the screen, the quality icon, Disconnect, the profile across a restart.
#include "resources/resource.h"
#include "support/win32/MessagePump.h"
#include "support/win32/MonitorProcess.h"
#include "support/win32/ScreenCapture.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testsupport;

namespace {
// The colour of the square in the test desk's frames; both the frame wait and the refusal test
// look for it.
const COLORREF kFrameRed = RGB(255, 0, 0);

// Each test owns a profile guard, a temporary record file, a desk process and a program process.
// The tests learn what the program sent by reading the lines the desk writes to the record.
class MonitorEndToEndTest : public ::testing::Test {
protected:
    CProfileGuard profile;
    CTempFile record{"tvd"};
    CTestDeskProcess desk;
    CMonitorProcess monitor;

    // Starts the test desk on 127.0.0.1 with a display port of the system's choosing.
    void StartDesk(const std::string& options) {
        // --tcp-port 0 lets the system choose the port; DeskPort reads the chosen one back from
        // the record.
        ASSERT_TRUE(desk.Start("--display --tcp-port 0 --period 200 --duration 120 --record \"" + record.Path() +
                               "\" " + options))
            << "the test desk did not start: error " << desk.StartError();
    }
    // A substring search over the whole record on each call, so a prefix such as "password=open
    // sesame" matches whatever follows it on its line.
    bool Recorded(const std::string& text) const { return record.Read().find(text) != std::string::npos; }
    ::testing::AssertionResult WaitRecorded(const std::string& text, DWORD timeoutMs = 15000) {
        if (PumpUntil([&] { return Recorded(text); }, timeoutMs)) {
            return ::testing::AssertionSuccess();
        }
        // On a timeout the whole record goes into the message, showing what the desk did see.
        return ::testing::AssertionFailure() << "the desk never recorded \"" << text << "\"; it recorded:\n"
                                             << record.Read();
    }
    // The announced display port, as the desk recorded it.
    std::string DeskPort() {
        const std::string port = WaitDeskPort(record, 10000);
        // "?" keeps a missing port from producing an address that ends in a bare colon; no row or
        // prompt text will match it.
        return port.empty() ? "?" : port;
    }

    HWND Control(int id, const char* className = nullptr) {
        return monitor.FindControl(monitor.MainWindow(), id, className);
    }
    // Both return null while their page is not shown, which tests use to tell which page is up.
    HWND DeskList() { return Control(IDC_DESK_LIST, "SysListView32"); }
    HWND Display() { return Control(IDC_DISPLAY, "RemoteDisplayWnd"); }
    // Waits until the list shows this row (present) or no longer shows it (not present), among whatever other
    // desks the machine's network and the profile bring.
    ::testing::AssertionResult WaitRow(const std::string& row, bool present = true, DWORD timeoutMs = 15000) {
        std::vector<std::string> seen;
        if (PumpUntil(
                [&] {
                    HWND list = DeskList();
                    // A list that is not found counts as showing no rows, so a wait for a row's
                    // absence also succeeds while another page is shown.
                    seen = list ? monitor.ListRows(list) : std::vector<std::string>{};
                    // With present false, the wait ends once the row is gone.
                    return (std::find(seen.begin(), seen.end(), row) != seen.end()) == present;
                },
                timeoutMs)) {
            return ::testing::AssertionSuccess();
        }
        std::string shown;
        for (const std::string& r : seen) {
            shown += "\n  " + r;
        }
        return ::testing::AssertionFailure() << "expected the desk list " << (present ? "to show" : "no longer to show")
                                             << " \"" << row << "\"; it shows:" << shown;
    }
    ::testing::AssertionResult WaitFramePixels(DWORD timeoutMs = 15000) {
        // The frame fills (10, 10)-(49, 49) of the display with red; the display starts at its window's origin.
        if (PumpUntil(
                [&] {
                    HWND display = Display();
                    // The two corners inside, plus the points one past each corner outside, pin
                    // the red square to exactly (10, 10)-(49, 49).
                    return display && ScreenPixel(display, 30, 30) == kFrameRed &&
                           ScreenPixel(display, 10, 10) == kFrameRed && ScreenPixel(display, 49, 49) == kFrameRed &&
                           ScreenPixel(display, 50, 50) != kFrameRed && ScreenPixel(display, 9, 9) != kFrameRed;
                },
                timeoutMs)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no frame on the screen; the desk recorded:\n" << record.Read();
    }
    // The colour at the middle of the quality icon, away from its highlight.
    COLORREF IconColour() {
        HWND icon = Control(IDC_STATUS_ICON);
        RECT r = {};
        ::GetClientRect(icon, &r);
        // Samples (21, 21) from the icon's top left. With no icon it returns CLR_INVALID, which
        // matches neither colour the quality test waits for.
        return icon ? ScreenPixel(icon, 16 + 5, 16 + 5) : CLR_INVALID;
    }
    // Connects to the test's own desk, of this name on 127.0.0.1 at its announced port.
    void Connect(const std::string& name) { ASSERT_EQ("", monitor.ConnectTo(name, "127.0.0.1:" + DeskPort())); }
    HWND WaitPrompt() {
        HWND prompt = nullptr;
        // Returns null when no prompt appears within 15 seconds; callers assert on that.
        PumpUntil([&] { return (prompt = monitor.FindTopLevel("Enter Password")) != nullptr; }, 15000);
        return prompt;
    }
};

TEST_F(MonitorEndToEndTest, AnnouncedDeskConnectsShowsItsFrameAndDisconnects) {
    StartDesk("--name \"Stage Desk\" --play frames");
    const std::string port = DeskPort();
    ASSERT_TRUE(monitor.Start());
    // A row joins name, address and the password column with '|'; the passworded desk in the next
    // test shows Yes there.
    ASSERT_TRUE(WaitRow("Stage Desk|127.0.0.1:" + port + "|No"));
    SaveWindowShot(monitor.MainWindow(), "e2e-desk-list.bmp");
    ASSERT_NO_FATAL_FAILURE(Connect("Stage Desk"));
    EXPECT_TRUE(WaitRecorded("received Conn id=0 width=1024 height=768 mode="));
    EXPECT_TRUE(WaitFramePixels());
    // A later token than the token=1 that the other tests wait for.
    EXPECT_TRUE(WaitRecorded("received DGCp id=0 token=4"));
    SaveWindowShot(monitor.MainWindow(), "e2e-connected.bmp");

    HWND disconnect = Control(IDC_DISCONNECT);
    ASSERT_TRUE(disconnect);
    PostClick(disconnect);
    EXPECT_TRUE(WaitRecorded("received DCon"));
    // The desk list coming back means the program left the connected page after sending its
    // notice.
    EXPECT_TRUE(PumpUntil([&] { return DeskList() != nullptr; }, 10000)) << "the desk list is not shown again";
}

TEST_F(MonitorEndToEndTest, PasswordFromThePromptReachesTheDesk) {
    StartDesk("--name \"Locked Desk\" --passworded --password \"open sesame\" --play frames");
    const std::string port = DeskPort();
    ASSERT_TRUE(monitor.Start());
    ASSERT_TRUE(WaitRow("Locked Desk|127.0.0.1:" + port + "|Yes"));
    ASSERT_NO_FATAL_FAILURE(Connect("Locked Desk"));
    HWND prompt = WaitPrompt();
    ASSERT_TRUE(prompt);
    // The prompt is modal, so its owner stays disabled while it is open.
    EXPECT_FALSE(::IsWindowEnabled(monitor.MainWindow())) << "the main window takes input under the prompt";
    char shown[256] = {};
    ::GetDlgItemTextA(prompt, IDC_PASSWORD_DESK, shown, sizeof shown);
    EXPECT_EQ("Desk: Locked Desk at 127.0.0.1:" + port, std::string(shown));
    ::SetDlgItemTextA(prompt, IDC_PASSWORD_EDIT, "open sesame");
    PostClick(::GetDlgItem(prompt, IDOK));
    // The desk records the password text it received.
    EXPECT_TRUE(WaitRecorded("password=open sesame"));
    EXPECT_TRUE(WaitFramePixels());
}

TEST_F(MonitorEndToEndTest, WrongPasswordOrRefusalShowsNoFrame) {
    struct Case {
        const char* options;
        const char* typed;
        const char* stateText;
    } cases[] = {{"--passworded --password right", "wrong", "Password Incorrect."},
                 {"--refuse", nullptr, "Display Connect Failed."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Each case gets its own record, desk and program, so neither case sees the other's
        // connection.
        CTempFile caseRecord("tvd");
        CTestDeskProcess caseDesk;
        ASSERT_TRUE(caseDesk.Start("--display --tcp-port 0 --period 200 --duration 60 --name Refusing --record \"" +
                                   caseRecord.Path() + "\" --play frames " + c.options));
        CMonitorProcess caseMonitor;
        ASSERT_TRUE(caseMonitor.Start());
        const std::string address = "127.0.0.1:" + WaitDeskPort(caseRecord);
        ASSERT_EQ("", caseMonitor.ConnectTo("Refusing", address));
        if (c.typed) {
            HWND prompt = nullptr;
            ASSERT_TRUE(
                PumpUntil([&] { return (prompt = caseMonitor.FindTopLevel("Enter Password")) != nullptr; }, 15000));
            char shown[256] = {};
            ::GetDlgItemTextA(prompt, IDC_PASSWORD_DESK, shown, sizeof shown);
            ASSERT_EQ("Desk: Refusing at " + address, std::string(shown)) << "the prompt asks for another desk";
            ::SetDlgItemTextA(prompt, IDC_PASSWORD_EDIT, c.typed);
            PostClick(::GetDlgItem(prompt, IDOK));
        }
        EXPECT_TRUE(
            PumpUntil([&] { return caseRecord.Read().find("answered Conn code=") != std::string::npos; }, 15000))
            << caseRecord.Read();
        // Any answer other than code=0 passes; the wait above has already made sure some answer
        // exists.
        EXPECT_EQ(std::string::npos, caseRecord.Read().find("answered Conn code=0"));
        HWND display = caseMonitor.FindControl(caseMonitor.MainWindow(), IDC_DISPLAY, "RemoteDisplayWnd");
        // After a refusal the connected page must stay up, showing the state text.
        ASSERT_TRUE(display) << "the connected page stays after a refusal";
        // The state text shows on the display; the frame never comes.
        EXPECT_TRUE(PumpUntil([&] { return ShowsStateText(display, c.stateText); }, 10000))
            << "no \"" << c.stateText << "\" on the display";
        EXPECT_NE(kFrameRed, ScreenPixel(display, 30, 30));
        EXPECT_TRUE(SaveWindowShot(caseMonitor.MainWindow(), c.typed ? "e2e-wrong-password.bmp" : "e2e-refused.bmp"));
        // Closes this case's program before the next case starts its own.
        EXPECT_TRUE(caseMonitor.Close());
    }
}

TEST_F(MonitorEndToEndTest, QualityIconTurnsYellowThenRedWhenTheDeskGoesQuiet) {
    StartDesk("--name Quiet --silence-after 500 --play frames");
    ASSERT_TRUE(monitor.Start());
    ASSERT_NO_FATAL_FAILURE(Connect("Quiet"));
    ASSERT_TRUE(WaitRecorded("received DGCp id=0 token=1"));
    // The red wait starts only after yellow has been seen, so the colours must come in that order.
    EXPECT_TRUE(PumpUntil([&] { return IconColour() == RGB(255, 255, 0); }, 15000)) << std::hex << IconColour();
    EXPECT_TRUE(PumpUntil([&] { return IconColour() == RGB(255, 0, 0); }, 15000)) << std::hex << IconColour();
    SaveWindowShot(monitor.MainWindow(), "e2e-quality-bad.bmp");
}

TEST_F(MonitorEndToEndTest, VariableSizeDisplayFollowsTheWindow) {
    StartDesk("--name Flexible --variable-size --play frames");
    ASSERT_TRUE(monitor.Start());
    ASSERT_NO_FATAL_FAILURE(Connect("Flexible"));
    ASSERT_TRUE(WaitRecorded("received DGCp id=0 token=1"));
    RECT slot = {};
    ::GetClientRect(Display(), &slot);
    // Minimum starting size of the slot; the later wait expects each side to grow by what is added
    // to the window.
    EXPECT_GE(slot.right, 1024);
    EXPECT_GE(slot.bottom, 700);
    // A larger window gives the display a larger slot, which the desk is told about.
    RECT window = {};
    ::GetWindowRect(monitor.MainWindow(), &window);
    ::SetWindowPos(monitor.MainWindow(), nullptr, 0, 0, window.right - window.left + 100,
                   window.bottom - window.top + 60, SWP_NOMOVE | SWP_NOZORDER);
    // The wait stops at the first size that passes, and slot keeps that size.
    EXPECT_TRUE(PumpUntil(
        [&] {
            ::GetClientRect(Display(), &slot);
            // 1124 = 1024 + 100 and 760 = 700 + 60: the starting minimums plus the width and
            // height added to the window.
            return slot.right >= 1124 && slot.bottom >= 760;
        },
        10000));
    // slot holds the size read by the wait, so the expected DRSz line carries exactly that width
    // and height.
    EXPECT_TRUE(WaitRecorded("received DRSz id=0 width=" + std::to_string(slot.right) +
                             " height=" + std::to_string(slot.bottom)));
}

TEST_F(MonitorEndToEndTest, ClosingWhileConnectedSendsNoDisconnectNotice) {
    StartDesk("--name Closing --play frames");
    ASSERT_TRUE(monitor.Start());
    ASSERT_NO_FATAL_FAILURE(Connect("Closing"));
    ASSERT_TRUE(WaitRecorded("received DGCp id=0 token=1"));
    // Ends the program while the link is up; the desk must see the link close with no DCon before
    // it.
    EXPECT_TRUE(monitor.Close());
    EXPECT_EQ(0u, monitor.ExitCode()) << "the program did not end cleanly";
    EXPECT_TRUE(WaitRecorded("closed")) << "the desk did not see the link close";
    EXPECT_FALSE(Recorded("received DCon")) << record.Read();
}

TEST_F(MonitorEndToEndTest, ManualDesksSurviveARestart) {
    ASSERT_TRUE(monitor.Start());
    PostClick(Control(IDC_ADD));
    HWND add = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (add = monitor.FindTopLevel("Add Desk")) != nullptr; }, 15000));
    ::SetDlgItemTextA(add, IDC_DESK_NAME, "By Hand");
    ::SetDlgItemTextA(add, IDC_DESK_ADDRESS, "127.0.0.42");
    PostClick(::GetDlgItem(add, IDOK));
    // No port was typed, so the row shows 8811.
    ASSERT_TRUE(WaitRow("By Hand|127.0.0.42:8811|No"));
    ASSERT_TRUE(monitor.Close());
    // Read after Close, once the program has ended, so the profile holds what it saved.
    EXPECT_EQ("1", profile.Read("Manual Entries", "Count"));
    EXPECT_EQ("By Hand", profile.Read("Manual Entries", "0_Name"));

    // A second program over the same profile must list the hand-added desk again.
    CMonitorProcess again;
    ASSERT_TRUE(again.Start());
    EXPECT_TRUE(PumpUntil([&] { return again.DeskRow("By Hand", "127.0.0.42:8811") >= 0; }, 15000))
        << "the desk added by hand is not listed after the restart";
}

TEST_F(MonitorEndToEndTest, DeskThatAgesOutWhileThePromptIsOpenIsNotConnected) {
    // The desk announces for two seconds only, then stays quiet: the listener drops it 8 s later.
    StartDesk("--name Fading --passworded --count 10");
    ASSERT_TRUE(monitor.Start());
    ASSERT_NO_FATAL_FAILURE(Connect("Fading"));
    HWND prompt = WaitPrompt();
    ASSERT_TRUE(prompt);
    // The row must disappear within 30 seconds while the prompt is still open, before the password
    // is given.
    ASSERT_TRUE(WaitRow("Fading|127.0.0.1:" + DeskPort() + "|Yes", false, 30000)) << "the desk never aged out";
    ::SetDlgItemTextA(prompt, IDC_PASSWORD_EDIT, "too late");
    PostClick(::GetDlgItem(prompt, IDOK));
    EXPECT_TRUE(PumpUntil([&] { return monitor.FindTopLevel("Enter Password") == nullptr; }, 10000));
    // The connect handler runs on after the prompt has gone; once the program answers again it has finished.
    ASSERT_TRUE(monitor.WaitIdle());
    // The program stays on the desk list and shows no connected page.
    EXPECT_TRUE(DeskList() != nullptr) << "the program left the desk list";
    EXPECT_TRUE(Display() == nullptr) << "the program shows the connected page";
    // No "accepted" in the record means the program never opened a link to the desk.
    EXPECT_FALSE(Recorded("accepted")) << record.Read();
}
} // namespace
