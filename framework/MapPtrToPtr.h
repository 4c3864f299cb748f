// CMapPtrToPtr: a hash map from pointer-sized keys to pointer-sized values.
#pragma once

#include "framework/WinTypes.h"

#include <unordered_map>

// An iteration position: NULL before the first and after the last entry.
typedef struct __POSITION* POSITION;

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

    // Walks every entry; the map must not change during the walk. A position is the entry's node, which an
    // unordered_map keeps in place.
    POSITION GetStartPosition() const { return m_map.empty() ? nullptr : (POSITION) & *m_map.begin(); }
    void GetNextAssoc(POSITION& pos, void*& key, void*& value) const {
        auto* entry = (const std::pair<void* const, void*>*)pos;
        key = entry->first;
        value = entry->second;
        auto next = ++m_map.find(key);
        pos = next == m_map.end() ? nullptr : (POSITION) & *next;
    }

private:
    std::unordered_map<void*, void*> m_map;
};
