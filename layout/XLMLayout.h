// Layout objects: a tree that is measured bottom-up (AskMinMax) and placed top-down (Layout) in a dialog's client
// coordinates. Groups stack their children as a row, a column or a card stack; leaves stand for dialog controls
// (layout/win32) or take empty space (spacers). Every size is a signed 32-bit pixel count.
#pragma once

#include "foundation/XList.h"
#include "framework/WinTypes.h"

class CWnd;
class CScrollBar;

// Layout flags; any combination may be set.
const DWORD XLM_HORZ = 0x001;         // group: children side by side (a row); without it a column
const DWORD XLM_CARD = 0x002;         // group: every child gets the whole rectangle, only the current one shown
const DWORD XLM_VSCROLL = 0x004;      // column with its own scroll bar
const DWORD XLM_FIXED_HEIGHT = 0x008; // control: maximum height = its original height; spacer: maximum height 0
const DWORD XLM_FIXED_WIDTH = 0x010;  // control: maximum width = its original width; spacer: maximum width 0
const DWORD XLM_ALIGN_TOP = 0x020;    // fixed-height control at the top of its cell
const DWORD XLM_ALIGN_BOTTOM = 0x040; // ... at the bottom (ignored with XLM_ALIGN_TOP)
const DWORD XLM_ALIGN_LEFT = 0x080;   // fixed-width control at the left of its cell
const DWORD XLM_ALIGN_RIGHT = 0x100;  // ... at the right (ignored with XLM_ALIGN_LEFT)
const DWORD XLM_HIDDEN = 0x200;       // left out of sizing and spacing; hides its windows

// The maximum that means no limit, and the cap of every sum of sizes in a group.
const int XLM_UNBOUNDED = 9999;

// Trace sink of the layout library; it produces nothing.
void XLMTrace(const char* format, ...) TAVLO_PRINTF(1, 2);

class CXLMMinMaxInfo {
public:
    CXLMMinMaxInfo() = default;
    virtual ~CXLMMinMaxInfo() = default;
    void Clear() { m_nMinWidth = m_nMinHeight = m_nMaxWidth = m_nMaxHeight = 0; }

    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    int m_nMaxWidth = XLM_UNBOUNDED;
    int m_nMaxHeight = XLM_UNBOUNDED;
};

class CXLMLayoutObject : public CXNode {
public:
    CXLMLayoutObject() = default;
    ~CXLMLayoutObject() override = default;
    CXLMLayoutObject(const CXLMLayoutObject&) = delete;
    CXLMLayoutObject& operator=(const CXLMLayoutObject&) = delete;

    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // TRUE when the window belongs to this subtree.
    virtual BOOL EnsureVisible(HWND hWnd);
    virtual void SetZOrder();
    virtual void Layout(const RECT* prc, BOOL bHide);
    virtual void Attach(CWnd* pDialog);
    virtual void AskMinMax();
    virtual CXLMLayoutObject* FindControl(UINT nID);
    // Brackets a pass that moves windows; travels up the parents to the root.
    virtual void Lock(BOOL bLock);

    void SetParent(CXLMLayoutObject* parent) { m_pParent = parent; }
    CXLMLayoutObject* GetParent() const { return m_pParent; }
    void SetFlags(DWORD flags) { m_dwFlags = flags; }
    DWORD GetFlags() const { return m_dwFlags; }
    // Takes effect at the owner's next RecalcLayout.
    void SetVisible(BOOL bVisible);
    BOOL IsHidden() const { return (m_dwFlags & XLM_HIDDEN) != 0; }
    CWnd* GetDialog() const { return m_pDialog; }
    const CXLMMinMaxInfo& GetMinMax() const { return m_minMax; }
    int GetAllottedWidth() const { return m_nAllottedWidth; }
    int GetAllottedHeight() const { return m_nAllottedHeight; }

    // An object that is a member of another (a child dialog's own layout object) is owned there: containers
    // unlink it instead of deleting it.
    BOOL IsEmbedded() const { return m_bEmbedded; }

protected:
    void MarkEmbedded() { m_bEmbedded = TRUE; }

    CWnd* m_pDialog = nullptr;
    CXLMLayoutObject* m_pParent = nullptr;
    DWORD m_dwFlags = 0;
    int m_nAllottedHeight = 0; // scratch of the current Layout pass of a column
    int m_nAllottedWidth = 0;  // scratch of the current Layout pass of a row
    CXLMMinMaxInfo m_minMax;

private:
    friend class CXLMLayoutGroup; // sets its children's allotted sizes
    BOOL m_bEmbedded = FALSE;
};

// Lets go of an object a container held: deletes it, or only unlinks it when it is owned elsewhere.
void XLMReleaseObject(CXLMLayoutObject* object);
// Makes tree the one child that holder keeps in slot, letting go of the one held before; the same tree again
// changes nothing. FALSE for NULL, which leaves the slot empty.
BOOL XLMSetOnlyChild(CXLMLayoutObject* holder, CXLMLayoutObject*& slot, CXLMLayoutObject* tree);

class CXLMLayoutGroup : public CXLMLayoutObject {
public:
    CXLMLayoutGroup() = default;
    ~CXLMLayoutGroup() override;

    // FALSE for NULL. The child leaves any list that held it and is owned by this group from then on.
    BOOL AddChild(CXLMLayoutObject* child);
    CXLMLayoutObject* GetCurrentChild();
    // Card stack: shows the child at index from the next RecalcLayout on; an index past the end changes nothing.
    void SelectChild(UINT index);
    UINT GetCurrentIndex() const { return m_nCurrentIndex; }
    // Scrolling column: scrolls the child at index into view.
    void EnsureChildVisible(int index);
    void DeleteChildren();
    // A negative value leaves that one unchanged.
    void SetInnerMargins(int cx, int cy);
    void SetSpacing(int cx, int cy);
    void SetScrollBar(CWnd* pScrollBar) { m_pScrollBar = pScrollBar; }
    int GetChildCount() const { return m_children.GetCount(); }
    CXLMLayoutObject* GetChild(int index) const;
    int GetFirstVisibleIndex() const { return m_nFirstVisible; }
    int GetMaxFirstIndex() const { return m_nMaxFirst; }
    int GetVisibleCount() const { return m_nVisibleCount; }

    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL EnsureVisible(HWND hWnd) override;
    void SetZOrder() override;
    void Layout(const RECT* prc, BOOL bHide) override;
    void Attach(CWnd* pDialog) override;
    void AskMinMax() override;
    CXLMLayoutObject* FindControl(UINT nID) override;

private:
    bool IsScrollingColumn() const { return (m_dwFlags & (XLM_CARD | XLM_HORZ | XLM_VSCROLL)) == XLM_VSCROLL; }
    void AskMinMaxCard();
    void AskMinMaxLine(bool horizontal);
    void AskMinMaxScroll();
    // Gives each visible child its minimum along the line, then shares the rest out; returns what is left
    // (negative when the minimums do not fit).
    long long AllotLine(bool horizontal, long long available);
    void Distribute(bool horizontal, long long remaining);
    void LayoutLine(const RECT& rc, BOOL hide, bool horizontal);
    bool LayoutScroll(const RECT& rc, BOOL hide);
    void Park(CXLMLayoutObject* child, BOOL hide);
    void LockParent(BOOL bLock);
    void RelayoutLocked();

    int m_nVisibleCount = 0;
    BOOL m_bAttached = FALSE;
    int m_nMaxFirst = 0;
    BOOL m_bLastHide = FALSE;
    RECT m_rcLast = {0, 0, 0, 0};
    int m_nFirstVisible = 0;
    CWnd* m_pScrollBar = nullptr;
    int m_nGapX = 5;
    int m_nGapY = 5;
    CXList m_children;
    UINT m_nCurrentIndex = 0;
    CXLMLayoutObject* m_pCurrentChild = nullptr;
    int m_nInnerX = 0;
    int m_nInnerY = 0;
};

// An empty spacer: takes space, has no window.
class CXLMLayoutRect : public CXLMLayoutObject {
public:
    void AskMinMax() override;
};

// The measuring rule of a control leaf, shared with layout/win32.
void XLMControlMinMax(DWORD flags, int origWidth, int origHeight, CXLMMinMaxInfo* info);

// Where a control of the given original extent sits in the cell [cellLo, cellHi) along one axis: it fills the
// cell unless fixed; fixed, alignLo puts it at the low edge, else alignHi at the high edge, else it is centred
// (integer division toward zero, so a small cell lets it stick out on both sides).
void XLMPlaceSpan(int cellLo, int cellHi, int orig, BOOL fixed, BOOL alignLo, BOOL alignHi, LONG* lo, LONG* hi);

// Saturating arithmetic for sizes that must stay within 32 bits.
int XLMClampInt(long long value);
