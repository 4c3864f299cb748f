/*
 * Checks that the 64-bit clock built from a 32-bit tick source carries each wrap of the counter,
 * never runs backwards, and keeps a separate carry for each source. SetUp installs FakeTick, which
 * returns g_tick, and TearDown puts the system source back, so each test sets the ticks itself.
 */
#include "foundation/XTime.h"

#include <gtest/gtest.h>

namespace {
DWORD g_tick = 0;
DWORD FakeTick() {
    return g_tick;
}

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { SetTickSourceForTest(FakeTick); }
    void TearDown() override { SetTickSourceForTest(nullptr); }
};
} // namespace

TEST_F(ClockTest, ReadingsAcrossTheTickWrapDifferByTheElapsedTime) {
    // From 0xFFFFFFF0 it takes 0x10 ticks to reach zero and 5 more to reach 0x5, so the two
    // readings differ by 0x15.
    g_tick = 0xFFFFFFF0u;
    uint64_t before = GetTime64();
    g_tick = 0x00000005u;
    uint64_t after = GetTime64();
    EXPECT_EQ(after - before, 0x15u);
    EXPECT_EQ(after, 0x100000005ull);
    EXPECT_EQ(GetTime64(), after); // the same tick again is not a wrap
}

TEST_F(ClockTest, EveryWrapIsCarriedAndTheClockNeverGoesBack) {
    g_tick = 1000;
    const uint64_t start = GetTime64();
    uint64_t last = start;
    // Half a wrap per step: eight steps are four wraps.
    for (int i = 1; i <= 8; ++i) {
        g_tick += 0x80000000u;
        uint64_t now = GetTime64();
        EXPECT_GT(now, last) << "step " << i;
        EXPECT_EQ(now - start, (uint64_t)i * 0x80000000ull) << "step " << i;
        last = now;
    }
    EXPECT_EQ(CXTime::GetTicks(), last);
    EXPECT_EQ(CXTime::GetTicks2(), last);
}

TEST_F(ClockTest, ANewSourceStartsItsOwnCarryAndTheSystemClockKeepsItsOwn) {
    g_tick = 0xFFFFFFFFu;
    GetTime64();
    g_tick = 1;
    ASSERT_EQ(GetTime64(), 0x100000001ull);
    SetTickSourceForTest(FakeTick);
    // Installing the source again restarts its carry, so the same tick 1 now reads as plain 1.
    EXPECT_EQ(GetTime64(), 1u);

    SetTickSourceForTest(nullptr);
    uint64_t system1 = GetTime64();
    SetTickSourceForTest(FakeTick);
    g_tick = 0;
    GetTime64();
    SetTickSourceForTest(nullptr);
    uint64_t system2 = GetTime64();
    EXPECT_GE(system2, system1);
    // The fake source's wrap must not reach the system clock's carry, so two system readings taken
    // around it differ by less than half a wrap.
    EXPECT_LT(system2 - system1, 0x80000000ull);
}
