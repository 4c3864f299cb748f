/*
 * Tests CFileDialog in two ways. The first checks how the filter string becomes the NUL-separated
 * buffer that m_ofn.lpstrFilter points at. The second runs a real Save dialog modally on the test
 * thread while a helper thread operates it, the way a person would, through the testsupport
 * helpers. The helper finds the dialog by the test thread's id, because DoModal blocks that thread
 * until the dialog closes. Files are written in a per-process temporary folder that the test
 * removes at the end.
 */
#include "framework/win32/FileDialog.h"

#include "support/win32/SystemDialogs.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <thread>
#include <vector>

namespace {
const char* kFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// Reads the buffer as consecutive NUL-terminated strings and stops at the first empty one or at
// GetLength, whichever comes first. For example, "a\0b\0\0" gives {"a", "b"}.
std::vector<std::string> FilterEntries(const CString& buffer) {
    std::vector<std::string> entries;
    const char* p = buffer.GetString();
    const char* end = p + buffer.GetLength();
    while (p < end && *p) {
        entries.emplace_back(p);
        // Steps past the string and its terminating NUL to reach the next entry.
        p += entries.back().size() + 1;
    }
    return entries;
}

// The folder name includes the process id, so separate test processes get separate folders. If the
// folder already exists, CreateDirectoryA fails and the result is ignored.
std::string TempDir() {
    char dir[MAX_PATH] = {};
    ::GetTempPathA(sizeof dir, dir);
    char path[MAX_PATH] = {};
    snprintf(path, sizeof path, "%sfiledlg-%lu", dir, (unsigned long)::GetCurrentProcessId());
    ::CreateDirectoryA(path, nullptr);
    return path;
}

void WriteFile(const std::string& path, const char* text) {
    FILE* f = fopen(path.c_str(), "wb");
    // ASSERT_NE in a void helper returns only from this helper, not from the calling test.
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
}
} // namespace

TEST(FileDialog, FilterBecomesNulSeparatedPairs) {
    const std::vector<std::string> pairs = {"Text Files (*.txt)", "*.txt", "All Files (*.*)", "*.*"};
    // The filter with the trailing "||" and the one without it must both yield the same four
    // entries.
    for (const char* filter : {kFilter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"}) {
        CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY, filter);
        EXPECT_EQ(FilterEntries(dlg.GetFilterBuffer()), pairs) << filter;
        EXPECT_EQ(dlg.m_ofn.lpstrFilter, dlg.GetFilterBuffer().GetString());
    }
    // Without a filter argument, lpstrFilter stays null.
    CFileDialog none(TRUE);
    EXPECT_EQ(none.m_ofn.lpstrFilter, nullptr);
}

// The dialogs are driven from a helper thread, as an operator would: type a name, press Save, answer prompts.
TEST(FileDialog, SaveAppendsTheDefaultExtensionAndAsksBeforeReplacing) {
    const std::string dir = TempDir();
    const std::string existing = dir + "\\kept.txt";
    WriteFile(existing, "old");
    // The id is taken before the helper starts. The dialogs belong to this thread, which sits
    // inside DoModal while the helper looks for them.
    const DWORD tid = ::GetCurrentThreadId();

    {
        std::thread op([&] {
            if (HWND dlg = testsupport::WaitForThreadDialog(tid)) {
                testsupport::ChooseFileInDialog(dlg, (dir + "\\fresh").c_str());
            }
        });
        CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The join comes after DoModal returns, so the helper has finished before the lambda's
        // references go out of scope.
        op.join();
        // The comparison ignores case, because the dialog may report the folder part with
        // different letter case than GetTempPathA gave.
        EXPECT_STRCASEEQ(dlg.GetPathName(), (dir + "\\fresh.txt").c_str());
        EXPECT_STREQ(dlg.GetFileName(), "fresh.txt");
        EXPECT_STREQ(dlg.GetFileExt(), "txt");
    }
    {
        // Choosing an existing file brings up a question; "No" returns to the dialog, which is then cancelled.
        bool asked = false;
        std::thread op([&] {
            HWND dlg = testsupport::WaitForThreadDialog(tid);
            if (!dlg) {
                return;
            }
            testsupport::ChooseFileInDialog(dlg, existing.c_str());
            if (HWND question = testsupport::WaitForThreadDialog(tid, dlg)) {
                asked = true;
                testsupport::PressDialogButton(question, IDNO);
                // The helper waits for the question to close so that the Cancel press reaches the
                // file dialog again.
                testsupport::WaitForWindowGone(question);
            }
            // Cancel is pressed even if no question appeared, so DoModal still returns and the
            // join cannot hang.
            testsupport::PressDialogButton(dlg, IDCANCEL);
        });
        CFileDialog dlg(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        op.join();
        EXPECT_TRUE(asked);
    }
    ::DeleteFileA(existing.c_str());
    ::RemoveDirectoryA(dir.c_str());
}
