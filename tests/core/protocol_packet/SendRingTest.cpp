/*
 * Checks CRemoteBuffer as a byte ring. Put appends all or nothing, Peek copies from the oldest
 * byte, Read copies and consumes, Skip consumes, and Reset and Allocate empty it. The tests expect
 * a ring of capacity N to hold at most N - 1 bytes and to return bytes in order from every start
 * offset across the end of the storage. A ring without storage must accept only empty puts, and
 * consumed or reset bytes must be zeroed. Sequence and Advance supply recognisable data and an
 * empty ring at a chosen offset.
 */
#include "protocol/RemoteBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// Gives n bytes counting up from first and wrapping at 256, so Sequence(3, 5) is 5, 6, 7; any
// reordering or loss across the wrap then shows as a mismatch.
std::vector<BYTE> Sequence(DWORD n, BYTE first = 0) {
    std::vector<BYTE> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Moves both indices to start by putting and skipping start bytes.
void Advance(CRemoteBuffer& ring, DWORD start) {
    std::vector<BYTE> filler(start, 0xEE);
    // With start 0 this is an empty put whose pointer may be null, which the ring must accept; a
    // failed ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(ring.Put(filler.data(), start));
    ring.Skip(start);
    ASSERT_EQ(ring.GetUsed(), 0u);
}
} // namespace

// A ring allocated with 16384 bytes offers 16383, so a put of the full 16384 is refused whole and
// leaves nothing queued.
TEST(SendRing, FullRingKeepsOneByteFree) {
    CRemoteBuffer ring;
    ASSERT_TRUE(ring.Allocate(16384));
    EXPECT_EQ(ring.GetUsed(), 0u);
    EXPECT_EQ(ring.GetFree(), 16383u);

    const std::vector<BYTE> tooBig(16384, 1);
    EXPECT_FALSE(ring.Put(tooBig.data(), 16384));
    EXPECT_EQ(ring.GetUsed(), 0u);

    const std::vector<BYTE> all = Sequence(16383);
    EXPECT_TRUE(ring.Put(all.data(), 16383));
    EXPECT_EQ(ring.GetFree(), 0u);
    EXPECT_EQ(ring.GetUsed(), 16383u);
    const BYTE one = 9;
    EXPECT_FALSE(ring.Put(&one, 1));
    EXPECT_TRUE(ring.Put(&one, 0));
    EXPECT_EQ(ring.GetUsed(), 16383u);

    std::vector<BYTE> out(16384, 0);
    // Read returns what is queued, not what was asked: 16383 of 16384, then 0 once empty.
    EXPECT_EQ(ring.Read(out.data(), 16384), 16383u);
    out.resize(16383);
    EXPECT_EQ(out, all);
    EXPECT_EQ(ring.Read(out.data(), 1), 0u);
}

// Every start offset and every size in small rings: the bytes come out as they went in, whole or in pieces,
// across the end of the storage.
TEST(SendRing, PutsAndReadsAtEveryOffsetComeOutInOrder) {
    // Covers capacities 1 to 7, each start offset, sizes up to one past what fits, and every read
    // size; with capacity 1 only n 0 fits.
    for (DWORD capacity = 1; capacity <= 7; ++capacity) {
        for (DWORD start = 0; start < capacity; ++start) {
            for (DWORD n = 0; n <= capacity; ++n) {
                for (DWORD piece = 1; piece <= capacity; ++piece) {
                    SCOPED_TRACE(testing::Message()
                                 << "capacity " << capacity << " start " << start << " n " << n << " piece " << piece);
                    CRemoteBuffer ring;
                    ASSERT_TRUE(ring.Allocate(capacity));
                    Advance(ring, start);
                    const std::vector<BYTE> in = Sequence(n, 0x40);
                    // Free space is capacity - 1, so with capacity 4 sizes 0 to 3 go in, and 4
                    // must be refused with the ring untouched.
                    const bool fits = n <= capacity - 1;
                    EXPECT_EQ(ring.Put(n ? in.data() : nullptr, n), fits ? TRUE : FALSE);
                    if (!fits) {
                        EXPECT_EQ(ring.GetUsed(), 0u);
                        EXPECT_EQ(ring.GetFree(), capacity - 1);
                        continue;
                    }
                    EXPECT_EQ(ring.GetUsed(), n);
                    EXPECT_EQ(ring.GetFree(), capacity - 1 - n);

                    std::vector<BYTE> peeked(capacity, 0);
                    // Peek reports only n although capacity bytes were offered, and consumes
                    // nothing, because the reads below must still get all n.
                    EXPECT_EQ(ring.Peek(peeked.data(), capacity), n);
                    peeked.resize(n);
                    EXPECT_EQ(peeked, in);

                    std::vector<BYTE> out;
                    // The guard stops the loop if Read stops returning data; each read yields
                    // min(piece, remaining), so n 5 with piece 2 gives 2, 2, 1.
                    for (DWORD guard = 0; guard <= capacity && ring.GetUsed() > 0; ++guard) {
                        std::vector<BYTE> chunk(piece, 0);
                        const DWORD got = ring.Read(chunk.data(), piece);
                        EXPECT_EQ(got, std::min(piece, n - (DWORD)out.size()));
                        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
                    }
                    EXPECT_EQ(out, in);
                    EXPECT_EQ(ring.GetFree(), capacity - 1);
                }
            }
        }
    }
}

TEST(SendRing, WriteIndexReachingTheEndWrapsToZero) {
    CRemoteBuffer ring;
    ASSERT_TRUE(ring.Allocate(8));
    // Bytes 0 to 4 land at offsets 3 to 7 and free becomes 8 - 1 - 5 = 2; the next two land at
    // offsets 0 and 1, so the read gives 0 to 6 in order.
    Advance(ring, 3);
    const std::vector<BYTE> five = Sequence(5);
    ASSERT_TRUE(ring.Put(five.data(), 5)); // write index lands exactly on 8, which is 0
    EXPECT_EQ(ring.GetUsed(), 5u);
    EXPECT_EQ(ring.GetFree(), 2u);
    const std::vector<BYTE> two = Sequence(2, 5);
    ASSERT_TRUE(ring.Put(two.data(), 2));
    EXPECT_EQ(ring.GetUsed(), 7u);
    std::vector<BYTE> out(7);
    EXPECT_EQ(ring.Read(out.data(), 7), 7u);
    EXPECT_EQ(out, Sequence(7));
}

TEST(SendRing, PeekKeepsSkipDropsAndResetEmpties) {
    CRemoteBuffer ring;
    ASSERT_TRUE(ring.Allocate(16));
    // The 10 bytes take offsets 12 to 15 and 0 to 5, so Skip crosses the end; after skipping 6,
    // the read gets 6 to 9.
    Advance(ring, 12);
    const std::vector<BYTE> in = Sequence(10);
    ASSERT_TRUE(ring.Put(in.data(), 10));

    std::vector<BYTE> out(4);
    EXPECT_EQ(ring.Peek(out.data(), 4), 4u);
    EXPECT_EQ(ring.GetUsed(), 10u);
    ring.Skip(6); // across the end of the storage
    EXPECT_EQ(ring.GetUsed(), 4u);
    EXPECT_EQ(ring.Read(out.data(), 4), 4u);
    EXPECT_EQ(out, Sequence(4, 6));

    ASSERT_TRUE(ring.Put(in.data(), 10));
    ring.Skip(100); // more than queued
    EXPECT_EQ(ring.GetUsed(), 0u);

    ASSERT_TRUE(ring.Put(in.data(), 10));
    ring.Reset();
    EXPECT_EQ(ring.GetUsed(), 0u);
    EXPECT_EQ(ring.GetFree(), 15u);
    EXPECT_EQ(ring.Read(out.data(), 4), 0u);
}

// Three rings without storage: one never allocated, one whose Allocate(0) was refused, and one
// given Allocate(0) after a good allocation, which also drops its 4 queued bytes.
TEST(SendRing, WithoutStorageNothingGoesIn) {
    CRemoteBuffer fresh;
    CRemoteBuffer zero;
    EXPECT_FALSE(zero.Allocate(0));
    CRemoteBuffer reallocatedToZero;
    ASSERT_TRUE(reallocatedToZero.Allocate(64));
    const BYTE b[4] = {1, 2, 3, 4};
    ASSERT_TRUE(reallocatedToZero.Put(b, 4));
    EXPECT_FALSE(reallocatedToZero.Allocate(0));

    for (CRemoteBuffer* ring : {&fresh, &zero, &reallocatedToZero}) {
        EXPECT_EQ(ring->GetUsed(), 0u);
        EXPECT_EQ(ring->GetFree(), 0u);
        EXPECT_FALSE(ring->Put(b, 1));
        EXPECT_TRUE(ring->Put(b, 0));
        BYTE out[4];
        EXPECT_EQ(ring->Read(out, 4), 0u);
        EXPECT_EQ(ring->Peek(out, 4), 0u);
        ring->Skip(4);
        EXPECT_EQ(ring->GetUsed(), 0u);
    }
}

TEST(SendRing, AllocateDropsWhatWasQueued) {
    CRemoteBuffer ring;
    ASSERT_TRUE(ring.Allocate(32));
    const BYTE b[4] = {1, 2, 3, 4};
    ASSERT_TRUE(ring.Put(b, 4));
    ASSERT_TRUE(ring.Allocate(8));
    EXPECT_EQ(ring.GetUsed(), 0u);
    EXPECT_EQ(ring.GetFree(), 7u);
}

// The queue carries the desk password: nothing it held may stay behind once read, skipped (across the wrap)
// or reset.
TEST(SendRing, ConsumedAndResetBytesAreWiped) {
    const DWORD capacity = 64;
    auto allZero = [&](const CRemoteBuffer& ring) {
        // GetStorage exposes the raw bytes, and allZero checks all 64 of them, queued or not.
        const BYTE* raw = ring.GetStorage();
        return std::all_of(raw, raw + capacity, [](BYTE b) { return b == 0; });
    };
    CRemoteBuffer ring;
    ASSERT_TRUE(ring.Allocate(capacity));
    Advance(ring, 50); // the next puts wrap
    // The 0xEE filler was consumed by Skip, so the storage must already be zero.
    EXPECT_TRUE(allZero(ring));

    const std::vector<BYTE> secret(30, 0x5A);
    ASSERT_TRUE(ring.Put(secret.data(), 30));
    BYTE out[10];
    ASSERT_EQ(ring.Read(out, 10), 10u);
    // The 30 bytes sit at 50 to 63 and 0 to 15; the read takes 50 to 59 and this skip takes the
    // rest, crossing the end.
    ring.Skip(20);
    EXPECT_TRUE(allZero(ring));

    ASSERT_TRUE(ring.Put(secret.data(), 30));
    ring.Reset();
    EXPECT_TRUE(allZero(ring));
}
