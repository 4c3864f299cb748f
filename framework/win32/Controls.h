// Wrappers for the standard and common controls. Each is a CWnd bound to the control's HWND (usually by
// DDX_Control); the calls are the controls' own messages.
#pragma once

#include "framework/win32/Gdi.h"
#include "framework/win32/Wnd.h"

#include <richedit.h>

// Static text or picture control; the image setters return the control's previous image handle.
class CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff) {
        return CWnd::Create("STATIC", text, style, rect, parent, id);
    }
    HBITMAP SetBitmap(HBITMAP bitmap) { return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap); }
    HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }
    HICON SetIcon(HICON icon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)icon); }
    HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
};

// Button, check box or radio button; GetCheck and SetCheck use the button's check-state values.
class CButton : public CWnd {
public:
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("BUTTON", caption, style, rect, parent, id);
    }
    int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, (WPARAM)check); }
    UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
    HICON SetIcon(HICON icon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon); }
    HBITMAP SetBitmap(HBITMAP bitmap) { return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap); }
    // redraw travels as lParam and asks the button to repaint with the new style.
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("EDIT", nullptr, style, rect, parent, id);
    }
    // Selects from start to end, then scrolls the caret into view unless noScroll is set.
    void SetSel(int start, int end, BOOL noScroll = FALSE) {
        SendMessage(EM_SETSEL, (WPARAM)start, (LPARAM)end);
        if (!noScroll) {
            SendMessage(EM_SCROLLCARET);
        }
    }
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, (LPARAM)text); }
    // A max of 0 asks EM_LIMITTEXT for the control's largest limit.
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, (WPARAM)max); }
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
    // EM_LINESCROLL takes characters in wParam and lines in lParam, the reverse of this method's
    // argument order.
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, (WPARAM)chars, (LPARAM)lines); }
    int GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
    // Cast through unsigned char so a character above 127 is not sign-extended into the WPARAM.
    void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, (WPARAM)(unsigned char)ch); }
};

// List-view control: the inline members use the common-control macros, while the others build
// LVCOLUMNA or LVITEMA structures.
class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_LISTVIEWA, nullptr, style, rect, parent, id);
    }
    // Returns the previous extended style.
    DWORD SetExtendedStyle(DWORD style) { return (DWORD)ListView_SetExtendedListViewStyle(m_hWnd, style); }
    DWORD GetExtendedStyle() const { return (DWORD)ListView_GetExtendedListViewStyle(m_hWnd); }
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int col) { return ListView_DeleteColumn(m_hWnd, col); }
    BOOL SetColumnWidth(int col, int width) { return ListView_SetColumnWidth(m_hWnd, col, width); }
    int GetColumnWidth(int col) const { return ListView_GetColumnWidth(m_hWnd, col); }
    int InsertItem(int item, LPCTSTR text);
    // Returns the new item's index, or -1 on failure.
    int InsertItem(const LVITEMA* item) { return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)item); }
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL DeleteItem(int item) { return ListView_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
    int GetItemCount() const { return ListView_GetItemCount(m_hWnd); }
    int GetNextItem(int start, int flags) const { return ListView_GetNextItem(m_hWnd, start, flags); }
    UINT GetSelectedCount() const { return ListView_GetSelectedCount(m_hWnd); }
    int GetSelectionMark() const { return ListView_GetSelectionMark(m_hWnd); }
    BOOL SetItemState(int item, UINT state, UINT mask);
    // Only the state bits named in mask are returned.
    UINT GetItemState(int item, UINT mask) const { return ListView_GetItemState(m_hWnd, item, mask); }
    BOOL EnsureVisible(int item, BOOL partialOK) { return ListView_EnsureVisible(m_hWnd, item, partialOK); }
    // Index of the item holding this data, or -1.
    int FindItemByData(DWORD_PTR data) const;
};

// Drop-down or list combo box; indexes are zero-based and failures come back as the negative
// CB_ERR.
class CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("COMBOBOX", nullptr, style, rect, parent, id);
    }
    // Returns the string's index, which in a sorted combo box may lie away from the end.
    int AddString(LPCTSTR text) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)text); }
    int InsertString(int index, LPCTSTR text) { return (int)SendMessage(CB_INSERTSTRING, (WPARAM)index, (LPARAM)text); }
    int DeleteString(UINT index) { return (int)SendMessage(CB_DELETESTRING, index); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
    int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
    int SetCurSel(int index) { return (int)SendMessage(CB_SETCURSEL, (WPARAM)index); }
    int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, (WPARAM)index, (LPARAM)data); }
    // A failing index returns CB_ERR cast to DWORD_PTR, not 0.
    DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, (WPARAM)index); }
    void GetLBText(int index, CString& text) const;
};

// List box with only adding, clearing and single selection.
class CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create("LISTBOX", nullptr, style, rect, parent, id);
    }
    int AddString(LPCTSTR text) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)text); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
    int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
    int SetCurSel(int index) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)index); }
};

// Adds no members to CWnd.
class CScrollBar : public CWnd {};

// Rich edit control; text is loaded through StreamIn with a caller-filled EDITSTREAM.
class CRichEditCtrl : public CWnd {
public:
    // Needs AfxInitRichEdit2 first.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(RICHEDIT_CLASSA, nullptr, style, rect, parent, id);
    }
    // format holds the stream format flags; the result is the number of characters read.
    long StreamIn(int format, EDITSTREAM& es) { return (long)SendMessage(EM_STREAMIN, (WPARAM)format, (LPARAM)&es); }
    void SetSel(long start, long end) {
        // CHARRANGE holds cpMin then cpMax, so start and end fill them in that order.
        CHARRANGE range = {start, end};
        SendMessage(EM_EXSETSEL, 0, (LPARAM)&range);
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
    // A nonzero sysColor makes the control use the system window color and ignore color; the
    // previous background color is returned.
    COLORREF SetBackgroundColor(BOOL sysColor, COLORREF color) {
        return (COLORREF)SendMessage(EM_SETBKGNDCOLOR, sysColor, (LPARAM)color);
    }
    // Only events in the mask are sent to the parent; the previous mask is returned.
    DWORD SetEventMask(DWORD mask) { return (DWORD)SendMessage(EM_SETEVENTMASK, 0, (LPARAM)mask); }
    void HideSelection(BOOL hide, BOOL perm) { SendMessage(EM_HIDESELECTION, hide, perm); }
    int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
    // Length in characters as WM_GETTEXTLENGTH reports it, without a terminator.
    long GetTextLength() const { return (long)SendMessage(WM_GETTEXTLENGTH); }
};

// Tab control whose items carry text only.
class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_TABCONTROLA, nullptr, style, rect, parent, id);
    }
    // Returns the new tab's index, or -1 on failure.
    LONG InsertItem(int item, LPCTSTR text);
    BOOL DeleteAllItems() { return TabCtrl_DeleteAllItems(m_hWnd); }
    int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
    int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
    int SetCurSel(int item) { return TabCtrl_SetCurSel(m_hWnd, item); }
    BOOL GetItemRect(int item, LPRECT rect) const { return TabCtrl_GetItemRect(m_hWnd, item, rect); }
    // larger TRUE turns a display rectangle into the window rectangle that holds it; FALSE does
    // the reverse, in place.
    void AdjustRect(BOOL larger, LPRECT rect) { TabCtrl_AdjustRect(m_hWnd, larger, rect); }
    int GetRowCount() const { return TabCtrl_GetRowCount(m_hWnd); }
};
