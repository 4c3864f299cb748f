/*
 * Tests CWinApp's profile functions. Before SetProfilePath is called, reads and writes go to the
 * per-application file named by DefaultProfilePath, and win.ini is left alone.
 * GetProfileEntryNames returns every key of one section, in file order, however many keys there
 * are.
 */
#include "framework/win32/Afx.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

TEST(CWinApp, ProfileCallsBeforeAPathIsChosenUseTheDefaultFileNotWinIni) {
    CWinApp app("TavloProfileDefaultTest");
    // The default file is deleted first, so a value left by an earlier run cannot make the test
    // pass.
    CString expected = CWinApp::DefaultProfilePath("TavloProfileDefaultTest");
    ASSERT_FALSE(expected.IsEmpty());
    ::DeleteFileA(expected);

    EXPECT_TRUE(app.WriteProfileInt("Probe", "Value", -42));
    EXPECT_EQ((int)app.GetProfileInt("Probe", "Value", 0), -42);
    EXPECT_STREQ(app.m_pszProfileName, (LPCTSTR)expected);
    // Reading the file with the Windows API proves the value landed there; the default of 7 cannot
    // be mistaken for -42.
    EXPECT_EQ((int)::GetPrivateProfileIntA("Probe", "Value", 7, expected), -42);
    char winIni[64] = {};
    ::GetProfileStringA("Probe", "Value", "absent", winIni, sizeof winIni);
    // The same key must be absent from win.ini.
    EXPECT_STREQ(winIni, "absent");

    ::DeleteFileA(expected);
    // Takes the folder holding the default file; RemoveDirectoryA removes it only once it is
    // empty.
    CString folder = expected.Left(expected.ReverseFind('\\'));
    ::RemoveDirectoryA(folder);
}

TEST(CWinApp, ProfileEntryNamesListsASectionOfAnySize) {
    testsupport::CTempFile file("tvn");
    CWinApp app("TavloProfileNamesTest");
    app.SetProfilePath(file.Path().c_str());
    // Before anything is written, the section yields no names.
    EXPECT_TRUE(app.GetProfileEntryNames("Names").empty());

    // Far more names than the first buffer holds, between sections that must not show.
    std::vector<std::string> written;
    std::string text = "[Before]\r\nearlier=1\r\n[Names]\r\n";
    for (int i = 0; i < 3000; ++i) {
        written.push_back("entry_" + std::to_string(i));
        text += written.back() + "=" + std::to_string(i) + "\r\n";
    }
    text += "[After]\r\nlater=1\r\n";
    FILE* f = fopen(file.Path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);

    std::vector<CString> names = app.GetProfileEntryNames("Names");
    ASSERT_EQ(names.size(), written.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Names must come back in the order they appear in the file, not just in the same number.
        ASSERT_STREQ(names[i], written[i].c_str()) << i;
    }
    EXPECT_TRUE(app.GetProfileEntryNames("Missing").empty());
}
