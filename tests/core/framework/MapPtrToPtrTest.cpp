/*
 * Checks that walking a CMapPtrToPtr from GetStartPosition with GetNextAssoc yields each of 40
 * inserted pairs exactly once, and that an empty map starts with no position.
 */
#include "framework/MapPtrToPtr.h"

#include <gtest/gtest.h>

#include <map>

TEST(CMapPtrToPtr, WalksEveryEntryOnce) {
    CMapPtrToPtr map(10);
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    std::map<void*, void*> expected;
    for (uintptr_t id = 0; id < 40; ++id) {
        map.SetAt((void*)id, (void*)(id * 3 + 1));
        expected[(void*)id] = (void*)(id * 3 + 1);
    }
    std::map<void*, void*> seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        void *key, *value;
        map.GetNextAssoc(pos, key, value);
        // emplace fails on a key already seen, which catches an entry returned twice.
        EXPECT_TRUE(seen.emplace(key, value).second);
    }
    EXPECT_EQ(seen, expected);
}
