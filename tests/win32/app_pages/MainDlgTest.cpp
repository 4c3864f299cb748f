/*
 * Tests the main dialog in GoogleTest cases, each on its own temporary profile and a fake tick
 * clock: page switching, layout against the status bar, the desk list and its profile entries,
 * connecting, and the password prompt. The fixture opens the dialog modeless and reads and writes
 * the profile's "Manual Entries" section. It reads list rows as "name|address:port|Yes/No" and
 * feeds locate datagrams straight into the dialog's listener. Ageing is driven by advancing
 * g_tick, so silence limits pass without waiting out real time. Some cases start a separate test
 * desk process, or capture the window into bitmaps saved as artefacts.
 */
#include "app/win32/MainDlg.h"
#include "app/win32/MainPageAbout.h"
#include "app/win32/MainPageConnected.h"
#include "app/win32/MainPageLog.h"
#include "app/win32/MainPageSelectDesk.h"
#include "foundation/XTime.h"
#include "resources/resource.h"
#include "support/win32/MessagePump.h"
#include "support/win32/ModalDriver.h"
#include "support/win32/ScreenCapture.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
// The fake clock that SetUp installs as the tick source; tests move it forward to make desks fall
// silent.
DWORD g_tick = 0;
DWORD TestTick() {
    return g_tick;
}

// Builds a locate datagram: eight leading bytes, the whole datagram's length as four bytes low
// byte first, the "Loct" tag, the flag, the port low byte first, then the name and a terminating
// zero. For "Found" the length is 16 + 3 + 5 + 1 = 25, which matches the bytes pushed.
std::vector<BYTE> Locate(BYTE flag, WORD port, const std::string& name) {
    std::vector<BYTE> b = {'K', 'V', '7', 'R', 1, 0, 0, 0};
    // The 16 covers the eight leading bytes, the four length bytes and the four tag bytes.
    DWORD length = (DWORD)(16 + 3 + name.size() + 1);
    for (int i = 0; i < 4; ++i) {
        b.push_back((BYTE)(length >> (8 * i)));
    }
    b.insert(b.end(), {'L', 'o', 'c', 't', flag, (BYTE)(port & 0xFF), (BYTE)(port >> 8)});
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    return b;
}

// The main dialog run modeless on a private profile, its listener on a port of the system's choosing.
class MainDlgTest : public ::testing::Test {
protected:
    // Each test gets a fresh profile file, so stored desks never leak from one test into the next.
    testsupport::CTempFile profileFile{"tvp"};
    CWinApp app{"TavloMonitorTest"};
    CMainDlg* dlg = nullptr;

    void SetUp() override {
        // Pointed at the temporary file before any dialog is made, so the desk page loads and
        // saves its entries there.
        app.SetProfilePath(profileFile.Path().c_str());
        // As the program's start-up does: the display's socket and the About page's licence view need them.
        ASSERT_TRUE(AfxSocketInit());
        AfxInitRichEdit();
        // A fixed start value keeps tick arithmetic the same in every run; TearDown removes the
        // source again.
        g_tick = 100000;
        SetTickSourceForTest(TestTick);
    }
    void TearDown() override {
        Close();
        SetTickSourceForTest(nullptr);
    }
    // Takes ownership of made when it is given; Close deletes whichever dialog was opened.
    void Open(CMainDlg* made = nullptr) {
        dlg = made ? made : new CMainDlg(nullptr, 0);
        // Set before Create so the application already knows the dialog as its main window while
        // it initialises.
        app.m_pMainWnd = dlg;
        ASSERT_TRUE(dlg->Create(IDD_MAIN_DIALOG));
        // Runs the messages the dialog posted during creation, so pages and the list are filled
        // before the test looks.
        testsupport::PumpPending();
    }
    void Close() {
        if (dlg) {
            // The window is destroyed before the object is deleted, and m_pMainWnd is cleared so
            // the application never points at a freed dialog.
            dlg->DestroyWindow();
            delete dlg;
            dlg = nullptr;
            app.m_pMainWnd = nullptr;
        }
    }
    void Write(const char* key, const char* value) {
        ::WritePrivateProfileStringA("Manual Entries", key, value, profileFile.Path().c_str());
    }
    // Returns "<missing>" for an absent key, which lets tests tell a key that was never written
    // from one that is empty.
    std::string Read(const char* key) {
        char text[256] = {};
        ::GetPrivateProfileStringA("Manual Entries", key, "<missing>", text, sizeof text, profileFile.Path().c_str());
        return text;
    }

    HWND Item(UINT page, int id) const { return ::GetDlgItem(dlg->GetPage(page)->m_hWnd, id); }
    HWND List() const { return Item(PAGE_SELECT_DESK, IDC_DESK_LIST); }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        int count = ListView_GetItemCount(List());
        for (int row = 0; row < count; ++row) {
            std::string text;
            for (int col = 0; col < 3; ++col) {
                char cell[256] = {};
                ListView_GetItemText(List(), row, col, cell, sizeof cell);
                text += (col ? "|" : "") + std::string(cell);
            }
            rows.push_back(text);
        }
        return rows;
    }
    // The first selected row, or -1 when no row is selected.
    int SelectedRow() const { return ListView_GetNextItem(List(), -1, LVNI_SELECTED); }
    bool Enabled(UINT page, int id) const { return ::IsWindowEnabled(Item(page, id)) != FALSE; }
    void Click(UINT page, int id) { PressButton(dlg->GetPage(page)->m_hWnd, id); }
    // Hands the datagram to the listener's locate handler directly, as if it came from address
    // from and source port 50000, with no socket involved.
    void Announce(const char* from, BYTE flag, WORD port, const std::string& name) {
        std::vector<BYTE> bytes = Locate(flag, port, name);
        CRemoteNetworkPacket packet;
        packet.Assign((DWORD)bytes.size(), bytes.data(), 0, 0);
        dlg->GetListener().OnLocateMessage(&packet, from, 50000);
    }
    void SaveShot(const char* name) {
        CCapturedImage shot;
        ::UpdateWindow(dlg->m_hWnd);
        if (CaptureWindowClient(dlg->m_hWnd, shot)) {
            shot.SaveBmp(ArtefactPath(name));
        }
    }
};

TEST_F(MainDlgTest, StartsOnTheDeskListWithTheStoredDesksInProfileOrder) {
    Write("Count", "3");
    Write("0_Name", "Main");
    Write("0_Address", "10.0.0.5");
    Write("0_Port", "8811");
    Write("0_Passworded", "5");
    Write("1_Name", "Backup");
    Write("1_Address", "backup-desk");
    Write("1_Port", "70000");
    Open();
    EXPECT_EQ(PAGE_SELECT_DESK, dlg->GetCurrentPage());
    EXPECT_EQ(PAGE_NONE, dlg->GetPreviousPage());
    // The port 70000 comes back as 4464, which is 70000 minus 65536. Count 3 with only two written
    // entries gives a third row that is empty, with port 0. Passworded "5" shows as Yes, and a
    // missing key shows as No.
    EXPECT_EQ((std::vector<std::string>{"Main|10.0.0.5:8811|Yes", "Backup|backup-desk:4464|No", "|:0|No"}), Rows());
    EXPECT_EQ(0, SelectedRow());
    EXPECT_TRUE(Enabled(PAGE_SELECT_DESK, IDC_CONNECT));
    EXPECT_TRUE(Enabled(PAGE_SELECT_DESK, IDC_REMOVE));
    // The hidden controls stay hidden.
    for (int id : {IDC_INFO, IDC_MODE, IDC_MODE_LABEL}) {
        EXPECT_FALSE(::IsWindowVisible(Item(PAGE_SELECT_DESK, id))) << id;
    }
    SaveShot("page-desk-list.bmp");
}

TEST_F(MainDlgTest, WithoutDesksConnectIsDisabledAndRemoveDoesNothing) {
    Open();
    // With an empty profile the list is empty, yet Remove stays enabled, and clicking it must not
    // write a Count key.
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Enabled(PAGE_SELECT_DESK, IDC_CONNECT));
    EXPECT_TRUE(Enabled(PAGE_SELECT_DESK, IDC_REMOVE));
    Click(PAGE_SELECT_DESK, IDC_REMOVE);
    EXPECT_EQ("<missing>", Read("Count"));
}

TEST_F(MainDlgTest, PageSwitchesKeepThePreviousPage) {
    Open();
    // Asking for the page that is already showing, without forcing, leaves the previous page
    // unchanged.
    dlg->ShowPage(PAGE_SELECT_DESK, FALSE); // already current: nothing changes
    EXPECT_EQ(PAGE_NONE, dlg->GetPreviousPage());
    Click(PAGE_SELECT_DESK, IDC_ABOUT);
    EXPECT_EQ(PAGE_ABOUT, dlg->GetCurrentPage());
    EXPECT_TRUE(::IsWindowVisible(dlg->GetPage(PAGE_ABOUT)->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(dlg->GetPage(PAGE_SELECT_DESK)->m_hWnd));
    SaveShot("page-about.bmp");
    Click(PAGE_ABOUT, IDC_BACK);
    EXPECT_EQ(PAGE_SELECT_DESK, dlg->GetCurrentPage());
    // The log page returns to the page it was entered from.
    dlg->ShowPage(PAGE_CONNECTED, FALSE);
    dlg->ShowPage(PAGE_LOG, FALSE);
    SaveShot("page-log.bmp");
    Click(PAGE_LOG, IDC_BACK);
    EXPECT_EQ(PAGE_CONNECTED, dlg->GetCurrentPage());
    // A forced switch to the current page makes it its own previous page.
    dlg->ShowPage(PAGE_CONNECTED, TRUE);
    EXPECT_EQ(PAGE_CONNECTED, dlg->GetPreviousPage());
}

TEST_F(MainDlgTest, EveryPageEndsAboveTheStatusBar) {
    Open();
    // Each page is checked twice: at the dialog's size as opened, and after asking for a 10 by 10
    // window.
    for (UINT page = 0; page < PAGE_COUNT; ++page) {
        dlg->ShowPage(page, FALSE);
        for (bool smallest : {false, true}) {
            SCOPED_TRACE("page " + std::to_string(page) + (smallest ? ", made as small as it goes" : ""));
            if (smallest) {
                dlg->MoveWindow(0, 0, 10, 10);
            }
            CRect bar;
            ::GetWindowRect(dlg->GetStatusBar().m_hWnd, &bar);
            // A bar with almost no height would make the comparisons below pass trivially.
            ASSERT_GT(bar.Height(), 4);
            HWND pageWnd = dlg->GetPage(page)->m_hWnd;
            ASSERT_TRUE(::IsWindowVisible(pageWnd));
            CRect rc;
            ::GetWindowRect(pageWnd, &rc);
            EXPECT_LE(rc.bottom, bar.top);
            // The bottom row ("About", "Add", "Remove", "Connect", "Disconnect", the quality icon) is whole.
            for (HWND c = ::GetWindow(pageWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                if (::IsWindowVisible(c)) {
                    ::GetWindowRect(c, &rc);
                    // Every visible child counts, so a button cut off at the bottom edge fails the
                    // test and names its control id.
                    EXPECT_LE(rc.bottom, bar.top) << "control " << ::GetDlgCtrlID(c);
                }
            }
        }
    }
}

// The status bar as it paints itself, into a memory bitmap of its size.
CCapturedImage StatusBarOwnLook(HWND bar) {
    // Renders the bar through WM_PRINTCLIENT into a memory bitmap, so the picture is the bar's own
    // painting, free of anything the dialog draws over it.
    CCapturedImage image;
    CRect rc;
    ::GetClientRect(bar, &rc);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rc.Width(), rc.Height());
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SendMessageA(bar, WM_PRINTCLIENT, (WPARAM)memory, PRF_CLIENT | PRF_ERASEBKGND);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    CaptureBitmap(bitmap, image);
    ::DeleteObject(bitmap);
    return image;
}

// "" when the dialog window shows the status bar as the bar paints itself; else the rows that differ.
std::string StatusBarDifference(HWND dialog, HWND bar) {
    CCapturedImage own = StatusBarOwnLook(bar), shown;
    CRect rc;
    ::GetWindowRect(bar, &rc);
    ::MapWindowPoints(nullptr, dialog, (POINT*)&rc, 2);
    // A size mismatch or a failed capture gives a message that is not empty, so a caller that
    // waits for "" keeps pumping.
    if (own.width != rc.Width() || own.height != rc.Height() || !CaptureWindowClient(dialog, shown)) {
        return "the status bar could not be read";
    }
    std::string difference;
    char line[160];
    for (int y = 0; y < own.height; ++y) {
        int count = 0, first = -1;
        for (int x = 0; x < own.width; ++x) {
            // count++ == 0 is true only for the first differing pixel, so first keeps the leftmost
            // differing x in the row.
            if (shown.At(rc.left + x, rc.top + y) != own.At(x, y) && count++ == 0) {
                first = x;
            }
        }
        if (count) {
            // Each differing row reports how many pixels differ, where the first one is, and both
            // colours as hex RGB.
            std::snprintf(line, sizeof line, "row %d: %d of %d pixels differ, from x %d (shown %06lX, its own %06lX)\n",
                          y, count, own.width, first, (unsigned long)shown.At(rc.left + first, rc.top + y),
                          (unsigned long)own.At(first, y));
            difference += line;
        }
    }
    return difference;
}

TEST_F(MainDlgTest, TheStatusBarKeepsItsLookAfterPageSwitchesAndSizeChanges) {
    Open();
    HWND bar = dlg->GetStatusBar().m_hWnd;
    // Wine's default theme gives the bar a top edge of its own, unlike the background fill over it: the case here.
    CCapturedImage own = StatusBarOwnLook(bar);
    // If the edge matched the fill, a bar with its edge painted over would still match its own
    // look and the test would miss it.
    ASSERT_NE(own.At(own.width / 2, 0), own.At(own.width / 2, own.height / 2)) << "the bar has no top edge";
    // Grows or shrinks the window by dx and dy, keeping its position and z-order.
    auto resize = [&](int dx, int dy) {
        CRect rc;
        dlg->GetWindowRect(rc);
        dlg->SetWindowPos(nullptr, 0, 0, rc.Width() + dx, rc.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    };
    const struct {
        const char* step;
        std::function<void()> run;
    } steps[] = {
        {"as opened", [] {}},
        {"a larger window", [&] { resize(60, 30); }},
        {"a smaller window", [&] { resize(-40, -20); }},
        {"the About page", [&] { dlg->ShowPage(PAGE_ABOUT, FALSE); }},
        {"the log page", [&] { dlg->ShowPage(PAGE_LOG, FALSE); }},
        {"the connected page, which grows the window", [&] { dlg->ShowPage(PAGE_CONNECTED, FALSE); }},
        {"the desk list in a window of the same size", [&] { dlg->ShowPage(PAGE_SELECT_DESK, FALSE); }},
        {"the connected page in a window of the same size", [&] { dlg->ShowPage(PAGE_CONNECTED, FALSE); }},
        {"maximised", [&] { dlg->ShowWindow(SW_MAXIMIZE); }},
        {"restored", [&] { dlg->ShowWindow(SW_RESTORE); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        std::string difference;
        // After each step the messages are pumped until the shown bar matches its own painting;
        // when it never does, the differing rows are printed.
        EXPECT_TRUE(testsupport::PumpUntil([&] {
            return (difference = StatusBarDifference(dlg->m_hWnd, bar)).empty();
        })) << difference;
    }
}

TEST_F(MainDlgTest, DeskListFollowsTheListenerEvents) {
    Write("Count", "1");
    Write("0_Name", "Manual");
    Write("0_Address", "10.1.1.1");
    Write("0_Port", "8811");
    Open();
    // Flag 0 shows as No and flag 1 as Yes in the third column, and each discovered desk shows the
    // port it announced.
    Announce("127.0.0.7", 0, 8811, "Found");
    Announce("127.0.0.8", 1, 8812, "Other");
    EXPECT_EQ(
        (std::vector<std::string>{"Manual|10.1.1.1:8811|No", "Found|127.0.0.7:8811|No", "Other|127.0.0.8:8812|Yes"}),
        Rows());
    // A changed desk moves to the end; the selection stays on row 0.
    Announce("127.0.0.7", 1, 8811, "Found again");
    EXPECT_EQ((std::vector<std::string>{"Manual|10.1.1.1:8811|No", "Other|127.0.0.8:8812|Yes",
                                        "Found again|127.0.0.7:8811|Yes"}),
              Rows());
    EXPECT_EQ(0, SelectedRow());
    // Silent desks age out; the manual one stays.
    g_tick += 9000;
    dlg->GetListener().OnTick();
    EXPECT_EQ((std::vector<std::string>{"Manual|10.1.1.1:8811|No"}), Rows());
}

namespace {
// Shared by every recording page, in the order the events arrive; the test clears it after Open.
std::vector<std::string> g_events;

// A page that notes every listener event it gets as "code:page index", then handles it as its class does.
template <class Page, UINT kIndex> class CRecordingPage : public Page {
public:
    void OnListenerEvent(UINT code, CRemoteListenerDesk* desk) override {
        // The code is stored as an offset from LISTENER_DESK_ADDED, so added is 0 and, as the test
        // below expects, removed is 1 and changed is 2.
        g_events.push_back(std::to_string(code - LISTENER_DESK_ADDED) + ":" + std::to_string(kIndex));
        // The event is passed on, so each page still does its normal work after it has been
        // recorded.
        Page::OnListenerEvent(code, desk);
    }
};

// A main dialog whose four pages are recording pages, with each kept at its own index.
class CRecordingMainDlg : public CMainDlg {
public:
    // The pages are swapped in the constructor, before Create, so the windows the dialog makes
    // belong to the recording pages.
    CRecordingMainDlg() : CMainDlg(nullptr, 0) {
        Replace<CMainPageAbout, PAGE_ABOUT>();
        Replace<CMainPageSelectDesk, PAGE_SELECT_DESK>();
        Replace<CMainPageConnected, PAGE_CONNECTED>();
        Replace<CMainPageLog, PAGE_LOG>();
    }

private:
    template <class Page, UINT kIndex> void Replace() {
        // Frees the page the base constructor made for that index before putting the recording
        // subclass in its place.
        delete m_pages[kIndex];
        m_pages[kIndex] = new CRecordingPage<Page, kIndex>;
    }
};
} // namespace

TEST_F(MainDlgTest, EveryListenerEventReachesTheFourPagesInIndexOrder) {
    // Open takes ownership of this dialog and deletes it in Close.
    Open(new CRecordingMainDlg);
    g_events.clear();
    Announce("127.0.0.7", 0, 8811, "Found");       // added (0)
    Announce("127.0.0.7", 1, 8811, "Found again"); // changed (2)
    g_tick += 9000;
    dlg->GetListener().OnTick(); // removed (1)
    // Each event reaches all four pages, in index order 0 to 3, before the next event is
    // delivered.
    EXPECT_EQ(
        (std::vector<std::string>{"0:0", "0:1", "0:2", "0:3", "2:0", "2:1", "2:2", "2:3", "1:0", "1:1", "1:2", "1:3"}),
        g_events);
    // The recording wrapper still lets the desk page drop the aged-out row.
    EXPECT_TRUE(Rows().empty()); // the desk list page still does its own work
}

TEST_F(MainDlgTest, RemoveOnADiscoveredDeskChangesNothing) {
    Write("Count", "1");
    Write("0_Name", "Manual");
    // Without these keys the row shows port 0, and a saved profile would gain a 0_Port key; the
    // checks below rely on that.
    Write("0_Address", "10.1.1.1"); // no port or passworded key: a save would write them
    Open();
    Announce("127.0.0.7", 0, 8811, "Found");
    // Index -1 clears the selection from every row, so only the discovered desk in row 1 ends up
    // selected.
    ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(List(), 1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_TRUE(Enabled(PAGE_SELECT_DESK, IDC_REMOVE));
    Click(PAGE_SELECT_DESK, IDC_REMOVE);
    EXPECT_EQ((std::vector<std::string>{"Manual|10.1.1.1:0|No", "Found|127.0.0.7:8811|No"}), Rows());
    EXPECT_EQ(1, SelectedRow());
    // The profile is untouched: no port was written for the manual entry and no second entry was
    // added.
    EXPECT_EQ("<missing>", Read("0_Port"));
    EXPECT_EQ("<missing>", Read("1_Name"));
}

TEST_F(MainDlgTest, ADoubleClickOnARowConnectsItsDesk) {
    Open();
    // Port 9 has no listener, so connecting never reaches a desk, and the test checks only which
    // record the display was given.
    dlg->GetListener().AddDesk("First", "127.0.0.1", 9, 9, 0); // nothing listens on port 9
    dlg->GetListener().AddDesk("Second", "127.0.0.1", 9, 9, 0);
    // Rows follow the listener's order, so this record belongs to row 1.
    CRemoteListenerDesk* second = dlg->GetListener().GetFirstDesk()->GetNextDesk();
    // The first click of a double click selects the row; the second is the list's double click.
    ListView_SetItemState(List(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(List(), 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    RECT row = {};
    ASSERT_TRUE(ListView_GetItemRect(List(), 1, &row, LVIR_LABEL));
    ::SendMessageA(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 2, (row.top + row.bottom) / 2));
    EXPECT_EQ(PAGE_CONNECTED, dlg->GetCurrentPage());
    EXPECT_EQ(second, static_cast<CMainPageConnected*>(dlg->GetPage(PAGE_CONNECTED))->GetDisplay().m_desk);
}

TEST_F(MainDlgTest, AVariableSizeDeskGetsASlotOfAtLeast1024By700) {
    Open();
    dlg->GetListener().AddDesk("Flexible", "127.0.0.1", 9, 9, 0);
    Click(PAGE_SELECT_DESK, IDC_CONNECT);
    auto* page = static_cast<CMainPageConnected*>(dlg->GetPage(PAGE_CONNECTED));
    // The window at its smallest tracking size, and a little larger: the display's slot in each.
    auto slots = [&] {
        MINMAXINFO limits = {};
        limits.ptMaxTrackSize = {100000, 100000};
        dlg->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&limits);
        std::vector<std::string> sizes;
        for (int more : {0, 40}) {
            dlg->SetWindowPos(nullptr, 0, 0, limits.ptMinTrackSize.x + more, limits.ptMinTrackSize.y + more,
                              SWP_NOMOVE | SWP_NOZORDER);
            testsupport::PumpPending();
            CRect slot;
            ::GetClientRect(page->GetDisplay().m_hWnd, &slot);
            sizes.push_back(std::to_string(slot.Width()) + "x" + std::to_string(slot.Height()));
        }
        return sizes;
    };
    // At the minimum the slot is 1024x768, and 40 more pixels of window give exactly 40 more
    // pixels of slot.
    EXPECT_EQ((std::vector<std::string>{"1024x768", "1064x808"}), slots());
    // The desk announced a variable-size display: the slot may shrink to 1024 by 700, no further.
    page->OnVariableSizeDisplay();
    // After the variable-size notice the minimum height falls to 700, and the slot again follows
    // the window one to one.
    EXPECT_EQ((std::vector<std::string>{"1024x700", "1064x740"}), slots());
}

// Desk k of the native desk's --desks announces as "Row Desk k" from 127.0.0.1 + k.
std::string NetworkDeskAddress(int k) {
    const int host = 1 + k;
    return "127.0." + std::to_string(host >> 8) + "." + std::to_string(host & 255);
}

TEST_F(MainDlgTest, AFewHundredDesksEachGetTheirRowAndLeaveTogether) {
    if (!getenv("TAVLO_NATIVE_TESTDESK")) {
        GTEST_SKIP() << "TAVLO_NATIVE_TESTDESK names no native desk (a Wine process sends only from 127.0.0.1)";
    }
    Write("Count", "1");
    Write("0_Name", "Manual");
    Write("0_Address", "10.1.1.1");
    Write("0_Port", "8811");
    Open();
    CString address;
    UINT port = 0;
    // The native desk is told the listener's own port, which the system chose.
    ASSERT_TRUE(dlg->GetListener().GetSocket().GetSockName(address, port));
    const int desks = 300;
    ASSERT_TRUE(testsupport::StartNativeTestDesk("--desks " + std::to_string(desks) + " --udp-port " +
                                                 std::to_string(port) +
                                                 " --name \"Row Desk\" --tcp-port 9000 --passworded --period 500"
                                                 " --count 2 --duration 20"));
    // 300 discovered desks plus the manual one make 301 rows; there are 20 s to reach that count.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ListView_GetItemCount(List()) == desks + 1; }, 20000))
        << ListView_GetItemCount(List()) << " rows";

    // Every row shows its own record, in the listener's order, and the index finds that record by the address.
    std::vector<std::string> rows = Rows();
    std::vector<bool> seen(desks + 1, false);
    CRemoteListenerDesk* record = dlg->GetListener().GetFirstDesk();
    // The row index and the listener's record walk forward together; a record that runs out early
    // becomes null and fails the check below.
    for (int row = 0; row < (int)rows.size(); ++row, record = record ? record->GetNextDesk() : nullptr) {
        SCOPED_TRACE("row " + std::to_string(row) + ": " + rows[row]);
        ASSERT_NE(record, nullptr);
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        ASSERT_TRUE(ListView_GetItem(List(), &item));
        // Each row's item data is the pointer to its record.
        EXPECT_EQ(item.lParam, (LPARAM)record);
        EXPECT_EQ(dlg->GetListener().FindDesk(record->m_address), record);
        if (row == 0) {
            EXPECT_EQ(rows[row], "Manual|10.1.1.1:8811|No");
            continue;
        }
        int k = 0;
        ASSERT_EQ(sscanf(rows[row].c_str(), "Row Desk %d|", &k), 1);
        // A number outside 1..300, or one already seen, means a row is duplicated or stray.
        ASSERT_TRUE(k >= 1 && k <= desks && !seen[k]);
        seen[k] = true;
        EXPECT_EQ(rows[row], "Row Desk " + std::to_string(k) + "|" + NetworkDeskAddress(k) + ":9000|Yes");
    }
    EXPECT_EQ(0, SelectedRow());
    EXPECT_TRUE(dlg->GetListener().IsIndexInStep());
    SaveShot("page-desk-list-network.bmp");

    // Once both rounds are in (a log line each), silent past the limit: all of them leave in the listener's next
    // tick, with their rows; the manual one stays.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dlg->GetLog().GetChangeCount() >= 2u * desks; }, 20000));
    // The listener's own timer then sees the silence, so the test only pumps until one row is
    // left.
    g_tick += 9000;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ListView_GetItemCount(List()) == 1; }, 10000));
    EXPECT_EQ((std::vector<std::string>{"Manual|10.1.1.1:8811|No"}), Rows());
    EXPECT_EQ(0, SelectedRow());
    EXPECT_TRUE(Enabled(PAGE_SELECT_DESK, IDC_CONNECT));
    EXPECT_TRUE(Enabled(PAGE_SELECT_DESK, IDC_REMOVE));
    EXPECT_EQ(dlg->GetListener().GetDeskList().GetCount(), 1);
    EXPECT_TRUE(dlg->GetListener().IsIndexInStep());
    SaveShot("page-desk-list-after-a-network.bmp");
}

TEST_F(MainDlgTest, AddAndRemoveKeepTheProfileInStep) {
    Open();
    // RunWithDialog fills in the "Add Desk" dialog and presses OK while the click that opens it is
    // running.
    RunWithDialog(
        "Add Desk",
        [](HWND h) {
            ::SetDlgItemTextA(h, IDC_DESK_NAME, "Side\tStage");
            ::SetDlgItemTextA(h, IDC_DESK_ADDRESS, "127.0.0.3");
            PressButton(h, IDOK);
        },
        [&] { Click(PAGE_SELECT_DESK, IDC_ADD); });
    // The row keeps the tab in the name, while the profile stores it as "?", and the default port
    // 8811 is filled in.
    EXPECT_EQ((std::vector<std::string>{"Side\tStage|127.0.0.3:8811|No"}), Rows());
    EXPECT_EQ("1", Read("Count"));
    EXPECT_EQ("Side?Stage", Read("0_Name"));
    EXPECT_EQ("8811", Read("0_Port"));
    // Cancel rewrites the section all the same; entries past the new Count go with the old section.
    Write("Count", "2");
    Write("1_Name", "Gone");
    RunWithDialog(
        "Add Desk", [](HWND h) { PressButton(h, IDCANCEL); }, [&] { Click(PAGE_SELECT_DESK, IDC_ADD); });
    EXPECT_EQ("1", Read("Count"));
    EXPECT_EQ("<missing>", Read("1_Name"));

    // The single row is selected, so Remove deletes it and leaves Count at 0 with no entries.
    Click(PAGE_SELECT_DESK, IDC_REMOVE);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ("0", Read("Count"));
    EXPECT_EQ("<missing>", Read("0_Name"));
}

TEST_F(MainDlgTest, ManualDesksSurviveAReopen) {
    Open();
    // AddDesk alone does not write the profile, so the entries are saved explicitly before the
    // dialog is reopened.
    dlg->GetListener().AddDesk("Kept", "127.0.0.4", 8811, 8811, 1);
    static_cast<CMainPageSelectDesk*>(dlg->GetPage(PAGE_SELECT_DESK))->SaveManualEntries();
    Close();
    // A new dialog is built from the profile alone, so the row has to come back from the saved
    // entries.
    Open();
    EXPECT_EQ((std::vector<std::string>{"Kept|127.0.0.4:8811|Yes"}), Rows());
}

TEST_F(MainDlgTest, ConnectSizesTheDisplayAndDisconnectReturnsToTheList) {
    Write("Count", "1");
    Write("0_Name", "Nobody");
    Write("0_Address", "127.0.0.1");
    Write("0_Port", "9"); // nothing listens there
    Open();
    auto* page = static_cast<CMainPageConnected*>(dlg->GetPage(PAGE_CONNECTED));
    Click(PAGE_SELECT_DESK, IDC_CONNECT);
    EXPECT_EQ(PAGE_CONNECTED, dlg->GetCurrentPage());
    EXPECT_EQ(MODE_MONITOR, page->GetMode());
    CRect slot;
    ::GetClientRect(page->GetDisplay().m_hWnd, &slot);
    // The display's slot is at least 1024 by 768 once the dialog has switched to the connected
    // page.
    EXPECT_GE(slot.Width(), 1024);
    EXPECT_GE(slot.Height(), 768);
    // Only "&Disconnect" and the quality icon are shown beneath the display.
    EXPECT_TRUE(::IsWindowVisible(Item(PAGE_CONNECTED, IDC_DISCONNECT)));
    EXPECT_TRUE(::IsWindowVisible(Item(PAGE_CONNECTED, IDC_STATUS_ICON)));
    for (int id : {IDC_INFO, IDC_RUN_SPECIAL, IDC_SEND_EVENT, IDC_SHOW_PANEL, IDC_SHOW_WATCH}) {
        EXPECT_FALSE(::IsWindowVisible(Item(PAGE_CONNECTED, id))) << id;
    }
    // Nothing listens on that port: the display shows its state text once the refusal has come.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return page->GetDisplay().m_state == REMOTE_STATE_DISCONNECTED; }, 10000));
    testsupport::PumpPending();
    // The state text of a first link that failed is inside the window: the display sits at the slot's origin.
    EXPECT_GE(page->GetDisplay().m_displayOriginX, 0);
    EXPECT_GE(page->GetDisplay().m_displayOriginY, 0);
    SaveShot("page-connected.bmp");
    // The watch window is shown so the test can check that disconnecting hides it again.
    page->GetWatch().ShowWindow(SW_SHOW);
    Click(PAGE_CONNECTED, IDC_DISCONNECT);
    EXPECT_EQ(PAGE_SELECT_DESK, dlg->GetCurrentPage());
    EXPECT_FALSE(::IsWindowVisible(page->GetWatch().m_hWnd));
}

TEST_F(MainDlgTest, ConnectionLinksTheDisplayToTheWatchWindow) {
    testsupport::CTempFile record{"tvd"};
    testsupport::CTestDeskProcess desk;
    // With --tcp-port 0 the desk takes a port the system picks, and the record file shows it after
    // "listening ".
    ASSERT_TRUE(desk.Start("--display --tcp-port 0 --no-announce --duration 60 --play watch --record \"" +
                           record.Path() + "\""));
    std::string text;
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return (text = record.Read()).find("listening ") != std::string::npos; }, 10000));
    // 10 is the length of "listening ", so stoi reads the number that follows it.
    const WORD port = (WORD)std::stoi(text.substr(text.find("listening ") + 10));
    Open();
    dlg->GetListener().AddDesk("Watched", "127.0.0.1", port, port, 0);
    auto* page = static_cast<CMainPageConnected*>(dlg->GetPage(PAGE_CONNECTED));
    Click(PAGE_SELECT_DESK, IDC_CONNECT);
    // The desk's tables reach the page's watch window through the display, which stays hidden.
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] { return page->GetWatch().FirstChannel() != 0 && page->GetWatch().FirstGroup() != 0; }, 15000))
        << record.Read();
    EXPECT_FALSE(::IsWindowVisible(page->GetWatch().m_hWnd));
    Click(PAGE_CONNECTED, IDC_DISCONNECT);
    // Disconnecting has to reach the desk as a message, which the desk records as "received DCon".
    EXPECT_TRUE(testsupport::PumpUntil([&] { return record.Read().find("received DCon") != std::string::npos; }, 10000))
        << record.Read();
}

TEST_F(MainDlgTest, StatusIconFollowsTheQuality) {
    Open();
    auto* page = static_cast<CMainPageConnected*>(dlg->GetPage(PAGE_CONNECTED));
    HWND icon = Item(PAGE_CONNECTED, IDC_STATUS_ICON);
    struct Case {
        int quality;
        UINT icon;
    } cases[] = {{2, IDI_QUALITY_LATE},
                 {3, IDI_QUALITY_BAD},
                 {1, IDI_QUALITY_GOOD},
                 {0, IDI_QUALITY_GOOD},
                 {4, IDI_QUALITY_GOOD}};
    for (const Case& c : cases) {
        // Quality 2 maps to the late icon and 3 to the bad icon; 0, 1 and 4 all map to the good
        // icon.
        page->SetStatusIcon(c.quality);
        // LoadIcon returns a shared handle for a module's icon resource, so comparing handles
        // shows which icon the control holds.
        EXPECT_EQ(::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.icon)),
                  (HICON)::SendMessageA(icon, STM_GETICON, 0, 0))
            << c.quality;
    }
}

class PasswordPromptTest : public MainDlgTest {
protected:
    // Connect on the only desk, a passworded one; while the prompt is open, meanwhile() runs, then OK.
    void ConnectThroughPrompt(const std::function<void()>& meanwhile) {
        RunWithDialog(
            "Enter Password",
            [&](HWND h) {
                ::SetDlgItemTextA(h, IDC_PASSWORD_EDIT, "pw");
                // The password is typed before meanwhile runs, so the only difference between the
                // cases is what changes while the prompt is open.
                meanwhile();
                PressButton(h, IDOK);
            },
            [&] { Click(PAGE_SELECT_DESK, IDC_CONNECT); });
    }
};

TEST_F(PasswordPromptTest, ConnectsAfterOk) {
    Open();
    // Flag 1 marks the desk as passworded, so Connect opens the prompt.
    Announce("127.0.0.1", 1, 9, "Locked");
    ConnectThroughPrompt([] {});
    EXPECT_EQ(PAGE_CONNECTED, dlg->GetCurrentPage());
}

TEST_F(PasswordPromptTest, DeskThatAgesOutWhileThePromptIsOpenIsNotConnected) {
    Open();
    Announce("127.0.0.1", 1, 9, "Locked");
    ConnectThroughPrompt([&] {
        // The desk ages out and its record is removed while the prompt is open, so OK must not
        // connect to it.
        g_tick += 9000;
        dlg->GetListener().OnTick();
    });
    EXPECT_EQ(PAGE_SELECT_DESK, dlg->GetCurrentPage());
}

TEST_F(PasswordPromptTest, NewDeskInTheSameMemoryIsNotConnected) {
    // The record goes and another one may be made at the same address: the prompt was for the first.
    Open();
    dlg->GetListener().AddDesk("Locked", "127.0.0.1", 9, 9, 1);
    ConnectThroughPrompt([&] {
        // The record is removed and a new one with the same details is added; OK must not connect
        // to the new one.
        dlg->GetListener().RemoveDesk(dlg->GetListener().GetFirstDesk());
        dlg->GetListener().AddDesk("Other", "127.0.0.1", 9, 9, 1);
    });
    EXPECT_EQ(PAGE_SELECT_DESK, dlg->GetCurrentPage());
}
} // namespace
