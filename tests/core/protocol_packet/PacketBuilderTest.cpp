/*
 * Checks the packet builder end to end. It covers four-character tags, the 16-byte header whose
 * length FinishPacket fills in, and payload fields written back to back with no padding. It also
 * covers buffer growth with 1024 bytes spare, patches within the written bytes, and a failed state
 * that sticks once a write cannot be stored. One test reads a built packet back with
 * CRemoteNetworkPacket, so builder and reader must agree on the layout.
 */
#include "protocol/RemoteNetworkBuilder.h"
#include "protocol/RemoteNetworkPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// An empty builder yields an empty vector without touching GetData, which stays null until
// something is written.
std::vector<BYTE> Contents(const CRemoteNetworkBuilder& b) {
    return b.GetSize() ? std::vector<BYTE>(b.GetData(), b.GetData() + b.GetSize()) : std::vector<BYTE>();
}
} // namespace

// The first character is the lowest byte, so a tag stored little-endian appears in written order;
// the magic equals the tag of the first four header bytes.
TEST(PacketBuilder, TagsAreTheLittleEndianValueOfTheirBytes) {
    EXPECT_EQ(RemoteTag("Loct"), 0x74636F4Cu);
    EXPECT_EQ(RemoteTag("KV7R"), 0x5237564Bu);
    EXPECT_EQ(RemoteTag("ImgR"), 0x52676d49u);
    EXPECT_EQ(REMOTE_PACKET_MAGIC, 0x5237564Bu);
}

TEST(PacketBuilder, HeaderOnlyPacketHasLengthSixteen) {
    CRemoteNetworkBuilder b;
    b.WriteHeader(RemoteTag("DPng"));
    EXPECT_TRUE(b.FinishPacket());
    // The header is the magic, version 1 and the length 16, each as a little-endian 32-bit value,
    // followed by the tag.
    const std::vector<BYTE> want = {'K', 'V', '7', 'R', 1, 0, 0, 0, 16, 0, 0, 0, 'D', 'P', 'n', 'g'};
    EXPECT_EQ(Contents(b), want);
}

TEST(PacketBuilder, PayloadFieldsFollowUnpaddedAndTheLengthCountsThem) {
    CRemoteNetworkBuilder b;
    b.WriteHeader(RemoteTag("Test"));
    const BYTE flag = 1;
    const WORD port = 8811;
    b.Write(1, &flag);
    b.Write(2, &port);
    b.WriteString("AB");
    b.WriteString("");
    ASSERT_TRUE(b.FinishPacket());
    // 16 header bytes, then 1 for the flag, 2 for the port, 3 for "AB" with its nul and 1 for the
    // empty string's nul: 23 in all.
    ASSERT_EQ(b.GetSize(), 16u + 1 + 2 + 3 + 1);

    // What the builder writes, the reader reads back.
    CRemoteNetworkPacket p;
    ASSERT_TRUE(p.Attach(b.GetData(), b.GetSize()));
    RemotePacketHeader h;
    BYTE flagIn = 0;
    WORD portIn = 0;
    // empty starts as "x" so the test can see that reading an empty string overwrites it.
    CString ab, empty("x");
    ASSERT_TRUE(p.ReadHeader(h));
    EXPECT_EQ(h.magic, REMOTE_PACKET_MAGIC);
    EXPECT_EQ(h.version, REMOTE_PACKET_VERSION);
    EXPECT_EQ(h.length, b.GetSize());
    EXPECT_EQ(h.tag, RemoteTag("Test"));
    ASSERT_TRUE(p.Read(&flagIn, 1) && p.Read(&portIn, 2) && p.ReadString(ab) && p.ReadString(empty));
    EXPECT_EQ(flagIn, 1);
    EXPECT_EQ(portIn, 8811);
    EXPECT_STREQ(ab, "AB");
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(p.GetRemaining(), 0u);
}

TEST(PacketBuilder, WriteStringWritesTheTerminatingNul) {
    struct Case {
        const char* text;
        std::vector<BYTE> bytes;
    } cases[] = {{"", {0}}, {"AB", {'A', 'B', 0}}, {nullptr, {0}}};
    // A null text writes the same single nul as the empty string and leaves the builder ok.
    for (const Case& c : cases) {
        CRemoteNetworkBuilder b;
        b.WriteString(c.text);
        EXPECT_EQ(Contents(b), c.bytes) << (c.text ? c.text : "(null)");
        EXPECT_TRUE(b.IsOk());
    }
}

TEST(PacketBuilder, GrowsToTheBytesNeededPlusSpareKeepingWhatWasWritten) {
    CRemoteNetworkBuilder b;
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetCapacity(), 0u);
    std::vector<BYTE> first(100, 1);
    b.Write((DWORD)first.size(), first.data());
    // The first write allocates what is needed plus 1024 spare: 100 + 1024. The second needs 1200,
    // more than 1124, so the capacity becomes 1200 + 1024 and the first 100 bytes survive the
    // move.
    EXPECT_EQ(b.GetCapacity(), 100u + 1024u);
    std::vector<BYTE> second(1100, 2);
    b.Write((DWORD)second.size(), second.data());
    EXPECT_EQ(b.GetSize(), 1200u);
    EXPECT_EQ(b.GetCapacity(), 1200u + 1024u);
    EXPECT_EQ(b.GetData()[99], 1);
    EXPECT_EQ(b.GetData()[100], 2);
    EXPECT_EQ(b.GetData()[1199], 2);
}

TEST(PacketBuilder, PatchAtOnlyInsideTheWrittenBytes) {
    CRemoteNetworkBuilder fresh;
    const DWORD value = 0xA1B2C3D4;
    // A builder with no bytes ignores any patch, even a zero-length one, and allocates nothing.
    fresh.PatchAt(0, 0, &value);
    fresh.PatchAt(0, 4, &value);
    EXPECT_EQ(fresh.GetSize(), 0u);
    EXPECT_EQ(fresh.GetData(), nullptr);
    EXPECT_TRUE(fresh.IsOk());

    CRemoteNetworkBuilder b;
    const std::vector<BYTE> zeros(8, 0);
    b.Write(8, zeros.data());
    struct Case {
        DWORD offset, len;
        bool applies;
    } cases[] = {{4, 4, true}, {5, 4, false}, {8, 1, false}, {0xFFFFFFFFu, 4, false}, {4, 0xFFFFFFFFu, false},
                 {8, 0, true}};
    // A patch applies only when offset plus length stays within the 8 written bytes. So 4+4 fits,
    // while 5+4 and 8+1 do not. The two cases near 0xFFFFFFFF are refused although their sums wrap
    // to small numbers. 8+0 counts but copies nothing.
    for (const Case& c : cases) {
        // Each round starts from zeros again, so a patch left from an earlier case cannot hide a
        // wrong result.
        b.PatchAt(0, 8, zeros.data());
        b.PatchAt(c.offset, c.len, &value);
        std::vector<BYTE> want = zeros;
        if (c.applies && c.len) {
            memcpy(want.data() + c.offset, &value, c.len);
        }
        EXPECT_EQ(Contents(b), want) << c.offset << "+" << c.len;
    }
    EXPECT_TRUE(b.IsOk());
}

// A write that cannot be stored would shift every later field; the builder then says it failed, keeps what it
// had, and FinishPacket refuses the packet.
TEST(PacketBuilder, AFailedWriteMarksThePacketFailedForGood) {
    const BYTE some[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        DWORD len;
        const void* bytes;
    } cases[] = {
        {"past 4 GB", 0xFFFFFFFFu, some},
        {"spare past 4 GB", 0xFFFFFFFFu - 16 - 1023, some},
        {"no source bytes", 4, nullptr},
    };
    // In the spare case, 16 header bytes plus the length plus 1024 spare add up to exactly 2^32,
    // which wraps to 0 in a DWORD; the write must still fail.
    for (const Case& c : cases) {
        CRemoteNetworkBuilder b;
        b.WriteHeader(RemoteTag("Test"));
        ASSERT_TRUE(b.IsOk());
        b.Write(c.len, c.bytes);
        EXPECT_TRUE(b.IsFailed()) << c.name;
        EXPECT_FALSE(b.IsOk()) << c.name;
        EXPECT_EQ(b.GetSize(), 16u) << c.name;
        b.Write(4, some); // later writes still land, but the packet stays failed
        EXPECT_EQ(b.GetSize(), 20u) << c.name;
        EXPECT_FALSE(b.FinishPacket()) << c.name;
        EXPECT_TRUE(b.IsFailed()) << c.name;
    }

    CRemoteNetworkBuilder first;
    // 0xFFFFFFFF - 1023 plus the 1024 spare is 2^32, so no block is ever allocated and GetData
    // stays null.
    first.Write(0xFFFFFFFFu - 1023, some); // even the first block would pass 4 GB
    EXPECT_TRUE(first.IsFailed());
    EXPECT_EQ(first.GetData(), nullptr);
}

TEST(PacketBuilder, FinishPacketRefusesBytesWithoutAHeader) {
    CRemoteNetworkBuilder b;
    // Both an empty builder and one holding 4 bytes, fewer than a header, are refused.
    EXPECT_FALSE(b.FinishPacket());
    const BYTE some[4] = {};
    b.Write(4, some);
    EXPECT_FALSE(b.FinishPacket());
}
