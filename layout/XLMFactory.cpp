/*
 * Builds a layout group from an entry array ended by XLM_END_OF_LIST or by count, releasing the
 * entries when no group can be made.
 */
#include "layout/XLMFactory.h"

#include <new>

void XLMReleaseEntries(CXLMLayoutObject* const* entries, size_t count) {
    for (size_t i = 0; i < count && entries[i] != XLM_END_OF_LIST; ++i) {
        XLMReleaseObject(entries[i]);
    }
}

CXLMLayoutObject* XLMMakeGroup(DWORD flags, CWnd* scrollBar, CXLMLayoutObject* const* entries, size_t count) {
    // On allocation failure the entries are released, as the caller passed them here.
    CXLMLayoutGroup* group = new (std::nothrow) CXLMLayoutGroup;
    if (!group) {
        XLMReleaseEntries(entries, count);
        return nullptr;
    }
    group->SetFlags(flags);
    if (scrollBar) {
        group->SetScrollBar(scrollBar);
    }
    bool any = false;
    CXLMLayoutObject* last = nullptr;
    for (size_t i = 0; i < count && entries[i] != XLM_END_OF_LIST; ++i) {
        any = true;
        last = entries[i];
        group->AddChild(last);
    }
    // A null last entry fails the whole group.
    if (!any || !last) {
        delete group;
        return nullptr;
    }
    return group;
}
