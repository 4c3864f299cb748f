/*
 * Implements the list-view, combo-box and tab wrappers that need a filled-in ANSI structure or a
 * buffer, each ending in SendMessage calls to the control.
 */
#include "framework/win32/Controls.h"

int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int subItem) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = format;
    column.pszText = const_cast<LPSTR>(heading);
    // -1 for width or subItem leaves that field out of the mask, so the control uses its own
    // default.
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return (int)SendMessage(LVM_INSERTCOLUMNA, (WPARAM)col, (LPARAM)&column);
}

int CListCtrl::InsertItem(int item, LPCTSTR text) {
    LVITEMA lvi = {};
    lvi.mask = LVIF_TEXT;
    lvi.iItem = item;
    lvi.pszText = const_cast<LPSTR>(text);
    return InsertItem(&lvi);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
    LVITEMA lvi = {};
    lvi.iSubItem = subItem;
    lvi.pszText = const_cast<LPSTR>(text);
    return (BOOL)SendMessage(LVM_SETITEMTEXTA, (WPARAM)item, (LPARAM)&lvi);
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    // The control gives no length: grow until the text fits.
    for (int size = 256; size <= 65536; size *= 4) {
        CString text;
        LVITEMA lvi = {};
        lvi.iSubItem = subItem;
        lvi.cchTextMax = size;
        lvi.pszText = text.GetBufferSetLength(size);
        int n = (int)SendMessage(LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&lvi);
        // A count of size - 1 means the copy may have been cut off, so only a shorter count is
        // trusted: with size 256, a 255-character result retries with 1024.
        if (n < size - 1) {
            text.ReleaseBuffer(n);
            return text;
        }
    }
    return CString();
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEMA lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = item;
    lvi.lParam = (LPARAM)data;
    return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)&lvi);
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEMA lvi = {};
    lvi.mask = LVIF_PARAM;
    lvi.iItem = item;
    // A failed lookup reads as data 0, the same as an item whose data is 0.
    if (!SendMessage(LVM_GETITEMA, 0, (LPARAM)&lvi)) {
        return 0;
    }
    return (DWORD_PTR)lvi.lParam;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMA lvi = {};
    lvi.state = state;
    lvi.stateMask = mask;
    return (BOOL)SendMessage(LVM_SETITEMSTATE, (WPARAM)item, (LPARAM)&lvi);
}

int CListCtrl::FindItemByData(DWORD_PTR data) const {
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = (LPARAM)data;
    // Start -1 searches from the first item.
    return (int)SendMessage(LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
}

void CComboBox::GetLBText(int index, CString& text) const {
    // CB_ERR is negative, so a bad index empties text.
    int n = (int)SendMessage(CB_GETLBTEXTLEN, (WPARAM)index);
    if (n < 0) {
        text.Empty();
        return;
    }
    char* buffer = text.GetBufferSetLength(n);
    int got = (int)SendMessage(CB_GETLBTEXT, (WPARAM)index, (LPARAM)buffer);
    // A negative copy count is treated as 0.
    text.ReleaseBuffer(got < 0 ? 0 : got);
}

LONG CTabCtrl::InsertItem(int item, LPCTSTR text) {
    TCITEMA tci = {};
    tci.mask = TCIF_TEXT;
    tci.pszText = const_cast<LPSTR>(text);
    return (LONG)SendMessage(TCM_INSERTITEMA, (WPARAM)item, (LPARAM)&tci);
}
