// Building groups from a list of children ended by -1, the call shape of the dialogs' factories:
//     Group(XLM_HORZ, Control(0, IDC_A), Rect(0), -1)
// The entries are gathered by a variadic template, so the terminator is read as the int it is (never through a
// C variable argument list as a pointer, which is undefined on 64-bit Windows). 0 or nullptr is a NULL entry.
#pragma once

#include "layout/XLMLayout.h"

#include <cstddef>
#include <type_traits>

// The pointer value of the terminator, for lists gathered as pointers.
#define XLM_END_OF_LIST ((CXLMLayoutObject*)(INT_PTR)-1)

namespace xlm {
inline CXLMLayoutObject* Entry(CXLMLayoutObject* object) {
    return object;
}
inline CXLMLayoutObject* Entry(std::nullptr_t) {
    return nullptr;
}
template <typename T, typename = std::enable_if_t<std::is_integral<T>::value>> CXLMLayoutObject* Entry(T value) {
    return (long long)value == -1 || value == (T)-1 ? XLM_END_OF_LIST : nullptr;
}

template <typename T> UINT Id(T value) {
    static_assert(std::is_integral<T>::value || std::is_enum<T>::value, "control ids are integers");
    return (UINT)value;
}
} // namespace xlm

// A new group with the flags and the entries up to the terminator: NULL entries are skipped. NULL when the group
// cannot be allocated, when the list holds no entry, or when its last entry is NULL (a child that could not be
// made). A failed group lets go of the children it took; objects owned elsewhere (child dialogs' own layout
// objects) are unlinked, never deleted. With a scroll bar the group is a scrolling column.
CXLMLayoutObject* XLMMakeGroup(DWORD flags, CWnd* scrollBar, CXLMLayoutObject* const* entries, size_t count);

// Lets go of the entries up to the terminator, for a factory that fails before it takes them.
void XLMReleaseEntries(CXLMLayoutObject* const* entries, size_t count);

template <typename... Entries> CXLMLayoutObject* XLMGroup(DWORD flags, CWnd* scrollBar, Entries... entries) {
    CXLMLayoutObject* list[] = {xlm::Entry(entries)..., XLM_END_OF_LIST};
    return XLMMakeGroup(flags, scrollBar, list, sizeof...(entries) + 1);
}
