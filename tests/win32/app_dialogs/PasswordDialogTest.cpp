/*
 * Drives CPasswordDialog modally through RunModalWith. Its callback types into the edit and
 * presses a key or button while the dialog runs, then the test reads the result and GetPassword
 * afterwards. The cases cover Enter confirming, an empty password being accepted, Cancel keeping
 * nothing, and how the desk line and the caption read.
 */
#include "app/win32/PasswordDialog.h"
#include "protocol/RemoteListenerDesk.h"
#include "resources/resource.h"
#include "support/win32/ModalDriver.h"
#include "support/win32/ScreenCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Text longer than the 512-byte buffer is cut to fit.
std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class PasswordTest : public ::testing::Test {
protected:
    CPasswordDialog dialog;
};

TEST_F(PasswordTest, EnterInTheEditConfirmsTheTypedPassword) {
    INT_PTR result = RunModalWith(dialog, [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_PASSWORD_EDIT, "s3cret pass");
        PressKey(::GetDlgItem(h, IDC_PASSWORD_EDIT), VK_RETURN);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_STREQ("s3cret pass", dialog.GetPassword());
}

TEST_F(PasswordTest, EmptyPasswordIsValid) {
    INT_PTR result = RunModalWith(dialog, [](HWND h) { PressButton(h, IDOK); });
    EXPECT_EQ(IDOK, result);
    EXPECT_STREQ("", dialog.GetPassword());
}

TEST_F(PasswordTest, CancelKeepsNothingOfWhatWasTyped) {
    INT_PTR result = RunModalWith(dialog, [](HWND h) {
        ::SetDlgItemTextA(h, IDC_PASSWORD_EDIT, "typed then cancelled");
        PressButton(h, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_STREQ("", dialog.GetPassword());
    // Checks the member as well as the getter, so neither one holds the cancelled text.
    EXPECT_TRUE(dialog.m_password.IsEmpty());
}

TEST_F(PasswordTest, PromptNamesTheDeskWithoutControlCharacters) {
    CRemoteListenerDesk desk;
    desk.m_name = "FOH\r\n&Main";
    desk.m_address = "127.0.0.9";
    desk.m_port = 8811;
    dialog.SetDesk(&desk);
    std::string shown, caption;
    RunModalWith(dialog, [&](HWND h) {
        shown = ItemText(h, IDC_PASSWORD_DESK);
        ::UpdateWindow(h);
        CCapturedImage shot;
        if (CaptureWindowClient(h, shot)) {
            shot.SaveBmp(ArtefactPath("dialog-enter-password.bmp"));
        }
        char text[64] = {};
        ::GetWindowTextA(h, text, sizeof text);
        caption = text;
        PressButton(h, IDCANCEL);
    });
    // The carriage return and line feed in the name each show as '?', while the '&' is kept as
    // typed.
    EXPECT_EQ("Desk: FOH??&Main at 127.0.0.9:8811", shown);
    EXPECT_EQ("Enter Password", caption);
}
} // namespace
