// Stream reassembly and message dispatch: cutting the byte stream into packets, resynchronising on the magic,
// and what the dispatcher does with each message in each state.
#include "DisplayFixture.h"

#include <functional>

namespace {
typedef std::vector<std::string> Lines;

Bytes Ping(DWORD sequence) {
    return DeskPacket("DPng", Payload().U32(0).U32(sequence));
}

Bytes Gfx(BYTE token, const Bytes& commands, DWORD displayId = 0) {
    return DeskPacket("DGfx", Payload().U32(displayId).U8(token).U32((DWORD)commands.size()).Raw(commands));
}

class StreamTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ConnectFully();
    }
    std::vector<DWORD> PingsSeen() const {
        std::vector<DWORD> sequences;
        for (const std::string& line : LogLines()) {
            const std::string prefix = "NETWORKREMOTE_DISPLAYPING_MESSAGETYPE 0, ";
            if (line.compare(0, prefix.size(), prefix) == 0) {
                sequences.push_back((DWORD)std::stoul(line.substr(prefix.size())));
            }
        }
        return sequences;
    }
};

TEST_F(StreamTest, PacketsInOneReadAreDispatchedInOrderAndConsumed) {
    ClearLog();
    display.Feed(Join({Ping(0), Ping(1), Ping(2)}));
    EXPECT_EQ(PingsSeen(), (std::vector<DWORD>{0, 1, 2}));
    EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 0u);
}

TEST_F(StreamTest, PacketSplitByteByByteIsDispatchedWithItsLastByte) {
    ClearLog();
    const Bytes packet = Join({Ping(0), Ping(1)});
    for (size_t i = 0; i < packet.size(); ++i) {
        display.Feed(Bytes(1, packet[i]));
        const size_t expected = i + 1 >= 48 ? 2 : i + 1 >= 24 ? 1 : 0;
        ASSERT_EQ(PingsSeen().size(), expected) << "after byte " << i;
    }
    EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 0u);
}

TEST_F(StreamTest, EveryPartOfAnAwaitedPacketCountsAsDataFromTheDesk) {
    const Bytes upload = DeskPacket("BmpU", Payload().U32(0).U32(3).U32(6000).U32(0).Fill(6000, 0x42));
    DWORD fed = 0;
    while (fed < upload.size()) {
        Advance(15000);
        const DWORD n = std::min<DWORD>(1000, (DWORD)upload.size() - fed);
        display.Feed(Bytes(upload.begin() + fed, upload.begin() + fed + n));
        fed += n;
        display.OnTick();
        ASSERT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTED) << "after " << fed << " bytes";
    }
    ASSERT_EQ(display.uploads.size(), 1u);
    EXPECT_EQ(display.uploads[0].data.size(), 6000u);
}

TEST_F(StreamTest, ResynchronisesOnTheMagic) {
    struct Case {
        const char* name;
        Bytes stream;
        std::vector<DWORD> pings;
    } cases[] = {
        {"garbage before", Join({Bytes{1, 2, 'K', 'V', 0, 'K'}, Ping(1)}), {1}},
        {"garbage between", Join({Ping(1), Bytes(100, 0x4B), Ping(2)}), {1, 2}},
        // Length 15 is a false magic: the search goes on one byte later and finds the packet inside it.
        {"length below 16", Join({Bytes{'K', 'V', '7', 'R', 1, 0, 0, 0, 15, 0, 0, 0}, Ping(3)}), {3}},
        // A length past the cap is a false magic too, so the packet behind it is not swallowed.
        {"length above the cap",
         Join({DeskPacket("DPng", Payload().U32(0).U32(9), 1, REMOTE_MAX_PACKET_LENGTH + 1), Ping(4)}),
         {4}},
        {"version 2 dropped whole", Join({DeskPacket("DPng", Payload().U32(0).U32(8), 2), Ping(5)}), {5}},
        {"unknown tag", Join({DeskPacket("Zzzz", Payload().U32(0).U32(8)), Ping(6)}), {6}},
    };
    for (const Case& c : cases) {
        ClearLog();
        display.Feed(c.stream);
        EXPECT_EQ(PingsSeen(), c.pings) << c.name;
        EXPECT_LE(display.m_receiveBuffer.GetRemaining(), 3u) << c.name;
    }
}

TEST_F(StreamTest, PacketUpToTheCapIsAwaitedInOneReserveThatGoesWithTheLink) {
    ClearLog();
    display.Feed(Join({DeskPacket("BmpU", Bytes(), 1, REMOTE_MAX_PACKET_LENGTH), Ping(1)}));
    EXPECT_TRUE(PingsSeen().empty()); // the ping is taken for the upload's first bytes
    EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 40u);
    EXPECT_EQ(display.overlays, std::vector<BOOL>{TRUE});
    // A few bytes behind the header reserve nothing beyond the usual block, however long the link goes on.
    for (int second = 0; second < 30; ++second) {
        Advance(1000);
        display.Feed(Ping(2));
        display.OnTick();
    }
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTED);
    EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 40u + 30 * 24);
    EXPECT_LE(display.m_receiveBuffer.GetCapacity(), 2 * REMOTE_RECEIVE_CHUNK);
    // More than a read of it: the whole length is reserved once, within the cap; the bytes that follow neither
    // move nor grow it.
    display.Feed(Bytes(REMOTE_RECEIVE_CHUNK, 0x11));
    EXPECT_EQ(display.m_receiveBuffer.GetCapacity(), REMOTE_MAX_PACKET_LENGTH);
    const BYTE* block = display.m_receiveBuffer.GetReadBase();
    for (int second = 0; second < 3; ++second) {
        Advance(1000);
        display.Feed(Bytes(REMOTE_RECEIVE_CHUNK, 0x22));
        display.OnTick();
    }
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTED);
    EXPECT_EQ(display.m_receiveBuffer.GetReadBase(), block);
    EXPECT_EQ(display.m_receiveBuffer.GetCapacity(), REMOTE_MAX_PACKET_LENGTH);
    EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 40u + 30 * 24 + 4 * REMOTE_RECEIVE_CHUNK);
    // The link's end gives the memory back.
    display.Disconnect(FALSE, "User Disconnected");
    EXPECT_EQ(display.m_receiveBuffer.GetCapacity(), 0u);
}

// Records where each read puts its bytes, with the accumulator's capacity at that moment, and where the upload
// sink is handed its pixels.
class CPlacementDisplay : public CRecordingDisplayCore {
public:
    struct Read {
        const BYTE* at;
        DWORD count, capacity;
    };
    std::vector<Read> reads;
    const BYTE* pixelsAt = nullptr;

    DWORD LargestCapacity() const {
        DWORD largest = 0;
        for (const Read& read : reads) {
            largest = std::max(largest, read.capacity);
        }
        return largest;
    }

protected:
    int ReceiveFromLink(void* buffer, int length) override {
        const int n = CRecordingDisplayCore::ReceiveFromLink(buffer, length);
        if (n > 0) {
            reads.push_back({(const BYTE*)buffer, (DWORD)n, m_receiveBuffer.GetCapacity()});
        }
        return n;
    }
    void OnImageUpload(DWORD id, DWORD width, DWORD height, BOOL alpha, const BYTE* pixels, DWORD count) override {
        pixelsAt = pixels;
        CRecordingDisplayCore::OnImageUpload(id, width, height, alpha, pixels, count);
    }
};

TEST_F(StreamTest, UploadIsReadStraightIntoItsReserveAndTheMemoryGoesBackAfterIt) {
    CPlacementDisplay d;
    d.Connect(&desk, "", FALSE);
    d.m_state = REMOTE_STATE_CONNECTED;
    Bytes pixels(300 * 200 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (BYTE)(i * 7 + i / 251);
    }
    const Bytes upload =
        DeskPacket("ImgU", Payload().U32(0).U32(5).U32((DWORD)pixels.size()).U32(300).U32(200).U32(1).Raw(pixels));
    // The upload starts inside the first read, behind a ping.
    d.Feed(Join({Ping(0), upload, Ping(1)}));
    ASSERT_EQ(d.uploads.size(), 1u);
    EXPECT_EQ(d.uploads[0].data, pixels);
    EXPECT_EQ(d.m_expectedPingSequence, 2u);

    // The reserve, exactly the announced length, is made once a read of the packet has come; the bytes before it
    // are moved into it once, and every later read of the packet lands where the sink reads it.
    size_t first = 0;
    while (first < d.reads.size() && d.reads[first].capacity != upload.size()) {
        ++first;
    }
    ASSERT_LE(first, 2u);
    DWORD before = 0; // bytes of the upload that came before the reserve
    for (size_t i = 0; i < first; ++i) {
        before += d.reads[i].count;
    }
    before -= (DWORD)Ping(0).size();
    const BYTE* packet = d.reads[first].at - before;
    EXPECT_EQ(d.pixelsAt, packet + 40);
    size_t last = first;
    while (last + 1 < d.reads.size() && d.reads[last + 1].at == d.reads[last].at + d.reads[last].count) {
        ++last;
    }
    EXPECT_EQ(d.reads[last].at + d.reads[last].count, packet + upload.size()) << "reads stop at the packet's end";
    for (size_t i = first; i <= last; ++i) {
        EXPECT_EQ(d.reads[i].capacity, upload.size()) << "read " << i;
    }
    EXPECT_EQ(d.m_receiveBuffer.GetRemaining(), 0u);

    // The block serves the uploads that follow for a second, then goes back: ordinary traffic needs a small one.
    Advance(900);
    d.OnTick();
    EXPECT_EQ(d.m_receiveBuffer.GetCapacity(), upload.size());
    Advance(100);
    d.OnTick();
    EXPECT_LE(d.m_receiveBuffer.GetCapacity(), 2 * REMOTE_RECEIVE_CHUNK);
}

TEST_F(StreamTest, FalseMagicWithAHugeAnnouncedLengthGivesItsMemoryBackAndTheStreamGoesOn) {
    const DWORD big = 1u << 20;
    struct Case {
        const char* name;
        Bytes stream;
        DWORD reserved; // the largest block while it was awaited
    } cases[] = {
        // Past the cap: never reserved, the search goes on one byte later.
        {"length past the cap", Join({DeskPacket("ImgU", Bytes(), 1, REMOTE_MAX_PACKET_LENGTH + 1), Ping(1)}),
         2 * REMOTE_RECEIVE_CHUNK},
        // Within the cap: reserved, then framed by its length and dropped whole, as garbage.
        {"another version", Join({DeskPacket("ImgU", Bytes(big - 16, 'K'), 2), Ping(1)}), big},
        {"unknown tag", Join({DeskPacket("Zzzz", Bytes(big - 16, 0)), Ping(1)}), big},
    };
    for (const Case& c : cases) {
        CPlacementDisplay d;
        d.Connect(&desk, "", FALSE);
        d.m_state = REMOTE_STATE_CONNECTED;
        d.Feed(c.stream);
        EXPECT_EQ(d.m_expectedPingSequence, 2u) << c.name;
        EXPECT_TRUE(d.uploads.empty()) << c.name;
        EXPECT_EQ(d.LargestCapacity(), c.reserved) << c.name;
        EXPECT_EQ(d.m_receiveBuffer.GetRemaining(), 0u) << c.name;
        Advance(1000);
        d.OnTick();
        EXPECT_LE(d.m_receiveBuffer.GetCapacity(), 2 * REMOTE_RECEIVE_CHUNK) << c.name;
    }
}

// Makes the packets' allocator refuse blocks while it lives: every block, or those larger than the usual receive
// block. Refusals are counted and bounded, so that a path that retried without end would get its memory and
// show as a wrong result instead of a hang.
class RefusedMemory {
public:
    enum Refuse { EVERY_BLOCK, LARGE_BLOCKS };
    explicit RefusedMemory(Refuse what) {
        s_largeOnly = what == LARGE_BLOCKS;
        s_refusals = 0;
        SetPacketAllocationRefusalForTest(&Refuses);
    }
    ~RefusedMemory() { SetPacketAllocationRefusalForTest(nullptr); }
    RefusedMemory(const RefusedMemory&) = delete;
    RefusedMemory& operator=(const RefusedMemory&) = delete;
    static int Refusals() { return s_refusals; }

private:
    static bool Refuses(size_t bytes) {
        if ((s_largeOnly && bytes <= 2 * REMOTE_RECEIVE_CHUNK) || s_refusals >= 100) {
            return false;
        }
        ++s_refusals;
        return true;
    }
    static bool s_largeOnly;
    static int s_refusals;
};
bool RefusedMemory::s_largeOnly = false;
int RefusedMemory::s_refusals = 0;

TEST_F(DisplayTest, ReadWithoutMemoryClosesTheLinkAtOnce) {
    // The read notification comes once per read that was made: a notification left unread would leave the link
    // silent until the silence limit.
    display.Connect(&desk, "pw", FALSE);
    display.OnConnect(0);
    display.ClearSent();
    {
        const RefusedMemory refused(RefusedMemory::EVERY_BLOCK);
        display.Feed(DeskPacket("DIRs", Payload().U16(7).U32(0).Str("desk")));
        EXPECT_GT(RefusedMemory::Refusals(), 0);
    }
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_DISCONNECTED);
    EXPECT_EQ(display.m_disconnectReason, "Out of memory");
    EXPECT_TRUE(Logged("No memory to receive from the desk."));
    EXPECT_EQ(display.SentTags(), Lines{"DCon"});
    EXPECT_FALSE(display.hasSocket);
    EXPECT_EQ(display.tickTimer, 0u);
    // Nothing is left half-done: the next link runs.
    display.incoming.clear();
    ConnectFully();
}

TEST_F(StreamTest, AwaitedPacketWithoutMemoryIsTakenForAFalseMagic) {
    // A megabyte is announced and more than a read of it comes, so its reserve is asked for and refused: the
    // search goes on from the byte after its magic, where a packet inside its bytes is found.
    ClearLog();
    {
        const RefusedMemory refused(RefusedMemory::LARGE_BLOCKS);
        display.Feed(
            Join({DeskPacket("ImgU", Bytes(), 1, 1u << 20), Ping(1), Bytes(2 * REMOTE_RECEIVE_CHUNK, 'K'), Ping(2)}));
        EXPECT_GT(RefusedMemory::Refusals(), 0);
    }
    EXPECT_EQ(PingsSeen(), (std::vector<DWORD>{1, 2}));
    EXPECT_TRUE(display.uploads.empty());
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTED);
    EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 0u);
    EXPECT_LE(display.m_receiveBuffer.GetCapacity(), 2 * REMOTE_RECEIVE_CHUNK);
    // With memory, the same announcement is awaited whole.
    display.Feed(Join({DeskPacket("ImgU", Bytes(), 1, 1u << 20), Ping(3), Bytes(2 * REMOTE_RECEIVE_CHUNK, 'K')}));
    EXPECT_EQ(display.m_receiveBuffer.GetCapacity(), 1u << 20);
    EXPECT_EQ(PingsSeen(), (std::vector<DWORD>{1, 2}));
}

TEST_F(StreamTest, OneNotificationReadsABoundedAmountAndLeavesTheRestForTheNext) {
    display.m_log = nullptr;
    const Bytes block(64 * 1024 - 25 - 16, 0x00);
    Bytes stream;
    for (int i = 0; i < 80; ++i) {
        const Bytes packet = Gfx(0, block);
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    display.Feed(stream);
    EXPECT_EQ(display.gfxBlocks.size(), (size_t)(REMOTE_RECEIVE_BUDGET / (64 * 1024)));
    EXPECT_FALSE(display.incoming.empty());
    display.OnReceive(0);
    EXPECT_EQ(display.gfxBlocks.size(), 80u);
    EXPECT_TRUE(display.incoming.empty());
}

TEST_F(StreamTest, ShortTailIsKeptForTheNextRead) {
    const Bytes ping = Ping(7);
    for (size_t tail = 1; tail <= 3; ++tail) {
        ClearLog();
        display.Feed(Join({Ping(6), Bytes(ping.begin(), ping.begin() + (long)tail)}));
        EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), tail);
        display.Feed(Bytes(ping.begin() + (long)tail, ping.end()));
        EXPECT_EQ(PingsSeen(), (std::vector<DWORD>{6, 7})) << tail;
        EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 0u);
    }
}

TEST_F(StreamTest, WrongVersionStillCountsAsDataFromTheDesk) {
    Advance(19000);
    display.Feed(DeskPacket("Zzzz", Bytes(), 2));
    Advance(19000);
    display.OnTick();
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTED);
}

TEST_F(StreamTest, MessagesAreAcceptedOnlyInTheirStates) {
    CRecordingWatchSink watch;
    display.m_watchInterface = &watch;
    const Bytes everything = Join({
        DeskPacket("DIRs", Payload().U16(1)),
        DeskPacket("CRsp", Payload().U32(0).U32(2)),
        Ping(0),
        Gfx(0, Bytes{2, 0}),
        DeskPacket("ImgC", Payload().U32(0).U32(1).U32(1).U32(8).U32(8).U32(0)),
        DeskPacket("ImgR", Payload().U32(0).U32(1)),
        DeskPacket("Wchn", Payload().U32(0)),
    });
    struct Case {
        DWORD state;
        size_t gfx, uploads, watchCalls;
        DWORD stateAfter;
    } cases[] = {
        {REMOTE_STATE_INITIALISING, 0, 0, 0, REMOTE_STATE_INITIALISING},
        {REMOTE_STATE_DISCONNECTED, 0, 0, 0, REMOTE_STATE_DISCONNECTED},
        {REMOTE_STATE_CONNECTING_SOCKET, 0, 0, 0, REMOTE_STATE_CONNECTING_SOCKET},
        // DIRs moves state 3 to 4, where the CRsp behind it is taken: code 2.
        {REMOTE_STATE_GET_DESK_INFO, 0, 0, 0, REMOTE_STATE_CONNECT_FAILED},
        {REMOTE_STATE_CONNECTING_DISPLAY, 0, 0, 0, REMOTE_STATE_CONNECT_FAILED},
        {REMOTE_STATE_CONNECTED, 1, 1, 1, REMOTE_STATE_CONNECTED},
        {REMOTE_STATE_CONNECT_FAILED, 0, 0, 0, REMOTE_STATE_CONNECT_FAILED},
        {REMOTE_STATE_PASSWORD_INVALID, 0, 0, 0, REMOTE_STATE_PASSWORD_INVALID},
    };
    for (const Case& c : cases) {
        display.m_state = c.state;
        display.gfxBlocks.clear();
        display.uploads.clear();
        display.removedImages.clear();
        watch.calls.clear();
        display.Feed(everything);
        EXPECT_EQ(display.m_state, c.stateAfter) << "state " << c.state;
        EXPECT_EQ(display.gfxBlocks.size(), c.gfx) << "state " << c.state;
        EXPECT_EQ(display.uploads.size(), c.uploads) << "state " << c.state;
        EXPECT_EQ(display.removedImages.size(), c.uploads) << "state " << c.state;
        EXPECT_EQ(watch.calls.size(), c.watchCalls) << "state " << c.state;
    }
}

TEST_F(StreamTest, GraphicsBlocksRunAndNonZeroTokensAreAcknowledged) {
    const Bytes commands{2, 0, 3, 0, 255};
    display.m_redrawPending = TRUE;
    display.Feed(Gfx(0, commands));
    ASSERT_EQ(display.gfxBlocks.size(), 1u);
    EXPECT_EQ(display.gfxBlocks[0], commands);
    EXPECT_FALSE(display.m_redrawPending);
    EXPECT_TRUE(display.sent.empty());

    display.Feed(Gfx(7, commands));
    ASSERT_EQ(display.SentTags(), Lines{"DGCp"});
    const SentPacket ack = display.Sent()[0];
    EXPECT_EQ(ack.length, 21u);
    EXPECT_EQ(ack.U32(0), 0u);
    EXPECT_EQ(ack.U8(4), 7);
    EXPECT_EQ(display.gfxBlocks.size(), 2u);
    EXPECT_TRUE(Logged("NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE"));

    // Trailing bytes after the block are ignored.
    display.Feed(DeskPacket("DGfx", Payload().U32(0).U8(0).U32(1).U8(255).Fill(9, 0)));
    ASSERT_EQ(display.gfxBlocks.size(), 3u);
    EXPECT_EQ(display.gfxBlocks[2], Bytes{255});
}

TEST_F(StreamTest, BadGraphicsPacketsAreDroppedWithoutAcknowledgement) {
    struct Case {
        const char* name;
        Bytes packet;
    } cases[] = {
        {"length one past the packet", DeskPacket("DGfx", Payload().U32(0).U8(7).U32(4).Raw({1, 2, 3}))},
        {"length near 4 GB", DeskPacket("DGfx", Payload().U32(0).U8(7).U32(0xFFFFFFFF).Raw({1, 2, 3}))},
        {"another display", Gfx(7, Bytes{255}, 1)},
        {"no length", DeskPacket("DGfx", Payload().U32(0).U8(7).U16(0))},
    };
    for (const Case& c : cases) {
        display.m_redrawPending = TRUE;
        display.Feed(c.packet);
        EXPECT_TRUE(display.gfxBlocks.empty()) << c.name;
        EXPECT_TRUE(display.m_redrawPending) << c.name;
        EXPECT_TRUE(display.sent.empty()) << c.name;
    }
}

TEST_F(StreamTest, UploadsReachTheirSinksWithTheirBytes) {
    display.Feed(Join({
        DeskPacket("ImgC", Payload().U32(9).U32(11).U32(1).U32(64).U32(32).U32(5)),
        DeskPacket("ImgU", Payload().U32(9).U32(12).U32(4).U32(1).U32(1).U32(1).Raw({1, 2, 3, 255}).U8(0xEE)),
        DeskPacket("BmpU", Payload().U32(9).U32(13).U32(2).U32(1).Raw({'B', 'M'})),
        DeskPacket("FntU", Payload().U32(9).U32(14).U32(3).U32(0).Raw({7, 8, 9})),
        DeskPacket("ImgR", Payload().U32(9).U32(11)),
    }));
    ASSERT_EQ(display.uploads.size(), 4u);
    EXPECT_EQ(display.uploads[0].kind, "ImgC");
    EXPECT_EQ(display.uploads[0].id, 11u);
    EXPECT_EQ(display.uploads[0].a, 1u);
    EXPECT_EQ(display.uploads[0].b, 64u);
    EXPECT_EQ(display.uploads[1].kind, "ImgU");
    EXPECT_EQ(display.uploads[1].id, 12u);
    EXPECT_TRUE(display.uploads[1].flag);
    EXPECT_EQ(display.uploads[1].data, (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(display.uploads[2].kind, "BmpU");
    EXPECT_TRUE(display.uploads[2].flag);
    EXPECT_EQ(display.uploads[2].data, (Bytes{'B', 'M'}));
    EXPECT_EQ(display.uploads[3].kind, "FntU");
    EXPECT_EQ(display.uploads[3].data, (Bytes{7, 8, 9}));
    EXPECT_EQ(display.removedImages, std::vector<DWORD>{11});
    EXPECT_TRUE(Logged("Create Image 11, type 1, width 64, height 32, flags 5."));
    EXPECT_TRUE(Logged("Upload Image 12, 4 bytes, width 1, height 1, flags 1."));
    EXPECT_TRUE(Logged("Upload Image BMP 13, 2 bytes, flags 1."));
    EXPECT_TRUE(Logged("Upload Font 14, 3 bytes, flags 0."));
}

TEST_F(StreamTest, UploadsLongerThanTheirPacketAreDroppedAfterTheirLogLine) {
    display.Feed(Join({
        DeskPacket("ImgU", Payload().U32(0).U32(1).U32(5).U32(1).U32(1).U32(0).Raw({1, 2, 3, 4})),
        DeskPacket("BmpU", Payload().U32(0).U32(2).U32(0xFFFFFFFF).U32(0).Raw({'B', 'M'})),
        DeskPacket("FntU", Payload().U32(0).U32(3).U32(1)), // fixed fields cut short
        DeskPacket("ImgR", Payload().U32(0)),
    }));
    EXPECT_TRUE(display.uploads.empty());
    EXPECT_TRUE(display.removedImages.empty());
    EXPECT_TRUE(Logged("Upload Image 1, 5 bytes, width 1, height 1, flags 0."));
    EXPECT_TRUE(Logged("Upload Image BMP 2, -1 bytes, flags 0."));
    EXPECT_FALSE(Logged("Upload Font 3, 1 bytes, flags 0."));
}

TEST_F(StreamTest, WatchMessagesReachTheAttachedSinkWithTheirPayload) {
    const char* tags[] = {"Wchn", "Wgrp", "WHLC", "WHLG", "WRDC", "WRDG"};
    for (const char* tag : tags) {
        display.Feed(DeskPacket(tag, Payload().U32(1).U32(2)));
    }
    CRecordingWatchSink watch;
    display.m_watchInterface = &watch;
    for (const char* tag : tags) {
        display.Feed(DeskPacket(tag, Payload().U32(1).U32(2).U8(3)));
    }
    display.Feed(DeskPacket("Wchn"));
    ASSERT_EQ(watch.calls.size(), 7u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(watch.calls[i].first, tags[i]);
        EXPECT_EQ(watch.calls[i].second, 9u);
    }
    EXPECT_EQ(watch.calls[6].second, 0u);
}

TEST_F(StreamTest, PartialPacketOfAClosedLinkDoesNotSwallowTheNextLink) {
    const Bytes upload = DeskPacket("FntU", Payload().U32(0).U32(1).U32(100).U32(0).Fill(100, 0));
    for (bool disconnectFirst : {true, false}) {
        ConnectFully();
        display.gfxBlocks.clear();
        display.Feed(Bytes(upload.begin(), upload.begin() + 40));
        if (disconnectFirst) {
            display.Disconnect(FALSE, "User Disconnected");
            EXPECT_EQ(display.m_receiveBuffer.GetRemaining(), 0u);
        }
        ConnectFully();
        display.Feed(Gfx(0, Bytes{255}));
        EXPECT_EQ(display.gfxBlocks.size(), 1u) << disconnectFirst;
        EXPECT_TRUE(display.uploads.empty()) << disconnectFirst;
    }
}

// A display whose handlers run code of the test while a packet is being dispatched, as a nested message loop or
// an owner's override could.
class CReenteringDisplay : public CRecordingDisplayCore {
public:
    std::function<void()> duringGfx, duringFonts;

protected:
    void ExecuteGfxCommands(DWORD length, const BYTE* commands) override {
        CRecordingDisplayCore::ExecuteGfxCommands(length, commands);
        RunOnce(duringGfx);
    }
    void CreateBuiltinFonts() override {
        CRecordingDisplayCore::CreateBuiltinFonts();
        RunOnce(duringFonts);
    }

private:
    static void RunOnce(std::function<void()>& hook) {
        if (hook) {
            const std::function<void()> run = hook;
            hook = nullptr;
            run();
        }
    }
};

TEST_F(DisplayTest, LinkReopenedDuringADispatchDropsTheOldLinksRemainingBytes) {
    CReenteringDisplay d;
    d.Connect(&desk, "", FALSE);
    d.OnConnect(0);
    d.Feed(DeskPacket("DIRs"));
    d.duringFonts = [&] { d.Connect(&desk, "", FALSE); };
    d.Feed(Join({DeskPacket("CRsp", Payload().U32(0).U32(1)), Gfx(1, Bytes{255}), Ping(0)}));
    EXPECT_EQ(d.m_state, (DWORD)REMOTE_STATE_CONNECTING_SOCKET);
    EXPECT_TRUE(d.gfxBlocks.empty());
    EXPECT_EQ(d.m_receiveBuffer.GetRemaining(), 0u);
    // The new link runs from its own first byte.
    d.OnConnect(0);
    d.Feed(DeskPacket("DIRs"));
    EXPECT_EQ(d.m_state, (DWORD)REMOTE_STATE_CONNECTING_DISPLAY);
}

TEST_F(StreamTest, ReadNotificationDuringADispatchIsHandledAfterThePass) {
    CReenteringDisplay d;
    d.Connect(&desk, "", FALSE);
    d.OnConnect(0);
    d.Feed(Join({DeskPacket("DIRs"), DeskPacket("CRsp", Payload().U32(0).U32(1))}));
    ASSERT_EQ(d.m_state, (DWORD)REMOTE_STATE_CONNECTED);
    d.duringGfx = [&] {
        d.incoming = Join({Gfx(0, Bytes{2}), Gfx(0, Bytes{3})});
        d.OnReceive(0);
    };
    d.Feed(Join({Gfx(0, Bytes{1}), Gfx(0, Bytes{4})}));
    ASSERT_EQ(d.gfxBlocks.size(), 4u);
    EXPECT_EQ(d.gfxBlocks[0], Bytes{1});
    EXPECT_EQ(d.gfxBlocks[1], Bytes{4}); // the bytes already read go first
    EXPECT_EQ(d.gfxBlocks[2], Bytes{2});
    EXPECT_EQ(d.gfxBlocks[3], Bytes{3});
    EXPECT_EQ(d.m_receiveBuffer.GetRemaining(), 0u);
}
} // namespace
