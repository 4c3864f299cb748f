// The factories with which a dialog builds its layout tree in code, shared by both dialog bases:
//     Group(XLM_HORZ, Control(0, IDC_NAME), Control(XLM_FIXED_WIDTH | XLM_FIXED_HEIGHT, IDC_GO), -1)
// Each returns the new object, or NULL when it cannot be made; a container given a NULL child fails in turn.
#pragma once

#include "framework/win32/Afx.h"
#include "layout/XLMFactory.h"

class CXLMChildDialog;

class CXLMFactories {
public:
    // The child dialog's own layout object with the flags (nothing is allocated); NULL without a child dialog.
    static CXLMLayoutObject* ChildDialog(DWORD flags, CXLMChildDialog* pChild);
    // Children up to -1; NULL entries are skipped.
    template <typename... Entries> static CXLMLayoutObject* Group(DWORD flags, Entries... entries) {
        return XLMGroup(flags, nullptr, entries...);
    }
    static CXLMLayoutObject* Control(DWORD flags, UINT nID, UINT nBuddyID = 0);
    // With an original size set by the program (a negative value is read from the control's window).
    static CXLMLayoutObject* Control(DWORD flags, int cx, int cy, UINT nID, UINT nBuddyID = 0);
    static CXLMLayoutObject* Rect(DWORD flags);
    static CXLMLayoutObject* GrpCtrl(DWORD flags, UINT nID, CXLMLayoutObject* child);
    static CXLMLayoutObject* TabCtrl(DWORD flags, CWnd* pTab, CXLMLayoutObject* child);
};

// The common part of both dialogs' MakeSameWidth: ids is ended by 0.
void XLMMakeSameWidth(CWnd* dialog, CXLMLayoutObject* tree, int extra, const UINT* ids);
