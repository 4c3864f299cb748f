// A layout dialog built by a test, a temporary profile file, and helpers to read where controls went.
#pragma once

#include "framework/win32/Afx.h"
#include "layout/win32/XLMDialog.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class CTestLayoutDlg : public CXLMDialog {
public:
    explicit CTestLayoutDlg(UINT id, bool resizable = true) : CXLMDialog(id, nullptr, 0, resizable) {}
    ~CTestLayoutDlg() override {
        if (m_hWnd) {
            DestroyWindow();
        }
    }

    // Builds the tree; runs inside OnInitDialog, after the base's part and before InitLayout.
    std::function<CXLMLayoutObject*(CTestLayoutDlg&)> build;
    const char* name = "LayoutTest";
    CRect templateRect; // the window before InitLayout moved it
    BOOL initLayoutResult = -1;

    BOOL Open() { return Create(m_nIDTemplate, nullptr); }
    BOOL OnInitDialog() override {
        CXLMDialog::OnInitDialog();
        GetWindowRect(templateRect);
        initLayoutResult = InitLayout(name, build ? build(*this) : nullptr);
        return TRUE;
    }

    using CXLMDialog::m_rcWindow;
};

// A CWinApp whose profile is a fresh file in a temporary folder.
class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[MAX_PATH] = {}, file[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        ASSERT_NE(::GetTempFileNameA(folder, "xlm", 0, file), 0u);
        path = file;
        app.SetProfilePath(path.c_str());
    }
    void TearDown() override { ::DeleteFileA(path.c_str()); }

    void WritePlacement(const char* name, int l, int t, int r, int b) {
        std::string key = std::string("XLMDLG_") + name;
        app.WriteProfileInt("XLMData", (key + "_Left").c_str(), l);
        app.WriteProfileInt("XLMData", (key + "_Top").c_str(), t);
        app.WriteProfileInt("XLMData", (key + "_Right").c_str(), r);
        app.WriteProfileInt("XLMData", (key + "_Bottom").c_str(), b);
    }
    // The four entries as "l,t,r,b", read straight from the file; a missing entry reads as "x".
    std::string ReadPlacement(const char* name) {
        std::string out, key = std::string("XLMDLG_") + name;
        for (const char* edge : {"_Left", "_Top", "_Right", "_Bottom"}) {
            char value[32] = {};
            ::GetPrivateProfileStringA("XLMData", (key + edge).c_str(), "x", value, sizeof value, path.c_str());
            out += (out.empty() ? "" : ",") + std::string(value);
        }
        return out;
    }

    CWinApp app{"TavloLayoutTest"};
    std::string path;
};

inline std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A control's rectangle in its parent's client coordinates.
inline CRect ItemRect(HWND parent, UINT id) {
    CRect rc;
    HWND item = ::GetDlgItem(parent, (int)id);
    if (item) {
        ::GetWindowRect(item, &rc);
        ::MapWindowPoints(nullptr, parent, (POINT*)&rc, 2);
    }
    return rc;
}

inline CRect ClientRect(HWND wnd) {
    CRect rc;
    ::GetClientRect(wnd, &rc);
    return rc;
}

inline CRect WindowRect(HWND wnd) {
    CRect rc;
    ::GetWindowRect(wnd, &rc);
    return rc;
}

// The status bar's rectangle in the dialog's client coordinates (empty without a bar window).
inline CRect StatusBarRect(CXLMDialog& dlg) {
    CRect rc;
    if (HWND bar = dlg.GetStatusBar().m_hWnd) {
        ::GetWindowRect(bar, &rc);
        ::MapWindowPoints(nullptr, dlg, (POINT*)&rc, 2);
    }
    return rc;
}

inline bool IsShown(HWND parent, UINT id) {
    return (::GetWindowLongA(::GetDlgItem(parent, (int)id), GWL_STYLE) & WS_VISIBLE) != 0;
}

inline CXLMLayoutControl* ControlObject(CXLMDialog& dlg, UINT id) {
    return dynamic_cast<CXLMLayoutControl*>(dlg.FindControl(id));
}

// Handles messages until the condition holds or the time-out passes.
inline bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > timeoutMs) {
            return false;
        }
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
}
