// Run-time class information: a class's name, size and base, so a window object can say what it is
// (GetRuntimeClass, IsKindOf). Dynamic information only; nothing is created by name.
#pragma once

#include "framework/WinTypes.h"

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;

    BOOL IsDerivedFrom(const CRuntimeClass* base) const {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
            if (c == base) {
                return TRUE;
            }
        }
        return FALSE;
    }
};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

#define DECLARE_DYNAMIC(theClass)                                                                                      \
public:                                                                                                                \
    static const CRuntimeClass class##theClass;                                                                        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                                                         \
    const CRuntimeClass theClass::class##theClass = {#theClass, (int)sizeof(theClass), RUNTIME_CLASS(baseClass)};      \
    const CRuntimeClass* theClass::GetRuntimeClass() const {                                                           \
        return RUNTIME_CLASS(theClass);                                                                                \
    }
