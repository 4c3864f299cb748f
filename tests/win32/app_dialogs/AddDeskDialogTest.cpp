/*
 * Runs CAddDeskDlg modally against a fresh CRemoteListenerCore for each test, driving it from
 * inside the modal loop through RunModalWith's callback. After the dialog closes, each test checks
 * the result code and the desks the listener then holds. Each test expects either no desk or the
 * one desk the dialog added.
 */
#include "app/win32/AddDeskDlg.h"
#include "protocol/RemoteListenerCore.h"
#include "resources/resource.h"
#include "support/win32/ModalDriver.h"
#include "support/win32/ScreenCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Text longer than 511 characters is cut off, and an id with no control gives "".
std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class AddDeskTest : public ::testing::Test {
protected:
    CRemoteListenerCore listener;
    CAddDeskDlg dialog;
    // The dialog adds desks through m_pListener, so it must point at this fixture's listener
    // before any test runs it.
    void SetUp() override { dialog.m_pListener = &listener; }
};

TEST_F(AddDeskTest, StartsWithNoSelectedAndThePortRowHidden) {
    std::string first, second, shown;
    bool portShown = true, labelShown = true;
    INT_PTR result = RunModalWith(dialog, [&](HWND h) {
        HWND passworded = ::GetDlgItem(h, IDC_PASSWORDED);
        char text[32] = {};
        ::SendMessageA(passworded, CB_GETLBTEXT, 0, (LPARAM)text);
        first = text;
        ::SendMessageA(passworded, CB_GETLBTEXT, 1, (LPARAM)text);
        second = text;
        shown = ItemText(h, IDC_PASSWORDED);
        portShown = ::IsWindowVisible(::GetDlgItem(h, IDC_PORT)) != FALSE;
        labelShown = ::IsWindowVisible(::GetDlgItem(h, IDC_PORT_LABEL)) != FALSE;
        ::UpdateWindow(h);
        CCapturedImage shot;
        if (CaptureWindowClient(h, shot)) {
            shot.SaveBmp(ArtefactPath("dialog-add-desk.bmp"));
        }
        // Each callback ends by closing the dialog, or RunModalWith would not return.
        PressButton(h, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ("No", first);
    EXPECT_EQ("Yes", second);
    EXPECT_EQ("No", shown);
    EXPECT_FALSE(portShown);
    EXPECT_FALSE(labelShown);
    EXPECT_EQ(nullptr, listener.GetFirstDesk());
}

TEST_F(AddDeskTest, EnterAtOnceAddsAnEmptyDeskOnTheNormalPort) {
    // Enter with no field touched, so every value checked below is the dialog's default.
    INT_PTR result = RunModalWith(dialog, [](HWND h) { PressKey(::GetDlgItem(h, IDOK), VK_RETURN); });
    EXPECT_EQ(IDOK, result);
    CRemoteListenerDesk* desk = listener.GetFirstDesk();
    ASSERT_NE(nullptr, desk);
    EXPECT_EQ(nullptr, desk->GetNextDesk());
    EXPECT_STREQ("", desk->m_name);
    EXPECT_STREQ("", desk->m_address);
    EXPECT_EQ(8811, desk->m_port);
    // With no port typed, both the port and the source port are 8811.
    EXPECT_EQ(8811u, desk->m_sourcePort);
    EXPECT_EQ(0u, desk->m_passworded);
    EXPECT_FALSE(desk->m_autoDiscovered);
}

TEST_F(AddDeskTest, OkAddsTheTypedDeskUntrimmedWithItsPasswordFlag) {
    INT_PTR result = RunModalWith(dialog, [](HWND h) {
        ::SetDlgItemTextA(h, IDC_DESK_NAME, " Stage Left ");
        ::SetDlgItemTextA(h, IDC_DESK_ADDRESS, "desk.local");
        ::SendDlgItemMessageA(h, IDC_PASSWORDED, CB_SETCURSEL, 1, 0); // "Yes"
        PressButton(h, IDOK);
    });
    EXPECT_EQ(IDOK, result);
    CRemoteListenerDesk* desk = listener.GetFirstDesk();
    ASSERT_NE(nullptr, desk);
    // The leading and trailing spaces are kept as typed.
    EXPECT_STREQ(" Stage Left ", desk->m_name);
    EXPECT_STREQ("desk.local", desk->m_address);
    EXPECT_EQ(1u, desk->m_passworded);
}

TEST_F(AddDeskTest, CancelAddsNothing) {
    INT_PTR result = RunModalWith(dialog, [](HWND h) {
        ::SetDlgItemTextA(h, IDC_DESK_NAME, "Not this one");
        // Escape closes with IDCANCEL even though a name was typed, and no desk is added.
        PressKey(::GetDlgItem(h, IDC_DESK_NAME), VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(nullptr, listener.GetFirstDesk());
}

} // namespace
