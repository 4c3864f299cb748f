// CMapPtrToPtr: a hash map from pointer-sized keys to pointer-sized values.
#pragma once

#include "framework/WinTypes.h"

#include <unordered_map>

class CMapPtrToPtr {
public:
    explicit CMapPtrToPtr(int blockSize = 10) { m_map.reserve((size_t)(blockSize > 0 ? blockSize : 10)); }

    void SetAt(void* key, void* value) { m_map[key] = value; }
    BOOL Lookup(void* key, void*& value) const {
        auto it = m_map.find(key);
        if (it == m_map.end()) {
            return FALSE;
        }
        value = it->second;
        return TRUE;
    }
    BOOL RemoveKey(void* key) { return m_map.erase(key) ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }
    int GetCount() const { return (int)m_map.size(); }
    BOOL IsEmpty() const { return m_map.empty(); }

private:
    std::unordered_map<void*, void*> m_map;
};
