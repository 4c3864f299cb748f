/*
 * Checks the packet reader for the three ways of filling it. Assign copies or zero-fills into an
 * owned block, Append grows an owned block with spare, and Attach views outside memory. Reads
 * start at a position that moves only when they succeed. One sweep tries every position and length
 * around each buffer end, including sums that wrap a DWORD. Further tests cover strings, headers,
 * Remove, Rebase, SetSize, and how Attach and the owned buffer give way to each other.
 */
#include "protocol/RemoteNetworkPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each int is cut to a byte, so tables can be written as plain numbers.
std::vector<BYTE> Bytes(std::initializer_list<int> values) {
    std::vector<BYTE> v;
    for (int x : values) {
        v.push_back((BYTE)x);
    }
    return v;
}

// How a packet came by its bytes: each path sets up read base and size differently.
enum class Source { Assigned, Appended, Attached };
const char* Name(Source s) {
    return s == Source::Assigned ? "Assign" : s == Source::Appended ? "Append" : "Attach";
}

// data is null for an empty vector, so Assign and Append get the plain pointer and length. Attach
// gets a real address even for nothing, because Attach to null fails, as
// PacketsWithoutBytesFailEveryRead shows.
void Fill(CRemoteNetworkPacket& p, Source source, const std::vector<BYTE>& bytes) {
    const BYTE* data = bytes.empty() ? nullptr : bytes.data();
    switch (source) {
    case Source::Assigned:
        // Assign of 0 bytes to a fresh packet has no buffer to hold them and fails; it is still an empty packet.
        p.Assign((DWORD)bytes.size(), data, 0, 0);
        break;
    case Source::Appended:
        ASSERT_TRUE(p.Append((DWORD)bytes.size(), data));
        break;
    case Source::Attached: {
        static const BYTE nothing = 0;
        ASSERT_TRUE(p.Attach(bytes.empty() ? &nothing : bytes.data(), (DWORD)bytes.size()));
        break;
    }
    }
}

} // namespace

// Every read at every position of every buffer size: it succeeds exactly when its bytes are there, and a failure
// moves nothing and writes nothing. The attached bytes live in an exact-size heap block, so ASan catches any
// read past the end.
TEST(PacketReader, EveryReadAtEveryPositionSucceedsOnlyWhenItsBytesAreThere) {
    // The fill value shows whether a read wrote anything beyond its copied length.
    const DWORD kCanary = 0xCC;
    for (Source source : {Source::Assigned, Source::Appended, Source::Attached}) {
        for (DWORD size = 0; size <= 24; ++size) {
            for (bool endsInNul : {false, true}) {
                std::vector<BYTE> bytes(size);
                for (DWORD i = 0; i < size; ++i) {
                    // Letters from 'a' are never zero, so the only nul is the one set last when
                    // endsInNul holds; that decides what ReadString finds below.
                    bytes[i] = (BYTE)('a' + i);
                }
                if (endsInNul && size > 0) {
                    bytes[size - 1] = 0;
                }
                std::vector<DWORD> positions;
                for (DWORD pos = 0; pos <= size + 2; ++pos) {
                    positions.push_back(pos);
                }
                // Besides positions up to two past the end, three huge positions check that
                // SetPosition takes any value and that reads then refuse it.
                positions.insert(positions.end(), {0x7FFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu});
                for (DWORD pos : positions) {
                    const DWORD left = pos <= size ? size - pos : 0;
                    // left ends exactly at the end and left + 1 one byte past it. 0xFFFFFFFF - pos
                    // makes pos + len exactly 0xFFFFFFFF, and 0xFFFFFFFF makes the sum wrap for
                    // any pos above 0.
                    std::vector<DWORD> lengths = {
                        0, 1, 2, 3, 4, 15, 16, 17, left, left + 1, 0x7FFFFFFFu, 0xFFFFFFFFu - pos, 0xFFFFFFFFu};
                    for (DWORD len : lengths) {
                        SCOPED_TRACE(testing::Message() << Name(source) << " size " << size << " pos " << pos << " len "
                                                        << len << " nul " << endsInNul);
                        CRemoteNetworkPacket p;
                        Fill(p, source, bytes);
                        p.SetPosition(pos);
                        // The expectation compares len with size - pos, so it cannot wrap itself.
                        // A packet with no read base, such as one from an empty Assign, fails even
                        // a zero-length read.
                        const bool fits = p.GetReadBase() && pos <= size && len <= size - pos;

                        std::vector<BYTE> dst(64, kCanary);
                        const DWORD copyLen = fits ? len : 0;
                        if (fits && len > dst.size()) {
                            continue; // only the failing huge lengths are interesting
                        }
                        EXPECT_EQ(p.Read(dst.data(), len), fits ? TRUE : FALSE);
                        // A failed read keeps the position, and every destination byte keeps the
                        // fill value.
                        EXPECT_EQ(p.GetPosition(), fits ? pos + len : pos);
                        for (DWORD i = 0; i < dst.size(); ++i) {
                            const BYTE want = i < copyLen ? bytes[pos + i] : (BYTE)kCanary;
                            ASSERT_EQ(dst[i], want) << "byte " << i;
                        }
                    }

                    SCOPED_TRACE(testing::Message()
                                 << Name(source) << " size " << size << " pos " << pos << " nul " << endsInNul);
                    {
                        CRemoteNetworkPacket p;
                        Fill(p, source, bytes);
                        p.SetPosition(pos);
                        CString out("untouched");
                        // A string is found only when a nul lies at or after pos. Its text runs
                        // from pos to the nul, size - 1 - pos characters, and the position then
                        // moves past the nul to size.
                        const bool found = p.GetReadBase() && endsInNul && pos < size;
                        EXPECT_EQ(p.ReadString(out), found ? TRUE : FALSE);
                        if (found) {
                            EXPECT_EQ(out.GetLength(), (int)(size - 1 - pos));
                            EXPECT_EQ(p.GetPosition(), size);
                        } else {
                            EXPECT_STREQ(out, "untouched");
                            EXPECT_EQ(p.GetPosition(), pos);
                        }
                    }
                    {
                        CRemoteNetworkPacket p;
                        Fill(p, source, bytes);
                        p.SetPosition(pos);
                        // Fields summing to 10 let the check below see that a failed header read
                        // writes none of them.
                        RemotePacketHeader h = {1, 2, 3, 4};
                        const bool fits = p.GetReadBase() && pos <= size && 16 <= size - pos;
                        EXPECT_EQ(p.ReadHeader(h), fits ? TRUE : FALSE);
                        EXPECT_EQ(p.GetPosition(), fits ? pos + 16 : pos);
                        if (!fits) {
                            EXPECT_EQ(h.magic + h.version + h.length + h.tag, 10u);
                        }
                    }
                    // A default-constructed packet has nothing remaining.
                    EXPECT_EQ(CRemoteNetworkPacket().GetRemaining(), 0u);
                }
            }
        }
    }
}

// Three packets end up empty: a fresh one, one whose Attach to null failed, and one that held 8
// appended bytes before such an Attach dropped them.
TEST(PacketReader, PacketsWithoutBytesFailEveryRead) {
    const BYTE some[8] = {1, 2, 3, 0, 5, 6, 7, 0};
    CRemoteNetworkPacket fresh;
    CRemoteNetworkPacket attachedNull;
    EXPECT_FALSE(attachedNull.Attach(nullptr, 8));
    CRemoteNetworkPacket reattachedNull;
    ASSERT_TRUE(reattachedNull.Append(sizeof(some), some));
    EXPECT_FALSE(reattachedNull.Attach(nullptr, 8));

    for (CRemoteNetworkPacket* p : {&fresh, &attachedNull, &reattachedNull}) {
        EXPECT_EQ(p->GetSize(), 0u);
        EXPECT_EQ(p->GetReadBase(), nullptr);
        for (DWORD pos : {0u, 1u, 8u, 0xFFFFFFFFu}) {
            p->SetPosition(pos);
            BYTE dst[8] = {};
            CString text;
            RemotePacketHeader h;
            // A zero-length read also fails here; with a read base it succeeds, as the sweep above
            // expects.
            EXPECT_FALSE(p->Read(dst, 0));
            EXPECT_FALSE(p->Read(dst, 1));
            EXPECT_FALSE(p->ReadString(text));
            EXPECT_FALSE(p->ReadHeader(h));
            EXPECT_EQ(p->GetPosition(), pos);
            EXPECT_EQ(p->GetRemaining(), 0u);
        }
    }
}

TEST(PacketReader, ReadStringTakesTheTextAndItsNul) {
    struct Case {
        std::vector<BYTE> bytes;
        BOOL ok;
        const char* text;
        DWORD position;
    } cases[] = {
        {Bytes({0x41, 0x42, 0x00}), TRUE, "AB", 3},      {Bytes({0x00}), TRUE, "", 1},
        {Bytes({0x00, 0x41, 0x00}), TRUE, "", 1},        {Bytes({0x41, 0x42}), FALSE, "before", 0},
        {Bytes({0x41, 0x00, 0x42, 0x00}), TRUE, "A", 2},
    };
    // ReadString stops at the first nul and leaves the rest for later reads. Without a nul it
    // fails, keeps the old text and does not move.
    for (const Case& c : cases) {
        CRemoteNetworkPacket p;
        ASSERT_TRUE(p.Attach(c.bytes.data(), (DWORD)c.bytes.size()));
        CString out("before");
        EXPECT_EQ(p.ReadString(out), c.ok) << testing::PrintToString(c.bytes);
        EXPECT_STREQ(out, c.text) << testing::PrintToString(c.bytes);
        EXPECT_EQ(p.GetPosition(), c.position) << testing::PrintToString(c.bytes);
    }
}

TEST(PacketReader, ShortReadFailsAndTheRestIsStillReadable) {
    const std::vector<BYTE> bytes = Bytes({9, 8, 7, 6, 5});
    CRemoteNetworkPacket p;
    ASSERT_TRUE(p.Attach(bytes.data(), (DWORD)bytes.size()));
    p.SetPosition(2);
    DWORD value = 0xDEADBEEF;
    // Only 3 of the 5 bytes lie at or after position 2, so asking for 4 fails without a partial
    // copy, and the 3 stay readable.
    EXPECT_FALSE(p.Read(&value, 4));
    EXPECT_EQ(value, 0xDEADBEEFu);
    BYTE three[3] = {};
    EXPECT_TRUE(p.Read(three, 3));
    EXPECT_EQ(three[0], 7);
    EXPECT_EQ(three[2], 5);
    EXPECT_EQ(p.GetPosition(), 5u);
}

TEST(PacketReader, ReadHeaderGivesTheFourLittleEndianFields) {
    // The length field says 20 while 17 bytes are present; ReadHeader returns it as given and
    // leaves the final 0xAA as the one byte remaining.
    const std::vector<BYTE> bytes =
        Bytes({0x4B, 0x56, 0x37, 0x52, 1, 0, 0, 0, 0x14, 0, 0, 0, 'L', 'o', 'c', 't', 0xAA});
    CRemoteNetworkPacket p;
    ASSERT_TRUE(p.Assign((DWORD)bytes.size(), bytes.data(), 0, 0));
    RemotePacketHeader h;
    ASSERT_TRUE(p.ReadHeader(h));
    EXPECT_EQ(h.magic, REMOTE_PACKET_MAGIC);
    EXPECT_EQ(h.version, 1u);
    EXPECT_EQ(h.length, 20u);
    EXPECT_EQ(h.tag, RemoteTag("Loct"));
    EXPECT_EQ(h.tag, 0x74636F4Cu);
    EXPECT_EQ(p.GetPosition(), 16u);
    EXPECT_EQ(p.GetRemaining(), 1u);
}

TEST(PacketReader, AppendGrowsWithSpareAndRemoveKeepsTheBlock) {
    CRemoteNetworkPacket p;
    const BYTE a[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(p.Append(sizeof(a), a));
    EXPECT_EQ(p.GetSize(), 10u);
    // Append allocates the bytes plus 1024 spare: 10 + 1024.
    EXPECT_EQ(p.GetCapacity(), 10u + 1024u);
    const BYTE* block = p.GetReadBase();
    p.SetPosition(4);

    // A middle range goes, the bytes behind move down, the position stays.
    EXPECT_TRUE(p.Remove(3, 2));
    EXPECT_EQ(p.GetSize(), 7u);
    EXPECT_EQ(p.GetPosition(), 4u);
    const BYTE afterRemove[7] = {1, 2, 6, 7, 8, 9, 10};
    EXPECT_EQ(memcmp(p.GetReadBase(), afterRemove, 7), 0);

    // Ranges past the end change nothing, however large.
    for (auto range : {std::pair<DWORD, DWORD>{8, 0}, {0, 8}, {7, 1}, {1, 0xFFFFFFFFu}, {0xFFFFFFFFu, 2}}) {
        EXPECT_FALSE(p.Remove(range.first, range.second)) << range.first << " at " << range.second;
        EXPECT_EQ(p.GetSize(), 7u);
    }
    EXPECT_EQ(memcmp(p.GetReadBase(), afterRemove, 7), 0);

    // Removing all 7 empties the packet but keeps its 1034-byte block, which the next Append
    // reuses.
    EXPECT_TRUE(p.Remove(7, 0));
    EXPECT_EQ(p.GetSize(), 0u);
    EXPECT_EQ(p.GetCapacity(), 1034u);
    ASSERT_TRUE(p.Append(sizeof(a), a));
    EXPECT_EQ(p.GetReadBase(), block);

    // Past the capacity: the old capacity plus the new bytes plus 1024, old bytes kept.
    std::vector<BYTE> big(2000, 0x77);
    ASSERT_TRUE(p.Append((DWORD)big.size(), big.data()));
    EXPECT_EQ(p.GetSize(), 2010u);
    // 2010 bytes exceed 1034, so the block grows to the old capacity plus the new bytes plus 1024:
    // 1034 + 2000 + 1024 = 4058.
    EXPECT_EQ(p.GetCapacity(), 1034u + 2000u + 1024u);
    EXPECT_EQ(memcmp(p.GetReadBase(), a, 10), 0);
    EXPECT_EQ(p.GetReadBase()[2009], 0x77);

    // A length that cannot exist in memory fails without touching what is there.
    EXPECT_FALSE(p.Append(0xFFFFFFFFu, a));
    // 0xFFFFFFFF - 2010 plus the 2010 already held fills a DWORD exactly, so this also fails and
    // leaves size and capacity as they were.
    EXPECT_FALSE(p.Append(0xFFFFFFFFu - 2010u, a));
    EXPECT_FALSE(p.Append(5, nullptr));
    EXPECT_EQ(p.GetSize(), 2010u);
    EXPECT_EQ(p.GetCapacity(), 4058u);
}

TEST(PacketReader, RebaseMovesOnlyTheUnreadBytesToTheFrontOfTheBlockAsked) {
    CRemoteNetworkPacket p;
    std::vector<BYTE> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = (BYTE)i;
    }
    ASSERT_TRUE(p.Append((DWORD)bytes.size(), bytes.data()));
    const DWORD capacity = p.GetCapacity();
    const BYTE* block = p.GetReadBase();
    // The same capacity: in place.
    p.SetPosition(90);
    // Position 90 of 100 leaves the 10 unread bytes 90..99, which move to the front of the same
    // block as the position resets to 0.
    ASSERT_TRUE(p.Rebase(capacity));
    EXPECT_EQ(p.GetReadBase(), block);
    EXPECT_EQ(p.GetPosition(), 0u);
    ASSERT_EQ(p.GetSize(), 10u);
    EXPECT_EQ(p.GetReadBase()[0], 90);
    EXPECT_EQ(p.GetReadBase()[9], 99);
    // Another capacity, larger or smaller: a block of exactly that size holding the unread bytes.
    for (DWORD asked : {100000u, 12u}) {
        p.SetPosition(2);
        ASSERT_TRUE(p.Rebase(asked)) << asked;
        EXPECT_EQ(p.GetCapacity(), asked);
        EXPECT_EQ(p.GetPosition(), 0u);
        ASSERT_EQ(p.GetSize(), 8u - (asked == 12u ? 2u : 0u)) << asked;
    }
    EXPECT_EQ(p.GetReadBase()[0], 94);
    // Too small for the unread bytes: nothing changes.
    EXPECT_FALSE(p.Rebase(5));
    EXPECT_EQ(p.GetCapacity(), 12u);
    EXPECT_EQ(p.GetSize(), 6u);
    // Nothing unread and no capacity: the block is freed.
    p.SetPosition(6);
    // With the position at the end nothing is unread, so a capacity of 0 leaves no block at all.
    ASSERT_TRUE(p.Rebase(0));
    EXPECT_EQ(p.GetCapacity(), 0u);
    EXPECT_EQ(p.GetSize(), 0u);
    EXPECT_EQ(p.GetBuffer(), nullptr);
}

// An attached packet's size belongs to the outside memory; the accumulator operations let the view go and work
// on the owned bytes, of which there are none after Attach.
TEST(PacketReader, AccumulatorOperationsOnAnAttachedPacketLetTheViewGo) {
    const std::vector<BYTE> outside = Bytes({1, 2, 3, 4, 5, 6});
    const BYTE more[2] = {0xA, 0xB};
    {
        CRemoteNetworkPacket p;
        ASSERT_TRUE(p.Attach(outside.data(), 6));
        // Append drops the view of the 6 outside bytes and works on the owned buffer, empty after
        // Attach, so only the 2 new bytes are there.
        ASSERT_TRUE(p.Append(2, more));
        EXPECT_EQ(p.GetSize(), 2u);
        EXPECT_NE(p.GetReadBase(), outside.data());
        EXPECT_EQ(p.GetReadBase()[1], 0xB);
    }
    {
        CRemoteNetworkPacket p;
        ASSERT_TRUE(p.Attach(outside.data(), 6));
        // Remove(2, 0) asks for 2 bytes while the owned buffer holds none, so it fails, and the
        // view is gone all the same.
        EXPECT_FALSE(p.Remove(2, 0));
        EXPECT_EQ(p.GetSize(), 0u);
        EXPECT_EQ(p.GetReadBase(), nullptr);
        BYTE b;
        EXPECT_FALSE(p.Read(&b, 1));
    }
    // The outside bytes are never written through the view.
    EXPECT_EQ(outside, Bytes({1, 2, 3, 4, 5, 6}));
}

TEST(PacketReader, AssignCopiesOrZeroesAndReusesALargeEnoughBlock) {
    CRemoteNetworkPacket p;
    EXPECT_FALSE(p.Assign(0, nullptr, 1, 2)); // nothing to hold and no buffer yet

    // With no source the 16 bytes are zeroed, and the block is exactly 16 with no spare, unlike
    // Append; the address and port come back as given.
    ASSERT_TRUE(p.Assign(16, nullptr, 0x0100007F, 8810));
    EXPECT_EQ(p.GetSize(), 16u);
    EXPECT_EQ(p.GetCapacity(), 16u);
    EXPECT_EQ(p.GetAddress(), 0x0100007Fu);
    EXPECT_EQ(p.GetPort(), 8810);
    for (DWORD i = 0; i < 16; ++i) {
        EXPECT_EQ(p.GetReadBase()[i], 0);
    }
    const BYTE* block = p.GetReadBase();
    const BYTE abc[3] = {'a', 'b', 'c'};
    // 3 bytes fit in the 16-byte block, so Assign reuses it and the capacity stays 16.
    ASSERT_TRUE(p.Assign(3, abc, 0, 0));
    EXPECT_EQ(p.GetReadBase(), block);
    EXPECT_EQ(p.GetSize(), 3u);
    EXPECT_EQ(p.GetCapacity(), 16u);
    EXPECT_EQ(memcmp(p.GetReadBase(), abc, 3), 0);

    // The read base comes back to the owned buffer after a view.
    ASSERT_TRUE(p.Attach(abc, 3));
    // After a view, Assign of 4 gets a 4-byte owned block rather than the earlier 16-byte one, and
    // reads come from it again.
    ASSERT_TRUE(p.Assign(4, nullptr, 0, 0));
    EXPECT_NE(p.GetReadBase(), abc);
    EXPECT_EQ(p.GetCapacity(), 4u);
}

TEST(PacketReader, ReceivingStraightIntoTheOwnedBuffer) {
    CRemoteNetworkPacket p;
    // SetSize declares how many bytes of the owned buffer hold data. It fails without a buffer and
    // above the capacity (33 of 32), keeping the old size.
    EXPECT_FALSE(p.SetSize(0)); // no buffer
    ASSERT_TRUE(p.Assign(32, nullptr, 0, 0));
    memcpy(p.GetBuffer(), "hi", 3);
    EXPECT_TRUE(p.SetSize(3));
    EXPECT_FALSE(p.SetSize(33));
    EXPECT_EQ(p.GetSize(), 3u);
    p.SetPosition(0);
    CString text;
    // The 3 bytes set by SetSize hold "hi" and its nul, which ReadString finds from position 0.
    EXPECT_TRUE(p.ReadString(text));
    EXPECT_STREQ(text, "hi");
}
