/*
 * Tests the callback timer registry, which keeps a function, a context and a user value for each
 * timer id in three global maps. When the id is called, the function runs with the other two.
 * TearDown empties all three maps so entries from one test never reach the next. Recorder collects
 * each call as a letter for the function followed by the user value.
 */
#include "foundation/CallbackTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Recorder {
    std::vector<std::string> calls;
};

void RecordA(void* context, DWORD user) {
    static_cast<Recorder*>(context)->calls.push_back("A" + std::to_string(user));
}
void RecordB(void* context, DWORD user) {
    static_cast<Recorder*>(context)->calls.push_back("B" + std::to_string(user));
}

UINT_PTR g_selfId = 0;
// Removes its own entry while it runs, so a second call of the same id finds nothing.
void UnregisterSelf(void* context, DWORD) {
    UnregisterCallbackTimer(g_selfId);
    static_cast<Recorder*>(context)->calls.push_back("self");
}

class CallbackRegistry : public ::testing::Test {
protected:
    void TearDown() override {
        g_CallbackTimerProcs.RemoveAll();
        g_CallbackTimerContexts.RemoveAll();
        g_CallbackTimerUserData.RemoveAll();
    }
    Recorder one, two;
};
} // namespace

TEST_F(CallbackRegistry, EachIdCallsItsOwnFunctionWithItsOwnContextAndValue) {
    // Ids keep all their bits: these two differ only above the low 32.
    const UINT_PTR low = 7, high = sizeof(UINT_PTR) > 4 ? (UINT_PTR)7 | ((UINT_PTR)1 << (sizeof(UINT_PTR) * 4)) : 8;
    RegisterCallbackTimer(low, RecordA, &one, 1);
    RegisterCallbackTimer(high, RecordB, &two, 0xFFFFFFFFu);
    CallCallbackTimer(high);
    CallCallbackTimer(low);
    // Id 99 was never registered, so calling it does nothing.
    CallCallbackTimer(99);
    EXPECT_EQ(one.calls, std::vector<std::string>{"A1"});
    EXPECT_EQ(two.calls, std::vector<std::string>{"B4294967295"});

    RegisterCallbackTimer(low, RecordB, &two, 2); // replaces the entry
    CallCallbackTimer(low);
    EXPECT_EQ(two.calls.back(), "B2");
    UnregisterCallbackTimer(low);
    CallCallbackTimer(low);
    // The call made after unregistering adds nothing, leaving one call on one and two on two.
    EXPECT_EQ(one.calls.size() + two.calls.size(), 3u);
}

TEST_F(CallbackRegistry, AnIdMissingFromAnyMapIsIgnored) {
    CMapPtrToPtr* maps[] = {&g_CallbackTimerProcs, &g_CallbackTimerContexts, &g_CallbackTimerUserData};
    for (CMapPtrToPtr* map : maps) {
        RegisterCallbackTimer(5, RecordA, &one, 0);
        // This leaves the id in two of the three maps; calling and unregistering it must then do
        // nothing and must not fail.
        map->RemoveKey(reinterpret_cast<void*>((UINT_PTR)5));
        CallCallbackTimer(5);
        UnregisterCallbackTimer(5);
    }
    EXPECT_TRUE(one.calls.empty());
}

TEST_F(CallbackRegistry, ACallbackMayRemoveItsOwnEntry) {
    g_selfId = 3;
    RegisterCallbackTimer(g_selfId, UnregisterSelf, &one, 0);
    CallCallbackTimer(g_selfId);
    CallCallbackTimer(g_selfId);
    EXPECT_EQ(one.calls, std::vector<std::string>{"self"});
    EXPECT_TRUE(g_CallbackTimerProcs.IsEmpty());
}
