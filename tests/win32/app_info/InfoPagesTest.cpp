#include "app/WebAddress.h"
#include "app/win32/MainDlg.h"
#include "app/win32/MainPageAbout.h"
#include "app/win32/MainPageLog.h"
#include "app/win32/ResourceString.h"
#include "resources/resource.h"
#include "support/TextCompare.h"
#include "support/win32/MessagePump.h"
#include "support/win32/ModalDriver.h"
#include "support/win32/SystemDialogs.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdio.h>
#include <string>
#include <thread>
#include <vector>

namespace {
// Allocates the reported length plus one for the terminator, then shrinks to the count actually
// copied, which can be less than the reported length.
std::string WindowText(HWND wnd) {
    std::string text((size_t)::GetWindowTextLengthA(wnd) + 1, '\0');
    text.resize((size_t)::GetWindowTextA(wnd, &text[0], (int)text.size()));
    return text;
}

// Binary mode keeps CR LF pairs and any leading bytes exactly as stored; a file that cannot be
// opened reads as an empty string rather than failing.
std::string FileBytes(const std::string& path) {
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
            bytes.append(chunk, n);
        }
        fclose(f);
    }
    return bytes;
}

// Binary mode writes "\r\n" as given; the ASSERT only returns from this helper, so the calling
// test goes on.
void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The main dialog run modeless on a private profile, its listener on a port of the system's choosing.
class InfoPagesTest : public ::testing::Test {
protected:
    // Declared before app so its path exists when SetUp hands it over; members are destroyed in
    // reverse order, so app goes before the temporary file.
    testsupport::CTempFile profileFile{"tvi"};
    CWinApp app{"TavloMonitorTest"};
    CMainDlg* dlg = nullptr;

    // Rich edit support is initialised before Create so that any rich edit control in the dialog's
    // pages can be created.
    void SetUp() override {
        app.SetProfilePath(profileFile.Path().c_str());
        AfxInitRichEdit();
        dlg = new CMainDlg(nullptr, 0);
        app.m_pMainWnd = dlg;
        ASSERT_TRUE(dlg->Create(IDD_MAIN_DIALOG));
    }
    // The window is destroyed before the object is deleted, and m_pMainWnd is cleared so the
    // application keeps no pointer to the freed dialog.
    void TearDown() override {
        if (dlg) {
            dlg->DestroyWindow();
            delete dlg;
            app.m_pMainWnd = nullptr;
        }
    }

    HWND Page(UINT page) const { return dlg->GetPage(page)->m_hWnd; }
    HWND Item(UINT page, int id) const { return ::GetDlgItem(Page(page), id); }
    void Click(UINT page, int id) { PressButton(Page(page), id); }
};

class LogPageTest : public InfoPagesTest {
protected:
    HWND View() const { return Item(PAGE_LOG, IDC_LOG_VIEW); }
    std::string LogText() {
        CString text;
        dlg->GetLog().GetText(text);
        return text.str();
    }
    // Sent, not posted, so the page's refresh has finished by the time the call returns.
    void Tick() { ::SendMessageA(Page(PAGE_LOG), WM_TIMER, CMainPageLog::kRefreshTimerId, 0); }
    int FirstVisibleLine() const { return (int)::SendMessageA(View(), EM_GETFIRSTVISIBLELINE, 0, 0); }
    // Whether the last character before the text's final line end lies inside the view's client area.
    bool LastLineInView() const {
        const int length = ::GetWindowTextLengthA(View());
        if (length < 3) {
            return true;
        }
        LRESULT pos = ::SendMessageA(View(), EM_POSFROMCHAR, (WPARAM)(length - 3), 0);
        CRect client;
        ::GetClientRect(View(), &client);
        // Cast to short so a position above the client area reads as negative; a position of -1
        // means the character has no place.
        const int y = (short)HIWORD(pos);
        return pos != -1 && y >= 0 && y < client.bottom;
    }
    // Every added line contains "of the test", the marker the kLogChanges checks use to tell
    // whether these lines were dropped.
    void AddLines(int count) {
        for (int i = 0; i < count; ++i) {
            dlg->GetLog().AddTimed("Line %d of the test\n", i);
        }
    }

    // The visible, enabled system dialog of this thread (the modal one on top) other than the main window and
    // except, waited for within a bounded time; NULL when none comes or once stop is set.
    HWND WaitForActiveDialog(DWORD tid, HWND except, const std::atomic<bool>& stop, DWORD timeoutMs = 10000) {
        // Passed to the callback through LPARAM, because a capture-free lambda is needed for it to
        // convert to a window-enumeration function pointer.
        struct Search {
            HWND found;
            HWND skip1;
            HWND skip2;
        } search = {nullptr, dlg->m_hWnd, except};
        const DWORD start = ::GetTickCount();
        // Polls every 20 ms; the unsigned subtraction keeps the elapsed time right even if the
        // tick count wraps.
        while (!stop && ::GetTickCount() - start < timeoutMs) {
            ::EnumThreadWindows(
                tid,
                [](HWND h, LPARAM p) -> BOOL {
                    Search* s = (Search*)p;
                    char name[16] = {};
                    ::GetClassNameA(h, name, sizeof name);
                    // "#32770" is the class of standard dialogs. A dialog's owner is disabled
                    // while a modal child runs, so requiring enabled picks the one on top.
                    if (h != s->skip1 && h != s->skip2 && lstrcmpA(name, "#32770") == 0 && ::IsWindowVisible(h) &&
                        ::IsWindowEnabled(h)) {
                        s->found = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                (LPARAM)&search);
            if (search.found) {
                return search.found;
            }
            ::Sleep(20);
        }
        return nullptr;
    }

    // Presses "Save" while a helper thread plays the operator: it answers the Save dialog with path, then a
    // question about replacing the file, when one comes, with replaceAnswer (IDNO then cancels the Save dialog),
    // and reads the message box that may follow. Returns the message box's text, empty when none came.
    std::string Save(const std::string& path, int replaceAnswer = IDYES, bool* asked = nullptr) {
        // Taken before the thread starts, because the dialogs belong to the test thread, not the
        // helper.
        const DWORD tid = ::GetCurrentThreadId();
        std::string message;
        bool question = false;
        std::atomic<bool> done{false};
        std::thread op([&] {
            // The main window is always skipped, so the first dialog found is the Save dialog.
            HWND fileDlg = WaitForActiveDialog(tid, nullptr, done);
            if (!fileDlg) {
                return;
            }
            testsupport::ChooseFileInDialog(fileDlg, path.c_str());
            // Whatever comes next on top of the Save dialog, or the handler ends.
            for (int step = 0; step < 3 && !done; ++step) {
                // While the Save dialog exists it is excluded, so only something shown above it,
                // or after it closes, is found.
                HWND next = WaitForActiveDialog(tid, ::IsWindow(fileDlg) ? fileDlg : nullptr, done);
                if (!next) {
                    break;
                }
                // A window owned by the Save dialog is its replace question; anything else appears
                // after the Save dialog has closed and is read as the handler's message box.
                if (::IsWindow(fileDlg) && ::GetWindow(next, GW_OWNER) == fileDlg) {
                    question = true;
                    testsupport::PressDialogButton(next, replaceAnswer);
                    testsupport::WaitForWindowGone(next);
                    // Answering no leaves the Save dialog open, so it is cancelled to let the
                    // handler return.
                    if (replaceAnswer == IDNO) {
                        testsupport::PressDialogButton(fileDlg, IDCANCEL);
                    }
                } else {
                    message = testsupport::DialogTexts(next);
                    testsupport::PressDialogButton(next, IDOK);
                    testsupport::WaitForWindowGone(next);
                }
            }
            // Never leave the test hanging in a dialog nobody answers.
            if (!done && ::IsWindow(fileDlg)) {
                testsupport::PressDialogButton(fileDlg, IDCANCEL);
            }
        });
        // Blocks in the handler's modal dialogs until the helper has answered them; setting done
        // only afterwards ends the helper's remaining waits instead of letting each run its full
        // timeout.
        Click(PAGE_LOG, IDC_SAVE);
        done = true;
        // Joined before the locals the thread captured by reference go out of scope.
        op.join();
        if (asked) {
            *asked = question;
        }
        return message;
    }
};

TEST_F(LogPageTest, ViewFollowsTheLogOnlyWhenItChanges) {
    dlg->ShowPage(PAGE_LOG, FALSE);
    EXPECT_SAME_TEXT(WindowText(View()), LogText());
    const LONG style = ::GetWindowLongA(View(), GWL_STYLE);
    EXPECT_TRUE(style & ES_READONLY);
    // The view must not scroll by itself; each refresh positions it explicitly.
    EXPECT_FALSE(style & (ES_AUTOVSCROLL | ES_AUTOHSCROLL));

    AddLines(80);
    Tick();
    EXPECT_SAME_TEXT(WindowText(View()), LogText());
    EXPECT_GT(FirstVisibleLine(), 0);
    EXPECT_TRUE(LastLineInView());

    // Unchanged log: the operator's scroll position and selection stay.
    ::SendMessageA(View(), EM_LINESCROLL, 0, -1000);
    ::SendMessageA(View(), EM_SETSEL, 3, 9);
    Tick();
    EXPECT_EQ(FirstVisibleLine(), 0);
    DWORD start = 0, end = 0;
    ::SendMessageA(View(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 9u);

    // A change replaces the text and brings the end back into view.
    dlg->GetLog().AddTimed("The newest line\n");
    Tick();
    EXPECT_SAME_TEXT(WindowText(View()), LogText());
    EXPECT_TRUE(LastLineInView());
    // The view shows each log line ending in CR LF.
    EXPECT_NE(WindowText(View()).find("The newest line\r\n"), std::string::npos);
}

// What happens to the log between two looks at it. The lines the tests add before it end in "of the test";
// dropsThem says they are gone after it.
struct LogChange {
    const char* name;
    std::function<void(CLog&)> change;
    bool dropsThem;
};
// Lines of about 40 characters: 600 of them overrun the cap, so the oldest fall off the front.
const LogChange kLogChanges[] = {
    {"lines added", [](CLog& log) { log.AddTimed("One more line\nand its second line\n"); }, false},
    {"lines fell off the front",
     [](CLog& log) {
         for (int i = 0; i < 600; ++i) {
             log.AddTimed("Line %d of a busy network\n", i);
         }
     },
     true},
    {"an entry longer than the cap emptied the log",
     [](CLog& log) { log.AddTimed("%s\n", std::string(CLog::kMaxLength + 10, 'x').c_str()); }, true},
    {"cleared", [](CLog& log) { log.Clear(); }, true},
};

TEST_F(LogPageTest, TheShownViewEqualsTheLogAfterEachTick) {
    dlg->ShowPage(PAGE_LOG, FALSE);
    for (const LogChange& c : kLogChanges) {
        // Fresh marked lines each round, so dropsThem stays meaningful after an earlier change has
        // already removed the previous ones.
        AddLines(3);
        Tick();
        const std::string before = LogText();
        c.change(dlg->GetLog());
        // Guards the test itself: a change that left the log as it was would let the view check
        // pass without a refresh being needed.
        ASSERT_TRUE(LogText() != before) << c.name << ": the log did not change";
        ASSERT_EQ(LogText().find("of the test") == std::string::npos, c.dropsThem) << c.name;
        Tick();
        EXPECT_SAME_TEXT(WindowText(View()), LogText()) << c.name;
        EXPECT_TRUE(LastLineInView()) << c.name;
    }
}

TEST_F(LogPageTest, AHiddenViewIsLeftAloneAndBroughtUpToDateWhenShown) {
    for (const LogChange& c : kLogChanges) {
        dlg->ShowPage(PAGE_LOG, FALSE);
        AddLines(50);
        // While the desk list page is shown, the log page is hidden, and a tick must leave its
        // view alone.
        Tick();
        dlg->ShowPage(PAGE_SELECT_DESK, FALSE);
        const std::string shown = WindowText(View());
        c.change(dlg->GetLog());
        ASSERT_TRUE(LogText() != shown) << c.name << ": the log is still the text shown";
        ASSERT_EQ(LogText().find("of the test") == std::string::npos, c.dropsThem) << c.name;
        Tick();
        // The hidden view still holds the text from before the change.
        EXPECT_SAME_TEXT(WindowText(View()), shown) << c.name;
        dlg->ShowPage(PAGE_LOG, FALSE);
        EXPECT_SAME_TEXT(WindowText(View()), LogText()) << c.name;
        EXPECT_TRUE(LastLineInView()) << c.name;
        dlg->ShowPage(PAGE_SELECT_DESK, FALSE);
    }
    // Shown again with the log unchanged, the view is not written: a text the page did not put there stays.
    dlg->ShowPage(PAGE_LOG, FALSE);
    ::SetWindowTextA(View(), "not the log");
    dlg->ShowPage(PAGE_SELECT_DESK, FALSE);
    dlg->ShowPage(PAGE_LOG, FALSE);
    Tick();
    EXPECT_SAME_TEXT(WindowText(View()), "not the log");
}

TEST_F(LogPageTest, BackReturnsToThePageItWasEnteredFrom) {
    // The desk list comes twice, so the page recorded on the visit from the connected page must be
    // replaced, not kept.
    for (UINT from : {PAGE_SELECT_DESK, PAGE_CONNECTED, PAGE_SELECT_DESK}) {
        dlg->ShowPage(from, FALSE);
        dlg->ShowPage(PAGE_LOG, FALSE);
        Click(PAGE_LOG, IDC_BACK);
        EXPECT_EQ(dlg->GetCurrentPage(), from);
    }
}

TEST_F(LogPageTest, SaveWritesExactlyTheLogBytes) {
    testsupport::CTempFile file("tvl");
    // A full log has dropped lines from its front.
    struct Case {
        const char* name;
        bool emptyLog;
        int linesBefore;
    } cases[] = {{"entries", false, 0}, {"full log", false, 600}, {"empty log", true, 0}};
    for (const Case& c : cases) {
        ::DeleteFileA(file.Path().c_str());
        if (c.emptyLog) {
            dlg->GetLog().Clear();
        } else {
            AddLines(c.linesBefore);
            dlg->GetLog().AddTimed("First entry\nwith a second line\n");
            dlg->GetLog().AddTimed("Desk \"%s\" said %d\n", "Main", 7);
        }
        bool asked = true;
        EXPECT_EQ(Save(file.Path(), IDYES, &asked), "") << c.name;
        EXPECT_FALSE(asked) << c.name;
        const std::string bytes = FileBytes(file.Path());
        EXPECT_SAME_TEXT(bytes, LogText()) << c.name;
        EXPECT_EQ(::GetFileAttributesA(file.Path().c_str()) != INVALID_FILE_ATTRIBUTES, true) << c.name;
        if (!c.emptyLog) {
            EXPECT_NE(bytes.find(" - First entry\r\nwith a second line\r\n"), std::string::npos);
            // No UTF-8 byte order mark is written before the text.
            EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);
        }
        if (c.linesBefore) {
            // A full log has dropped its oldest lines to stay within the cap; since each line is
            // well under 100 characters, the remainder lies within 100 of it.
            EXPECT_GT(bytes.size(), (size_t)CLog::kMaxLength - 100) << c.name;
            EXPECT_LE(bytes.size(), (size_t)CLog::kMaxLength) << c.name;
        }
    }
}

TEST_F(LogPageTest, ReplacingAFileIsAskedFirst) {
    testsupport::CTempFile file("tvl");
    dlg->GetLog().AddTimed("Fresh entry\n");
    struct Case {
        int answer;
        bool replaced;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    for (const Case& c : cases) {
        // The old content is longer than the log, so a replace that did not truncate would leave a
        // tail and fail the byte comparison.
        WriteBytes(file.Path(), "older and longer content than the log has\r\n");
        bool asked = false;
        EXPECT_EQ(Save(file.Path(), c.answer, &asked), "") << c.answer;
        EXPECT_TRUE(asked) << c.answer;
        EXPECT_SAME_TEXT(FileBytes(file.Path()),
                         c.replaced ? LogText() : std::string("older and longer content than the log has\r\n"))
            << c.answer;
    }
}

TEST_F(LogPageTest, ANameWithoutExtensionGetsTxt) {
    testsupport::CTempFile file("tvl");
    // Strips the extension, e.g. "...\abc.tvl" becomes "...\abc", and the page is expected to save
    // to "...\abc.txt".
    const std::string base = file.Path().substr(0, file.Path().rfind('.'));
    const std::string txt = base + ".txt";
    ::DeleteFileA(txt.c_str());
    dlg->GetLog().AddTimed("Entry\n");
    EXPECT_EQ(Save(base), "");
    EXPECT_SAME_TEXT(FileBytes(txt), LogText());
    ::DeleteFileA(txt.c_str());
}

TEST_F(LogPageTest, AFileThatCannotBeWrittenIsReported) {
    testsupport::CTempFile file("tvl");
    WriteBytes(file.Path(), "kept");
    dlg->GetLog().AddTimed("Entry\n");
    // Another program holds the file open without sharing it.
    HANDLE held = ::CreateFileA(file.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string message = Save(file.Path(), IDYES);
    ::CloseHandle(held);
    EXPECT_NE(message.find(LoadResourceString(IDS_LOG_SAVE_FAILED).str()), std::string::npos) << message;
    EXPECT_NE(message.find(file.Path()), std::string::npos) << message;
    // The failed save left the existing content untouched.
    EXPECT_EQ(FileBytes(file.Path()), "kept");
}

class AboutPageTest : public InfoPagesTest {
protected:
    CMainPageAbout* About() { return static_cast<CMainPageAbout*>(dlg->GetPage(PAGE_ABOUT)); }
    HWND Licence() const { return Item(PAGE_ABOUT, IDC_LICENCE); }
    CHARRANGE LicenceSelection() const {
        // Preset to -1 so that a failed query cannot pass for a caret at 0.
        CHARRANGE range = {-1, -1};
        ::SendMessageA(Licence(), EM_EXGETSEL, 0, (LPARAM)&range);
        return range;
    }
};

TEST_F(AboutPageTest, ShowsVersionCopyrightLinkAndLicence) {
    Click(PAGE_SELECT_DESK, IDC_ABOUT);
    ASSERT_EQ(dlg->GetCurrentPage(), PAGE_ABOUT);
    EXPECT_EQ(WindowText(Item(PAGE_ABOUT, IDC_VERSION)), "Version 2.0.0 23/9/2020");
    EXPECT_EQ(WindowText(Item(PAGE_ABOUT, IDC_COPYRIGHT)), LoadResourceString(IDS_ABOUT_COPYRIGHT).str());
    EXPECT_FALSE(LoadResourceString(IDS_ABOUT_COPYRIGHT).IsEmpty());

    CXHyperLink& link = About()->GetLink();
    EXPECT_EQ(std::string(link.GetURL()), LoadResourceString(IDS_ABOUT_URL).str());
    EXPECT_TRUE(IsWebAddress(link.GetURL()));
    EXPECT_EQ(WindowText(link.m_hWnd), LoadResourceString(IDS_ABOUT_LINK_TEXT).str());
    EXPECT_TRUE(::IsWindowVisible(link.m_hWnd));

    // The RTF is shown formatted, not as its source, in a view the operator cannot change.
    const std::string licence = WindowText(Licence());
    EXPECT_NE(licence.find("Tavlo Monitor licence"), std::string::npos) << licence;
    // The licence is rendered from RTF, so no RTF control words appear in the shown text.
    EXPECT_EQ(licence.find("\\rtf"), std::string::npos);
    EXPECT_TRUE(::GetWindowLongA(Licence(), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(::IsWindowVisible(Item(PAGE_ABOUT, IDC_HEADER_PICTURE)));
}

TEST_F(AboutPageTest, EveryVisitPutsTheLicenceCaretAtTheStart) {
    Click(PAGE_SELECT_DESK, IDC_ABOUT);
    EXPECT_EQ(LicenceSelection().cpMin, 0);
    EXPECT_EQ(LicenceSelection().cpMax, 0);
    ::SendMessageA(Licence(), EM_SETSEL, 20, 40);
    ASSERT_EQ(LicenceSelection().cpMin, 20);
    Click(PAGE_ABOUT, IDC_BACK);
    Click(PAGE_SELECT_DESK, IDC_ABOUT);
    // Returning to the page resets the selection made on the earlier visit.
    EXPECT_EQ(LicenceSelection().cpMin, 0);
    EXPECT_EQ(LicenceSelection().cpMax, 0);
}

TEST_F(AboutPageTest, BackAlwaysReturnsToTheDeskList) {
    dlg->ShowPage(PAGE_CONNECTED, FALSE);
    dlg->ShowPage(PAGE_ABOUT, FALSE);
    // Unlike the log page, the About page's Back ignores where it was entered from.
    Click(PAGE_ABOUT, IDC_BACK);
    EXPECT_EQ(dlg->GetCurrentPage(), PAGE_SELECT_DESK);
}

std::vector<std::string> g_opened;
// A free function stores into a global because the hook takes a plain function pointer; 42 is a
// result the link treats as a successful open, as the visited check shows.
INT_PTR RecordingShell(LPCTSTR url, int) {
    g_opened.push_back(url);
    return 42;
}

TEST_F(AboutPageTest, ClickingTheLinkOpensTheSiteThroughTheShell) {
    g_opened.clear();
    CXHyperLink::SetShellOpenForTest(&RecordingShell);
    Click(PAGE_SELECT_DESK, IDC_ABOUT);
    HWND link = About()->GetLink().m_hWnd;
    ::SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    // Pumps messages until the shell call is recorded, bounded by 2000 ms so a missing call fails
    // the test instead of hanging.
    testsupport::PumpUntil([] { return !g_opened.empty(); }, 2000);
    // Reset before the checks, so later tests' links use the real shell.
    CXHyperLink::SetShellOpenForTest(nullptr);
    EXPECT_EQ(g_opened, std::vector<std::string>{LoadResourceString(IDS_ABOUT_URL).str()});
    EXPECT_TRUE(About()->GetLink().GetVisited());
}
} // namespace
