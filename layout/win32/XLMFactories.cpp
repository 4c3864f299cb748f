/*
 * Implements the factories. Each allocates its object with nothrow new and returns NULL on
 * failure, which makes the enclosing container fail in turn. GrpCtrl and TabCtrl take ownership of
 * the child they are given. XLMMakeSameWidth measures each control's window text in that control's
 * font and fixes the widest width on all listed controls.
 */
#include "layout/win32/XLMFactories.h"

#include "layout/win32/XLMChildDialog.h"
#include "layout/win32/XLMLayoutControl.h"
#include "layout/win32/XLMLayoutWrappers.h"

#include <new>

CXLMLayoutObject* CXLMFactories::ChildDialog(DWORD flags, CXLMChildDialog* pChild) {
    if (!pChild) {
        return nullptr;
    }
    // Nothing is allocated: the object lives inside the child dialog, so only its flags change,
    // and repeated calls return the same object.
    CXLMLayoutObject* object = pChild->GetLayoutObject();
    object->SetFlags(flags);
    return object;
}

CXLMLayoutObject* CXLMFactories::Control(DWORD flags, UINT nID, UINT nBuddyID) {
    CXLMLayoutControl* control = new (std::nothrow) CXLMLayoutControl;
    if (!control) {
        return nullptr;
    }
    control->SetFlags(flags);
    control->SetID(nID);
    control->SetBuddyID(nBuddyID);
    return control;
}

// Control(0, 80, -1, IDC_X) fixes the width at 80 against later Attach calls; the height stays
// unset and is read from the control's window at Attach.
CXLMLayoutObject* CXLMFactories::Control(DWORD flags, int cx, int cy, UINT nID, UINT nBuddyID) {
    CXLMLayoutObject* object = Control(flags, nID, nBuddyID);
    if (object) {
        static_cast<CXLMLayoutControl*>(object)->SetOrigSizeFixed(cx, cy);
    }
    return object;
}

CXLMLayoutObject* CXLMFactories::Rect(DWORD flags) {
    CXLMLayoutRect* spacer = new (std::nothrow) CXLMLayoutRect;
    if (spacer) {
        spacer->SetFlags(flags);
    }
    return spacer;
}

CXLMLayoutObject* CXLMFactories::GrpCtrl(DWORD flags, UINT nID, CXLMLayoutObject* child) {
    CXLMLayoutGrpCtrl* wrapper = new (std::nothrow) CXLMLayoutGrpCtrl;
    if (!wrapper) {
        // The wrapper owns child from the call onward, so when the wrapper cannot be made the
        // child is released here rather than left to the caller.
        XLMReleaseObject(child);
        return nullptr;
    }
    wrapper->SetFlags(flags);
    wrapper->SetID(nID);
    if (!wrapper->SetChild(child)) {
        delete wrapper;
        return nullptr;
    }
    return wrapper;
}

CXLMLayoutObject* CXLMFactories::TabCtrl(DWORD flags, CWnd* pTab, CXLMLayoutObject* child) {
    CXLMLayoutTabCtrl* wrapper = new (std::nothrow) CXLMLayoutTabCtrl;
    if (!wrapper) {
        XLMReleaseObject(child);
        return nullptr;
    }
    wrapper->SetFlags(flags);
    wrapper->SetTabCtrl(pTab);
    if (!wrapper->SetChild(child)) {
        delete wrapper;
        return nullptr;
    }
    return wrapper;
}

void XLMMakeSameWidth(CWnd* dialog, CXLMLayoutObject* tree, int extra, const UINT* ids) {
    if (!dialog || !dialog->m_hWnd || !tree) {
        return;
    }
    long long widest = 0;
    for (const UINT* id = ids; *id; ++id) {
        HWND control = ::GetDlgItem(dialog->m_hWnd, (int)*id);
        if (!tree->FindControl(*id) || !control) {
            continue;
        }
        CString text;
        CWnd::FromHandle(control)->GetWindowText(text);
        HDC dc = ::GetDC(control);
        if (!dc) {
            continue;
        }
        // The text is measured in the control's own font, because a DC from GetDC starts with the
        // default font.
        HFONT font = (HFONT)::SendMessageA(control, WM_GETFONT, 0, 0);
        HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
        if (old) {
            ::SelectObject(dc, old);
        }
        ::ReleaseDC(control, dc);
        if (size.cx > widest) {
            widest = size.cx;
        }
    }
    // A widest text of 63 with extra 4 gives 63 + 10 + 4 = 77; if no id matched, widest stays 0
    // and each listed control still gets 10 + extra.
    int width = XLMClampInt(widest + 10 + extra);
    for (const UINT* id = ids; *id; ++id) {
        if (auto* control = dynamic_cast<CXLMLayoutControl*>(tree->FindControl(*id))) {
            control->SetOrigSizeFixed(width, -1);
        }
    }
}
