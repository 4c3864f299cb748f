/*
 * Measures and places a tree of layout objects. AskMinMax runs bottom-up: each group measures its
 * visible children and adds its inner margins. Layout runs top-down and cuts the given rectangle
 * into cells sized from those cached limits, so AskMinMax must run before Layout. A group's flags
 * pick one mode, tested in this order: card stack, row, scrolling column, plain column. A
 * scrolling column keeps its first-visible index, last valid first index and visible count between
 * passes, and scroll requests repeat the last Layout from its saved rectangle.
 */
#include "layout/XLMLayout.h"

#include "layout/XLMWindow.h"

#include <climits>

namespace {
// Scroll-bar request codes of WM_VSCROLL.
enum : UINT { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPosition = 4, kThumbTrack = 5 };

// Sums of sizes saturate at XLM_UNBOUNDED, so a row of unbounded children still reports one
// no-limit maximum; smaller values are only clamped to the int range.
int CapSum(long long value) {
    return value > XLM_UNBOUNDED ? XLM_UNBOUNDED : XLMClampInt(value);
}

CXLMLayoutObject* AsObject(CXNode* node) {
    return static_cast<CXLMLayoutObject*>(node);
}

// IntersectRect's answer compared with a: an empty rectangle never lies inside anything.
bool LiesInside(const RECT& a, const RECT& b) {
    if (a.right <= a.left || a.bottom <= a.top || b.right <= b.left || b.bottom <= b.top) {
        return a.left == 0 && a.top == 0 && a.right == 0 && a.bottom == 0;
    }
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}
} // namespace

void XLMTrace(const char*, ...) {}

// Saturates rather than wraps: 3000000000 gives INT_MAX, so callers can add in long long and
// narrow afterwards.
int XLMClampInt(long long value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return (int)value;
}

// ---------------------------------------------------------------------------------------------------------------
// CXLMLayoutObject

void CXLMLayoutObject::OnVScroll(UINT, UINT, CScrollBar*) {}
// The base object never claims a window, so a group finds a window only through children that
// override this.
BOOL CXLMLayoutObject::EnsureVisible(HWND) {
    return FALSE;
}
void CXLMLayoutObject::SetZOrder() {}
void CXLMLayoutObject::Layout(const RECT*, BOOL) {}
void CXLMLayoutObject::Attach(CWnd* pDialog) {
    m_pDialog = pDialog;
}
void CXLMLayoutObject::AskMinMax() {
    m_minMax.Clear();
}
CXLMLayoutObject* CXLMLayoutObject::FindControl(UINT) {
    return nullptr;
}

// Passes the request up the parent chain; without a parent it goes nowhere.
void CXLMLayoutObject::Lock(BOOL bLock) {
    if (m_pParent) {
        m_pParent->Lock(bLock);
    }
}

void CXLMLayoutObject::SetVisible(BOOL bVisible) {
    if (bVisible) {
        m_dwFlags &= ~(DWORD)XLM_HIDDEN;
    } else {
        m_dwFlags |= XLM_HIDDEN;
    }
}

// Null is ignored. An embedded object is unlinked from its list and loses its parent but lives on;
// any other object is destroyed.
void XLMReleaseObject(CXLMLayoutObject* object) {
    if (!object) {
        return;
    }
    if (object->IsEmbedded()) {
        object->Remove();
        object->SetParent(nullptr);
    } else {
        delete object;
    }
}

// Passing the current tree again returns early; otherwise it would be released first and then
// stored dangling.
BOOL XLMSetOnlyChild(CXLMLayoutObject* holder, CXLMLayoutObject*& slot, CXLMLayoutObject* tree) {
    if (tree && tree == slot) {
        return TRUE;
    }
    XLMReleaseObject(slot);
    slot = nullptr;
    if (!tree) {
        return FALSE;
    }
    slot = tree;
    tree->SetParent(holder);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------------------
// CXLMLayoutGroup

CXLMLayoutGroup::~CXLMLayoutGroup() {
    // Children owned elsewhere leave before the list deletes the rest.
    while (CXNode* node = m_children.GetHead()) {
        // The loop relies on each release taking the head out of the list.
        XLMReleaseObject(AsObject(node));
    }
}

BOOL CXLMLayoutGroup::AddChild(CXLMLayoutObject* child) {
    if (!child) {
        return FALSE;
    }
    m_children.AddTail(child);
    child->SetParent(this);
    if (m_dwFlags & XLM_CARD) {
        // Refreshes the cached page, since a child added at the current index turns a null lookup
        // into that child.
        m_pCurrentChild = GetCurrentChild();
    }
    if (m_bAttached) {
        // Children added after Attach get the dialog at once; earlier ones got it from Attach.
        child->Attach(m_pDialog);
    }
    return TRUE;
}

CXLMLayoutObject* CXLMLayoutGroup::GetChild(int index) const {
    CXNode* node = m_children.GetHead();
    for (int i = 0; node && i < index; ++i) {
        node = node->GetNext();
    }
    // A negative index gives null; an index at or past the count walks off the end and also gives
    // null.
    return index < 0 ? nullptr : AsObject(node);
}

CXLMLayoutObject* CXLMLayoutGroup::GetCurrentChild() {
    CXNode* node = m_children.GetHead();
    for (UINT i = 0; node && i < m_nCurrentIndex; ++i) {
        node = node->GetNext();
    }
    return AsObject(node);
}

void CXLMLayoutGroup::SelectChild(UINT index) {
    // Out-of-range indexes and reselecting the current one are ignored, so the cached child stays
    // in step with the index.
    if (index < (UINT)m_children.GetCount() && index != m_nCurrentIndex) {
        m_nCurrentIndex = index;
        m_pCurrentChild = GetCurrentChild();
    }
}

void CXLMLayoutGroup::LockParent(BOOL bLock) {
    if (m_pParent) {
        m_pParent->Lock(bLock);
    }
}

void CXLMLayoutGroup::DeleteChildren() {
    LockParent(TRUE);
    while (CXNode* node = m_children.GetHead()) {
        XLMReleaseObject(AsObject(node));
    }
    // Cleared inside the locked span, since it pointed at one of the released children.
    m_pCurrentChild = nullptr;
    LockParent(FALSE);
}

// Negative values keep the old margin, so SetInnerMargins(-1, 4) changes only the vertical one;
// SetSpacing follows the same rule.
void CXLMLayoutGroup::SetInnerMargins(int cx, int cy) {
    if (cx >= 0) {
        m_nInnerX = cx;
    }
    if (cy >= 0) {
        m_nInnerY = cy;
    }
}

void CXLMLayoutGroup::SetSpacing(int cx, int cy) {
    if (cx >= 0) {
        m_nGapX = cx;
    }
    if (cy >= 0) {
        m_nGapY = cy;
    }
}

void CXLMLayoutGroup::Attach(CWnd* pDialog) {
    m_bAttached = TRUE;
    m_pDialog = pDialog;
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        AsObject(node)->Attach(pDialog);
    }
}

CXLMLayoutObject* CXLMLayoutGroup::FindControl(UINT nID) {
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        // Depth-first in list order: the first subtree holding the ID wins, so a duplicate ID
        // later in the tree is never found.
        if (CXLMLayoutObject* found = AsObject(node)->FindControl(nID)) {
            return found;
        }
    }
    return nullptr;
}

void CXLMLayoutGroup::SetZOrder() {
    // Last child first, so the first child ends on top.
    for (CXNode* node = m_children.GetTail(); node; node = node->GetPrev()) {
        AsObject(node)->SetZOrder();
    }
}

// --- measuring

void CXLMLayoutGroup::AskMinMax() {
    m_minMax.Clear();
    // Because of this order, a group with both XLM_CARD and XLM_HORZ measures as a card stack, and
    // XLM_VSCROLL counts only without the other two.
    if (m_dwFlags & XLM_CARD) {
        AskMinMaxCard();
    } else if (m_dwFlags & XLM_HORZ) {
        AskMinMaxLine(true);
    } else if (m_dwFlags & XLM_VSCROLL) {
        AskMinMaxScroll();
    } else {
        AskMinMaxLine(false);
    }
    // A margin on each side, as Layout leaves it.
    CXLMMinMaxInfo& mm = m_minMax;
    // Margins are added with int clamping only, so an unbounded maximum of 9999 with an inner
    // margin of 8 reports 10015.
    mm.m_nMinWidth = XLMClampInt(mm.m_nMinWidth + 2LL * m_nInnerX);
    mm.m_nMaxWidth = XLMClampInt(mm.m_nMaxWidth + 2LL * m_nInnerX);
    mm.m_nMinHeight = XLMClampInt(mm.m_nMinHeight + 2LL * m_nInnerY);
    mm.m_nMaxHeight = XLMClampInt(mm.m_nMaxHeight + 2LL * m_nInnerY);
    // Across a line the tightest maximum can fall below the largest minimum; the maximum is raised
    // so callers never see max < min.
    if (mm.m_nMaxWidth < mm.m_nMinWidth) {
        mm.m_nMaxWidth = mm.m_nMinWidth;
    }
    if (mm.m_nMaxHeight < mm.m_nMinHeight) {
        mm.m_nMaxHeight = mm.m_nMinHeight;
    }
    XLMTrace("CXLMLayoutGroup::AskMinMax MinSize %ld,%ld\n", (long)mm.m_nMinWidth, (long)mm.m_nMinHeight);
}

void CXLMLayoutGroup::AskMinMaxCard() {
    CXLMMinMaxInfo& mm = m_minMax;
    // An empty stack, or a current index past the end, measures as 0 minimum and unbounded
    // maximum.
    mm.m_nMinWidth = mm.m_nMinHeight = 0;
    mm.m_nMaxWidth = mm.m_nMaxHeight = XLM_UNBOUNDED;
    // Looked up afresh each time: a cached child may have left the stack (a page destroyed before its dialog).
    m_pCurrentChild = GetCurrentChild();
    if (!m_pCurrentChild) {
        return;
    }
    // Only the shown page is measured; the other pages keep the limits from their last measuring
    // when Layout places them hidden.
    m_pCurrentChild->AskMinMax();
    const CXLMMinMaxInfo& c = m_pCurrentChild->GetMinMax();
    // Child limits are clipped into 0..XLM_UNBOUNDED, so a negative minimum or an oversized
    // maximum does not reach the parent.
    mm.m_nMinWidth = c.m_nMinWidth > 0 ? c.m_nMinWidth : 0;
    mm.m_nMinHeight = c.m_nMinHeight > 0 ? c.m_nMinHeight : 0;
    mm.m_nMaxWidth = c.m_nMaxWidth < XLM_UNBOUNDED ? c.m_nMaxWidth : XLM_UNBOUNDED;
    mm.m_nMaxHeight = c.m_nMaxHeight < XLM_UNBOUNDED ? c.m_nMaxHeight : XLM_UNBOUNDED;
    mm.m_nMinWidth = CapSum(mm.m_nMinWidth);
    mm.m_nMinHeight = CapSum(mm.m_nMinHeight);
}

void CXLMLayoutGroup::AskMinMaxLine(bool horizontal) {
    // Along the line sizes add up (with the gaps); across it the tightest maximum and the largest minimum hold.
    int minAlong = 0, maxAlong = 0, minAcross = 0, maxAcross = XLM_UNBOUNDED;
    int gap = horizontal ? m_nGapX : m_nGapY;
    bool first = true;
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (child->IsHidden()) {
            continue;
        }
        child->AskMinMax();
        const CXLMMinMaxInfo& c = child->GetMinMax();
        int cMinAlong = horizontal ? c.m_nMinWidth : c.m_nMinHeight;
        int cMaxAlong = horizontal ? c.m_nMaxWidth : c.m_nMaxHeight;
        int cMinAcross = horizontal ? c.m_nMinHeight : c.m_nMinWidth;
        int cMaxAcross = horizontal ? c.m_nMaxHeight : c.m_nMaxWidth;
        // Example in a row: heights 20 and 30 with maxima 9999 and 25 give minimum 30 and maximum
        // 25; AskMinMax later raises the maximum to 30.
        if (cMaxAcross < maxAcross) {
            maxAcross = cMaxAcross;
        }
        if (cMinAcross > minAcross) {
            minAcross = cMinAcross;
        }
        // The gap counts only between visible children: widths 50 and 30 with a gap of 5 give 85,
        // and a hidden child between them adds neither size nor gap.
        long long spacing = first ? 0 : gap;
        maxAlong = CapSum(maxAlong + (long long)cMaxAlong + spacing);
        minAlong = CapSum(minAlong + (long long)cMinAlong + spacing);
        first = false;
    }
    CXLMMinMaxInfo& mm = m_minMax;
    (horizontal ? mm.m_nMinWidth : mm.m_nMinHeight) = minAlong;
    (horizontal ? mm.m_nMaxWidth : mm.m_nMaxHeight) = maxAlong;
    (horizontal ? mm.m_nMinHeight : mm.m_nMinWidth) = minAcross;
    (horizontal ? mm.m_nMaxHeight : mm.m_nMaxWidth) = maxAcross;
}

void CXLMLayoutGroup::AskMinMaxScroll() {
    // Only one child needs to fit at a time, so the minimum height is the tallest child's, not a sum.
    CXLMMinMaxInfo& mm = m_minMax;
    mm.m_nMinWidth = mm.m_nMinHeight = mm.m_nMaxHeight = 0;
    mm.m_nMaxWidth = XLM_UNBOUNDED;
    bool first = true;
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (child->IsHidden()) {
            continue;
        }
        child->AskMinMax();
        const CXLMMinMaxInfo& c = child->GetMinMax();
        // Width is treated as the cross direction: widest minimum, tightest maximum.
        if (c.m_nMaxWidth < mm.m_nMaxWidth) {
            mm.m_nMaxWidth = c.m_nMaxWidth;
        }
        if (c.m_nMinWidth > mm.m_nMinWidth) {
            mm.m_nMinWidth = c.m_nMinWidth;
        }
        mm.m_nMaxHeight = CapSum(mm.m_nMaxHeight + (long long)c.m_nMaxHeight + (first ? 0 : m_nGapY));
        if (c.m_nMinHeight > mm.m_nMinHeight) {
            mm.m_nMinHeight = c.m_nMinHeight;
        }
        mm.m_nMinHeight = CapSum(mm.m_nMinHeight);
        first = false;
    }
    // The column can scroll, so its height has no upper limit, whatever the children's maxima.
    mm.m_nMaxHeight = XLM_UNBOUNDED;
    // The bar's width is reserved in both width limits even while no scrolling is needed.
    if (m_pScrollBar) {
        RECT bar;
        XLMGetClientRect(m_pScrollBar, &bar);
        long long width = (long long)bar.right - bar.left;
        mm.m_nMinWidth = CapSum(mm.m_nMinWidth + width);
        mm.m_nMaxWidth = CapSum(mm.m_nMaxWidth + width);
    }
}

// --- placing

long long CXLMLayoutGroup::AllotLine(bool horizontal, long long available) {
    // Example: 200 available, visible minima 50 and 30, gap 5: both get their minima and 115 is
    // returned.
    long long remaining = available;
    int gap = horizontal ? m_nGapX : m_nGapY;
    bool first = true;
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (child->IsHidden()) {
            continue;
        }
        const CXLMMinMaxInfo& c = child->GetMinMax();
        int size = horizontal ? c.m_nMinWidth : c.m_nMinHeight;
        (horizontal ? child->m_nAllottedWidth : child->m_nAllottedHeight) = size;
        remaining -= size;
        if (!first) {
            remaining -= gap;
        }
        first = false;
    }
    return remaining;
}

void CXLMLayoutGroup::Distribute(bool horizontal, long long remaining) {
    // Rounds of equal shares: a child that cannot take a full share grows to its maximum and drops out; the
    // rounds end when nobody took a full share or a share rounds down to 0. What is left stays unused.
    auto allotted = [horizontal](CXLMLayoutObject* c) -> int& {
        return horizontal ? c->m_nAllottedWidth : c->m_nAllottedHeight;
    };
    auto maximum = [horizontal](CXLMLayoutObject* c) {
        return horizontal ? c->GetMinMax().m_nMaxWidth : c->GetMinMax().m_nMaxHeight;
    };
    long long growable = 0;
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (!child->IsHidden() && allotted(child) < maximum(child)) {
            ++growable;
        }
    }
    // Nobody can grow: the minima stand and the space stays unused.
    if (growable == 0) {
        return;
    }
    // Example: 100 for three children with room 10, 1000 and 1000: share 33; the first fills to
    // its maximum (90 left), the others take 33 each (24 left); next round share 12 each, 0 left.
    long long share = remaining / growable;
    // A negative remainder, from minima that do not fit, never enters the loop, so children keep
    // their minima.
    while (remaining > 0 && share > 0) {
        share = remaining / growable;
        long long fullShares = 0;
        for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
            CXLMLayoutObject* child = AsObject(node);
            if (child->IsHidden() || allotted(child) >= maximum(child)) {
                continue;
            }
            long long room = (long long)maximum(child) - allotted(child);
            if (room >= share) {
                allotted(child) = XLMClampInt(allotted(child) + share);
                remaining -= share;
                ++fullShares;
            } else {
                allotted(child) = maximum(child);
                remaining -= room;
            }
        }
        // Only children that took a full share can still have room, so their count divides the
        // next round and a round never hands out more than is left.
        growable = fullShares;
        if (growable == 0) {
            break;
        }
    }
}

void CXLMLayoutGroup::LayoutLine(const RECT& rc, BOOL hide, bool horizontal) {
    // Allotments come from the limits cached by the last AskMinMax.
    long long available = horizontal ? (long long)rc.right - rc.left : (long long)rc.bottom - rc.top;
    Distribute(horizontal, AllotLine(horizontal, available));
    int gap = horizontal ? m_nGapX : m_nGapY;
    long long pos = horizontal ? rc.left : rc.top;
    bool first = true;
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        RECT cell = rc;
        LONG& lo = horizontal ? cell.left : cell.top;
        LONG& hi = horizontal ? cell.right : cell.bottom;
        if (child->IsHidden()) {
            // An empty cell at the current position: no space, no gap; the child hides itself.
            lo = hi = XLMClampInt(pos);
            child->Layout(&cell, hide);
            continue;
        }
        if (!first) {
            pos += gap;
        }
        first = false;
        int size = horizontal ? child->m_nAllottedWidth : child->m_nAllottedHeight;
        // When the minima overflow the rectangle, positions keep advancing, so later cells extend
        // past its far edge instead of shrinking.
        lo = XLMClampInt(pos);
        hi = XLMClampInt(pos + size);
        child->Layout(&cell, hide);
        pos += size;
    }
}

void CXLMLayoutGroup::Park(CXLMLayoutObject* child, BOOL hide) {
    // Below the dialog's client area, out of sight but still laid out.
    RECT client;
    // Needs the dialog set by Attach. Example: client bottom 300 and a child of minimum 120x40
    // give top 320 and bottom 360.
    XLMGetClientRect(m_pDialog, &client);
    const CXLMMinMaxInfo& c = child->GetMinMax();
    RECT rc;
    rc.left = client.left;
    rc.top = XLMClampInt(client.bottom + 20LL);
    rc.right = XLMClampInt((long long)client.left + c.m_nMinWidth);
    rc.bottom = XLMClampInt(client.bottom + 20LL + c.m_nMinHeight);
    child->Layout(&rc, hide);
}

bool CXLMLayoutGroup::LayoutScroll(const RECT& rc, BOOL hide) {
    long long height = (long long)rc.bottom - rc.top;
    long long remaining = AllotLine(false, height);
    // Scrolling starts only when the visible minima plus gaps exceed the height; otherwise the
    // column lays out like a plain one from child 0.
    bool scrolling = remaining < 0;
    int count = m_children.GetCount();
    if (!scrolling) {
        Distribute(false, remaining);
        m_nFirstVisible = 0;
        m_nMaxFirst = 0;
    } else {
        // The smallest first index from which the rest fits at minimum heights.
        int maxFirst = count;
        long long sum = 0;
        // Example: height 100, gap 5, minima 40, 40, 40: from the tail, 40 fits (index 2), 85 fits
        // (index 1) and 130 does not, so the last valid first index is 1. Hidden children are
        // counted in this walk too.
        int index = count - 1;
        for (CXNode* node = m_children.GetTail(); node; node = node->GetPrev(), --index) {
            long long add = AsObject(node)->GetMinMax().m_nMinHeight + (sum != 0 ? (long long)m_nGapY : 0);
            if (sum + add > height) {
                break;
            }
            sum += add;
            maxFirst = index;
        }
        m_nMaxFirst = maxFirst;
        // A first index left from an earlier pass is pulled back when more children now fit.
        if (m_nFirstVisible > m_nMaxFirst) {
            m_nFirstVisible = m_nMaxFirst;
        }
    }
    if (m_nFirstVisible < 0) {
        m_nFirstVisible = 0;
    }

    RECT cell = {rc.left, rc.top, rc.right, rc.top};
    if (scrolling) {
        RECT bar;
        // The bar covers the right edge over the full height; cells lose its width plus one
        // horizontal gap.
        XLMGetClientRect(m_pScrollBar, &bar);
        long long barWidth = (long long)bar.right - bar.left;
        RECT place = {XLMClampInt(rc.right - barWidth), rc.top, rc.right, rc.bottom};
        XLMMoveWindow(m_pScrollBar, place);
        cell.right = XLMClampInt(rc.right - barWidth - m_nGapX);
    }

    int index = 0;
    CXNode* node = m_children.GetHead();
    for (; node && index < m_nFirstVisible; node = node->GetNext(), ++index) {
        // The two just above the view stay shown (parked), so scrolling back up finds them ready.
        Park(AsObject(node), index >= m_nFirstVisible - 2 ? hide : TRUE);
    }
    m_nVisibleCount = 0;
    long long y = rc.top;
    bool first = true;
    int parked = 0;
    for (; node; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (child->IsHidden()) {
            cell.top = cell.bottom = XLMClampInt(y);
            child->Layout(&cell, hide);
            continue;
        }
        if (!first) {
            y += m_nGapY;
        }
        first = false;
        cell.top = XLMClampInt(y);
        cell.bottom = XLMClampInt(y + child->m_nAllottedHeight);
        // Only cells wholly inside the rectangle are shown; the first two that fall outside keep
        // the caller's hide. A zero-height cell passes only at all-zero coordinates, so it is
        // normally parked.
        if (LiesInside(cell, rc)) {
            child->Layout(&cell, hide);
            ++m_nVisibleCount;
        } else {
            Park(child, parked < 2 ? hide : TRUE);
            ++parked;
        }
        y += child->m_nAllottedHeight;
    }
    return scrolling;
}

void CXLMLayoutGroup::Layout(const RECT* prc, BOOL bHide) {
    if (!prc) {
        return;
    }
    // A hidden group hides its whole subtree, whatever the caller asked.
    BOOL hide = bHide || IsHidden();
    // Saved before the margins are applied, so RelayoutLocked can repeat this exact pass.
    m_rcLast = *prc;
    m_bLastHide = hide;
    RECT rc;
    rc.left = XLMClampInt((long long)prc->left + m_nInnerX);
    rc.top = XLMClampInt((long long)prc->top + m_nInnerY);
    rc.right = XLMClampInt((long long)prc->right - m_nInnerX);
    rc.bottom = XLMClampInt((long long)prc->bottom - m_nInnerY);
    bool scrolling = false;
    if (m_dwFlags & XLM_CARD) {
        UINT index = 0;
        // Every page gets the full inner rectangle and all but the current index are forced
        // hidden, so switching pages needs only another Layout.
        for (CXNode* node = m_children.GetHead(); node; node = node->GetNext(), ++index) {
            AsObject(node)->Layout(&rc, index == m_nCurrentIndex ? hide : TRUE);
        }
    } else if (m_dwFlags & XLM_HORZ) {
        LayoutLine(rc, hide, true);
    } else if (m_dwFlags & XLM_VSCROLL) {
        scrolling = LayoutScroll(rc, hide);
    } else {
        LayoutLine(rc, hide, false);
    }
    if (XLMWindowHandle(m_pScrollBar)) {
        if (!hide && scrolling) {
            // Range 0..count-1, page the visible count, position the first visible index: the same
            // child indexes that OnVScroll works in.
            XLMSetScrollRange(m_pScrollBar, m_children.GetCount() - 1, m_nVisibleCount, m_nFirstVisible);
            XLMShowWindow(m_pScrollBar, TRUE);
        } else {
            XLMShowWindow(m_pScrollBar, FALSE);
        }
    }
}

// --- scrolling

void CXLMLayoutGroup::RelayoutLocked() {
    // Reuses the cached limits and the last rectangle, so windows move without measuring again.
    LockParent(TRUE);
    Layout(&m_rcLast, m_bLastHide);
    LockParent(FALSE);
}

void CXLMLayoutGroup::EnsureChildVisible(int index) {
    if (!IsScrollingColumn() || index < 0 || index >= m_children.GetCount()) {
        return;
    }
    long long first = m_nFirstVisible;
    // Example: first 0 with 3 visible and index 5 gives first 3, which makes the child the last
    // one shown; an index already in view changes nothing.
    if (index < m_nFirstVisible) {
        first = index;
    } else if (index >= (long long)m_nFirstVisible + m_nVisibleCount) {
        first = (long long)index - m_nVisibleCount + 1;
        if (first < 0) {
            first = 0;
        }
        if (first > m_nMaxFirst) {
            first = m_nMaxFirst;
        }
    }
    if (first == m_nFirstVisible) {
        return;
    }
    m_nFirstVisible = (int)first;
    RelayoutLocked();
}

BOOL CXLMLayoutGroup::EnsureVisible(HWND hWnd) {
    if (!hWnd) {
        return FALSE;
    }
    // The group's own scroll bar counts as inside it and needs no scrolling.
    if (XLMWindowHandle(m_pScrollBar) == hWnd) {
        return TRUE;
    }
    int index = 0;
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext(), ++index) {
        // The first child that claims the window ends the search; in a scrolling column its index
        // is then brought into view.
        if (AsObject(node)->EnsureVisible(hWnd)) {
            if (IsScrollingColumn()) {
                EnsureChildVisible(index);
            }
            return TRUE;
        }
    }
    return FALSE;
}

void CXLMLayoutGroup::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // Forwarded to every child first, so nested scrolling columns see their own bars; this group
    // then acts only on its own bar.
    for (CXNode* node = m_children.GetHead(); node; node = node->GetNext()) {
        AsObject(node)->OnVScroll(nSBCode, nPos, pScrollBar);
    }
    HWND own = XLMWindowHandle(m_pScrollBar);
    if (!IsScrollingColumn() || !own || XLMScrollBarHandle(pScrollBar) != own) {
        return;
    }
    long long first = m_nFirstVisible;
    switch (nSBCode) {
    case kLineUp:
        first -= 1;
        break;
    case kLineDown:
        first += 1;
        break;
    case kPageUp:
        first -= m_nVisibleCount;
        break;
    case kPageDown:
        first += m_nVisibleCount;
        break;
    case kThumbPosition:
    case kThumbTrack:
        // Thumb messages set the index directly, since the scroll range is in child indexes.
        first = (int)nPos;
        break;
    default:
        break;
    }
    // Example: first 2, 3 visible, last valid first 4: page down asks for 5 and is clamped to 4;
    // line up at 0 stays at 0.
    if (first > m_nMaxFirst) {
        first = m_nMaxFirst;
    }
    if (first < 0) {
        first = 0;
    }
    if (first != m_nFirstVisible) {
        m_nFirstVisible = (int)first;
        RelayoutLocked();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Spacer and the control leaf's rules

void CXLMLayoutRect::AskMinMax() {
    // A spacer has zero minimum; a fixed flag pins that axis at 0, otherwise it can take any spare
    // space.
    m_minMax.Clear();
    m_minMax.m_nMaxHeight = (m_dwFlags & XLM_FIXED_HEIGHT) ? 0 : XLM_UNBOUNDED;
    m_minMax.m_nMaxWidth = (m_dwFlags & XLM_FIXED_WIDTH) ? 0 : XLM_UNBOUNDED;
    XLMTrace("CXLMLayoutRect::AskMinMax MinSize %ld,%ld\n", (long)m_minMax.m_nMinWidth, (long)m_minMax.m_nMinHeight);
}

// A control never shrinks below its original size, and a fixed flag makes that size its maximum
// too. Example: 75x23 with XLM_FIXED_HEIGHT gives min 75x23, max 9999x23.
void XLMControlMinMax(DWORD flags, int origWidth, int origHeight, CXLMMinMaxInfo* info) {
    info->Clear();
    info->m_nMinWidth = origWidth;
    info->m_nMinHeight = origHeight;
    info->m_nMaxHeight = (flags & XLM_FIXED_HEIGHT) ? origHeight : XLM_UNBOUNDED;
    info->m_nMaxWidth = (flags & XLM_FIXED_WIDTH) ? origWidth : XLM_UNBOUNDED;
}

// Example: cell 20..120, control 40, centred: 20 + (120-40-20)/2 = 50, so 50..90. Cell 0..10 with
// control 15 gives (10-15-0)/2 = -2, so -2..13.
void XLMPlaceSpan(int cellLo, int cellHi, int orig, BOOL fixed, BOOL alignLo, BOOL alignHi, LONG* lo, LONG* hi) {
    long long a, b;
    if (!fixed) {
        a = cellLo;
        b = cellHi;
    } else if (alignLo) {
        a = cellLo;
        b = a + orig;
    } else if (alignHi) {
        b = cellHi;
        a = b - orig;
    } else {
        // Truncation toward zero: a cell smaller than the control gives a negative offset.
        a = cellLo + ((long long)cellHi - orig - cellLo) / 2;
        b = a + orig;
    }
    *lo = XLMClampInt(a);
    *hi = XLMClampInt(b);
}
