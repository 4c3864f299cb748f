#include "framework/win32/Afx.h"

#include <gtest/gtest.h>

#include <shlobj.h>

TEST(CWinApp, ProfileCallsBeforeAPathIsChosenUseTheDefaultFileNotWinIni) {
    CWinApp app("TavloProfileDefaultTest");
    CString expected = CWinApp::DefaultProfilePath("TavloProfileDefaultTest");
    ASSERT_FALSE(expected.IsEmpty());
    ::DeleteFileA(expected);

    EXPECT_TRUE(app.WriteProfileInt("Probe", "Value", -42));
    EXPECT_EQ((int)app.GetProfileInt("Probe", "Value", 0), -42);
    EXPECT_STREQ(app.m_pszProfileName, (LPCTSTR)expected);
    EXPECT_EQ((int)::GetPrivateProfileIntA("Probe", "Value", 7, expected), -42);
    char winIni[64] = {};
    ::GetProfileStringA("Probe", "Value", "absent", winIni, sizeof winIni);
    EXPECT_STREQ(winIni, "absent");

    ::DeleteFileA(expected);
    CString folder = expected.Left(expected.ReverseFind('\\'));
    ::RemoveDirectoryA(folder);
}
