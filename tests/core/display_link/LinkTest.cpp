// The connection state machine, the handshake and the display tick, driven with a fake clock and socket.
#include "DisplayFixture.h"

// Defined here and declared extern in DisplayFixture.h; each DisplayTest SetUp resets it to
// 5000000.
DWORD g_fakeTick = 0;
DWORD FakeTick() {
    return g_fakeTick;
}

namespace {
typedef std::vector<std::string> Lines;

TEST_F(DisplayTest, ConnectBeforeTheFirstPaintOnlyInvalidatesAndStartsTheLink) {
    // There is no surface yet, so no state text is shown. Connect still makes the socket, starts
    // the tick timer, sets quality to 1 and invalidates the display.
    display.Connect(&desk, "pw", FALSE);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTING_SOCKET);
    EXPECT_EQ(display.m_desk, &desk);
    EXPECT_EQ(display.connectAddress, "10.0.0.5");
    EXPECT_EQ(display.connectPort, 8811u);
    EXPECT_TRUE(display.hasSocket);
    EXPECT_NE(display.m_tickTimer, 0u);
    EXPECT_EQ(display.qualities, std::vector<int>{1});
    EXPECT_GE(display.invalidations, 1);
    EXPECT_TRUE(display.stateTexts.empty());
    // The disconnect of any earlier link is logged first, then the socket connect, then the
    // quality line "Connection Status change to 1".
    EXPECT_EQ(LogLines(), (Lines{"Disconnect", "Connecting to 10.0.0.5, 8811", "Connect...", "Connecting.",
                                 "Connection Status change to 1"}));
}

TEST_F(DisplayTest, HandshakeSendsInformationRequestThenConnectionRequestThenConnectedNotice) {
    display.surface = true;
    display.m_displayWidth = 1024;
    display.m_displayHeight = 768;
    display.Connect(&desk, "secret", FALSE);
    // OnConnect(0) reports that the socket connected. The link moves to GET_DESK_INFO and sends a
    // DIRq of 16 bytes, the size of a bare packet header.
    display.OnConnect(0);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_GET_DESK_INFO);
    ASSERT_EQ(display.SentTags(), (Lines{"DIRq"}));
    EXPECT_EQ(display.Sent()[0].length, 16u);

    // The DIRs payload is a 16-bit word, 32-bit flags and a NUL-ended text. Receiving it sends
    // Conn straight away.
    display.Feed(DeskPacket("DIRs", Payload().U16(0x1234).U32(0).Str("Tavlo 7")));
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTING_DISPLAY);
    EXPECT_EQ(display.m_deskWord, 0x1234);
    EXPECT_EQ(display.m_deskText, "Tavlo 7");
    ASSERT_EQ(display.SentTags(), (Lines{"DIRq", "Conn"}));
    const SentPacket conn = display.Sent()[1];
    // 16 header bytes, then 17 payload bytes (four 32-bit fields and the password's NUL), then the
    // password. "secret" gives 33 + 6 = 39.
    EXPECT_EQ(conn.length, 33u + 6);
    EXPECT_EQ(conn.U32(0), 0u);
    EXPECT_EQ(conn.U32(4), 1024u);
    EXPECT_EQ(conn.U32(8), 768u);
    // The mode is 23 for a normal connect and 15 when small is TRUE.
    EXPECT_EQ(conn.U32(12), 23u);
    EXPECT_EQ(conn.Text(16), "secret");
    // The password is cleared as soon as Conn has carried it.
    EXPECT_TRUE(display.m_password.IsEmpty());

    // The CRsp payload is a display id of 0, code 1 for connected, and a word that replaces
    // m_deskWord.
    display.Feed(DeskPacket("CRsp", Payload().U32(0).U32(1).U16(0x55)));
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTED);
    EXPECT_EQ(display.builtinFonts, 1);
    EXPECT_EQ(display.m_deskWord, 0x55);
    // With a surface present, reaching the connected state sends a WSAC of 16 bytes.
    EXPECT_EQ(display.SentTags(), (Lines{"DIRq", "Conn", "WSAC"}));
    EXPECT_EQ(display.Sent()[2].length, 16u);
    EXPECT_TRUE(Logged("Status changed to Get Desk Info - ()"));
    EXPECT_TRUE(Logged("Status changed to Connecting Display - ()"));
    EXPECT_TRUE(Logged("NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTEDOK"));
    EXPECT_TRUE(Logged("Status changed to Connected - ()"));
    // The password must not appear in any log line.
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(DisplayTest, ConnectionRequestCarriesModeAndPassword) {
    struct Case {
        const char* password;
        BOOL small;
        DWORD mode;
        const char* sent;
    } cases[] = {{"pw", FALSE, 23, "pw"}, {"pw", TRUE, 15, "pw"}, {nullptr, FALSE, 23, ""}, {"", TRUE, 15, ""}};
    for (const Case& c : cases) {
        display.ClearSent();
        display.Connect(&desk, c.password, c.small);
        display.OnConnect(0);
        // A DIRs with no payload still makes the link send Conn.
        display.Feed(DeskPacket("DIRs"));
        const std::vector<SentPacket> sent = display.Sent();
        ASSERT_FALSE(sent.empty());
        const SentPacket& conn = sent.back();
        ASSERT_EQ(conn.tag, "Conn") << c.mode;
        EXPECT_EQ(conn.U32(12), c.mode);
        EXPECT_EQ(conn.Text(16), c.sent);
        // Null and empty passwords both send an empty text, so length is 33 bytes plus the
        // password's length.
        EXPECT_EQ(conn.length, 33u + strlen(c.sent));
    }
}

TEST_F(DisplayTest, VariableSizeDeskSwitchesTheDisplayBeforeTheConnectionRequest) {
    display.m_displayWidth = 1024;
    display.m_displayHeight = 768;
    display.variableWidth = 1100;
    display.variableHeight = 720;
    display.Connect(&desk, "", FALSE);
    display.OnConnect(0);
    // Bit 0 of the flags (set in 0x81) asks for a variable-size display. The display switches size
    // first, so Conn carries 1100 x 720 rather than 1024 x 768.
    display.Feed(DeskPacket("DIRs", Payload().U16(1).U32(0x81).Str("")));
    EXPECT_EQ(display.variableSizeCalls, 1);
    const SentPacket conn = display.Sent().back();
    EXPECT_EQ(conn.U32(4), 1100u);
    EXPECT_EQ(conn.U32(8), 720u);
}

TEST_F(DisplayTest, DeskInformationWithMissingFieldsStillSendsTheConnectionRequest) {
    struct Case {
        Bytes payload;
        WORD word;
        DWORD flags;
        const char* text;
    } cases[] = {
        {Bytes(), 0, 0, ""},
        {Payload().U8(9), 0, 0, ""},                         // word cut short
        {Payload().U16(9).U16(1), 9, 0, ""},                 // flags cut short
        {Payload().U16(9).U32(1).Raw({'a', 'b'}), 9, 1, ""}, // text without its NUL
        {Payload().U16(9).U32(2).Str("ok").U8(0xFF), 9, 2, "ok"},
    };
    for (const Case& c : cases) {
        // Each Connect closes the previous link, so every case starts again in GET_DESK_INFO.
        display.Connect(&desk, "", FALSE);
        display.OnConnect(0);
        display.deskWords.clear();
        display.variableSizeCalls = 0;
        display.Feed(DeskPacket("DIRs", c.payload));
        EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTING_DISPLAY);
        // A field that is cut short reads as 0 or empty, and a text without its NUL gives "". A
        // byte after the NUL is ignored. One variable-size call happens only when flags bit 0 was
        // read, as in the case with flags 1.
        EXPECT_EQ(display.deskWords, std::vector<WORD>{c.word});
        EXPECT_EQ(display.m_deskFlags, c.flags);
        EXPECT_EQ(display.m_deskText, c.text);
        EXPECT_EQ(display.variableSizeCalls, (int)(c.flags & 1));
    }
}

TEST_F(DisplayTest, ConnectionRequestGoesOutWithoutDeskInformationAfterThreeSeconds) {
    display.Connect(&desk, "", FALSE);
    display.OnConnect(0);
    // Exactly 3000 ms without DIRs keeps the state; the tick at 3100 ms sends Conn without desk
    // information.
    TickFor(3000);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_GET_DESK_INFO);
    TickFor(100);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTING_DISPLAY);
    EXPECT_EQ(display.SentTags(), (Lines{"DIRq", "Conn"}));
}

TEST_F(DisplayTest, ConnectResponseCodes) {
    struct Case {
        Bytes payload;
        DWORD state;
        std::vector<WORD> words;
        const char* line;
    } cases[] = {
        {Payload().U32(0).U32(1).U16(3),
         REMOTE_STATE_CONNECTED,
         {3},
         "NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTEDOK"},
        {Payload().U32(0).U32(2).U16(3),
         REMOTE_STATE_CONNECT_FAILED,
         {3},
         "NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTFAILED"},
        {Payload().U32(0).U32(3),
         REMOTE_STATE_PASSWORD_INVALID,
         {0},
         "NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_PASSWORDINVALID"},
        {Payload().U32(0).U32(4).U16(3), REMOTE_STATE_CONNECTING_DISPLAY, {3}, nullptr},
        {Payload().U32(1).U32(1).U16(3), REMOTE_STATE_CONNECTING_DISPLAY, {}, nullptr}, // another display id
        {Payload().U32(0).U16(1), REMOTE_STATE_CONNECTING_DISPLAY, {}, nullptr},        // code cut short
    };
    // Code 1 connects, 2 fails and 3 means password invalid; code 4, another display id, or a code
    // cut short leave the state at CONNECTING_DISPLAY. No word is reported for another display id
    // or a missing code. When the code is read but the word is missing, the word reads as 0.
    for (const Case& c : cases) {
        display.surface = true;
        display.Connect(&desk, "", FALSE);
        display.OnConnect(0);
        display.Feed(DeskPacket("DIRs"));
        display.deskWords.clear();
        ClearLog();
        display.Feed(DeskPacket("CRsp", c.payload));
        EXPECT_EQ(display.m_state, c.state);
        EXPECT_EQ(display.deskWords, c.words);
        if (c.line) {
            EXPECT_TRUE(Logged(c.line));
        }
    }
}

TEST_F(DisplayTest, ConnectWhileLinkedClosesTheOldLinkWithItsNotice) {
    display.surface = true;
    ConnectFully();
    ClearLog();
    // Connecting while linked sends a DCon of 20 bytes on the old link and logs the reason
    // "Pre-connect". It then deletes the old socket and makes a second one.
    display.Connect(&desk, "", FALSE);
    ASSERT_EQ(display.SentTags(), (Lines{"DCon"}));
    EXPECT_EQ(display.Sent()[0].length, 20u);
    const Lines lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Disconnect");
    EXPECT_EQ(lines[1], "Status changed to Disconnected - (Pre-connect)");
    EXPECT_EQ(lines[2], "Status changed to Connecting Socket - ()");
    EXPECT_EQ(display.socketsMade, 2);
    EXPECT_EQ(display.socketsDeleted, 1);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTING_SOCKET);
}

TEST_F(DisplayTest, UserDisconnectSendsNoticeClosesAndShowsTheReason) {
    display.surface = true;
    ConnectFully();
    // The capture is set so the test can check that disconnecting releases it exactly once.
    display.m_captured = TRUE;
    display.Disconnect(FALSE, "User Disconnected");
    EXPECT_EQ(display.SentTags(), (Lines{"DCon"}));
    EXPECT_FALSE(display.hasSocket);
    EXPECT_EQ(display.m_desk, nullptr);
    EXPECT_EQ(display.m_tickTimer, 0u);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_DISCONNECTED);
    EXPECT_EQ(display.stateTexts.back(), "Disconnected. (User Disconnected)");
    EXPECT_EQ(display.captureReleases, 1);
    EXPECT_FALSE(display.m_captured);
    // Disconnecting also empties the send queue.
    EXPECT_EQ(display.m_sendQueue.GetUsed(), 0u);
    // Without a link only the log line and the upload reset remain.
    const int deletes = display.uploadDeletes;
    display.ClearSent();
    // A second Disconnect without a link sends nothing and keeps the first reason, but it still
    // resets the upload again.
    display.Disconnect(FALSE, "again");
    EXPECT_TRUE(display.sent.empty());
    EXPECT_EQ(display.uploadDeletes, deletes + 1);
    EXPECT_EQ(display.m_disconnectReason, "User Disconnected");
}

TEST_F(DisplayTest, ImmediateConnectFailureKeepsTheDeskAndForgetsThePassword) {
    display.surface = true;
    // Makes the fake socket's connect fail at once. The state becomes DISCONNECTED but the desk is
    // kept, while the password is cleared.
    display.connectResult = REMOTE_CONNECT_FAILED;
    display.Connect(&desk, "pw", FALSE);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_DISCONNECTED);
    EXPECT_EQ(display.m_disconnectReason, "Connect Failed.");
    EXPECT_FALSE(display.hasSocket);
    EXPECT_EQ(display.m_desk, &desk);
    EXPECT_TRUE(display.m_password.IsEmpty());
    EXPECT_TRUE(Logged("Status changed to Disconnected - (Connect Failed.)"));
    TickFor(120000); // state 1 has no silence limit
    EXPECT_EQ(display.m_desk, &desk);
}

TEST_F(DisplayTest, ImmediateConnectSuccessGoesOnAsTheConnectNotificationWould) {
    // Makes the connect finish at once. The link goes on exactly as it would after OnConnect(0):
    // "Connect ok." is logged and DIRq goes out.
    display.connectResult = REMOTE_CONNECT_DONE;
    display.Connect(&desk, "pw", FALSE);
    EXPECT_TRUE(Logged("Connect ok."));
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_GET_DESK_INFO);
    EXPECT_EQ(display.SentTags(), (Lines{"DIRq"}));
    // The socket's own notification may still follow: it changes nothing.
    display.OnConnect(0);
    EXPECT_EQ(display.SentTags(), (Lines{"DIRq"}));
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_GET_DESK_INFO);
}

TEST_F(DisplayTest, SocketThatCannotBeMadeIsDroppedBySilenceAfterSixtySeconds) {
    // If the socket cannot be made, "Connect..." is never logged. After 30 s of silence the
    // quality is 3, and at 60 s state CONNECTING_SOCKET drops the link without sending DCon.
    display.createSucceeds = false;
    display.Connect(&desk, "", FALSE);
    EXPECT_EQ(LogLines().back(), "Connection Status change to 1");
    EXPECT_FALSE(Logged("Connect..."));
    TickFor(30000);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTING_SOCKET);
    EXPECT_EQ(display.m_connectionQuality, 3);
    TickFor(30000);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_DISCONNECTED);
    EXPECT_EQ(display.m_disconnectReason, "No ping for 60 seconds");
    EXPECT_TRUE(display.sent.empty()); // no DCon
}

TEST_F(DisplayTest, ConnectErrorNotificationLeavesTheLinkOpenWithoutLimit) {
    display.surface = true;
    display.Connect(&desk, "pw", FALSE);
    // A connect error from the socket disconnects with the error code in the reason. The desk
    // stays through 90 s of ticks.
    display.OnConnect(10061);
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_DISCONNECTED);
    EXPECT_EQ(display.m_disconnectReason, "OnConnect Error 10061");
    EXPECT_TRUE(display.m_password.IsEmpty());
    EXPECT_TRUE(Logged("CRemoteDisplay::OnConnect(10061)"));
    TickFor(90000);
    EXPECT_EQ(display.m_desk, &desk);
    // The socket never connected: it takes nothing, and the queue starts empty for the next link.
    display.sendRoom = 0;
    display.Disconnect(FALSE, "User Disconnected");
    EXPECT_TRUE(display.sent.empty());
    EXPECT_EQ(display.m_sendQueue.GetUsed(), 0u);
    EXPECT_EQ(display.m_disconnectReason, "User Disconnected");
}

TEST_F(DisplayTest, SilenceLimitsAtTheirBoundaries) {
    struct Case {
        DWORD state; // reached before the silence starts
        DWORD silence;
        bool dropped;
        const char* reason;
    } cases[] = {
        {REMOTE_STATE_CONNECTED, 19999, false, nullptr},
        {REMOTE_STATE_CONNECTED, 20000, true, "No ping for 20 seconds"},
        {REMOTE_STATE_CONNECTED, 20500, true, "No ping for 20 seconds"},
        {REMOTE_STATE_GET_DESK_INFO, 20000, true, "No ping for 20 seconds"},
        {REMOTE_STATE_CONNECTING_DISPLAY, 20000, true, "No ping for 20 seconds"},
        {REMOTE_STATE_CONNECTING_SOCKET, 59999, false, nullptr},
        {REMOTE_STATE_CONNECTING_SOCKET, 60000, true, "No ping for 60 seconds"},
        {REMOTE_STATE_CONNECT_FAILED, 200000, false, nullptr},
        {REMOTE_STATE_PASSWORD_INVALID, 200000, false, nullptr},
    };
    // Each case connects again and feeds only the messages needed to reach its state. Reaching a
    // limit exactly drops the link, and one millisecond less keeps it: 20000 ms for the states
    // from GET_DESK_INFO to CONNECTED, 60000 ms for CONNECTING_SOCKET, and none for CONNECT_FAILED
    // or PASSWORD_INVALID.
    for (const Case& c : cases) {
        display.Connect(&desk, "", FALSE);
        if (c.state >= REMOTE_STATE_GET_DESK_INFO) {
            display.OnConnect(0);
        }
        if (c.state >= REMOTE_STATE_CONNECTING_DISPLAY) {
            display.Feed(DeskPacket("DIRs"));
        }
        if (c.state >= REMOTE_STATE_CONNECTED) {
            // Code 1 for CONNECTED, 2 for CONNECT_FAILED, and 3 otherwise, which here is
            // PASSWORD_INVALID.
            const DWORD code = c.state == REMOTE_STATE_CONNECTED ? 1 : c.state == REMOTE_STATE_CONNECT_FAILED ? 2 : 3;
            display.Feed(DeskPacket("CRsp", Payload().U32(0).U32(code)));
        }
        ASSERT_EQ(display.m_state, c.state);
        display.ClearSent();
        // A late tick: one tick measures the whole silence.
        Advance(c.silence);
        if (c.state == REMOTE_STATE_GET_DESK_INFO) {
            display.m_infoRequestTime = GetTime64(); // keeps the DIRs time-out from leaving state 3 first
        }
        display.OnTick();
        EXPECT_EQ(display.m_desk == nullptr, c.dropped) << c.state << " " << c.silence;
        if (c.dropped) {
            EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_DISCONNECTED);
            EXPECT_EQ(display.m_disconnectReason, c.reason);
            for (const std::string& tag : display.SentTags()) {
                EXPECT_NE(tag, "DCon") << "no notice after silence";
            }
        } else if (c.state <= REMOTE_STATE_CONNECTED) {
            EXPECT_EQ(display.m_connectionQuality, 3);
        } else {
            EXPECT_EQ(display.m_connectionQuality, 1);
            EXPECT_TRUE(display.sent.empty()) << "no ping in state " << c.state;
        }
    }
}

TEST_F(DisplayTest, QualityFallsWithSilenceAndRecoversOverItsHold) {
    ConnectFully();
    display.qualities.clear();
    Advance(3000);
    display.OnTick();
    Advance(2000);
    display.OnTick();
    // Silence gives quality 2 at 3000 ms and 3 at 5000 ms. After a DPng the quality comes back one
    // step at a time: 2 on the 4th tick (400 ms) and 1 on the 9th (900 ms).
    EXPECT_EQ(display.qualities, (std::vector<int>{2, 3}));
    display.Feed(DeskPacket("DPng", Payload().U32(0).U32(0)));
    for (int tick = 1; tick <= 9; ++tick) {
        display.qualities.clear();
        Advance(100);
        display.OnTick();
        const std::vector<int> expected = tick == 4   ? std::vector<int>{2}
                                          : tick == 9 ? std::vector<int>{1}
                                                      : std::vector<int>{};
        EXPECT_EQ(display.qualities, expected) << "tick " << tick;
    }
    EXPECT_TRUE(Logged("Connection Status change to 3"));
}

TEST_F(DisplayTest, QualityStepsAtTheirSilenceBoundaries) {
    struct Case {
        DWORD silence;
        int quality;
    } cases[] = {{2999, 1}, {3000, 2}, {4999, 2}, {5000, 3}};
    for (const Case& c : cases) {
        ConnectFully();
        Advance(c.silence);
        display.OnTick();
        EXPECT_EQ(display.m_connectionQuality, c.quality) << c.silence;
    }
}

TEST_F(DisplayTest, DisconnectBeforeTheConnectionRequestForgetsThePassword) {
    display.Connect(&desk, "pw", FALSE);
    display.OnConnect(0);
    // The password is held from OnConnect until Conn sends it; a disconnect before that clears it.
    EXPECT_STREQ(display.m_password.GetText(), "pw");
    display.Disconnect(FALSE, "User Disconnected");
    EXPECT_TRUE(display.m_password.IsEmpty());
}

TEST_F(DisplayTest, PingsGoOutEverySecondOfConnectedTicksNumberedFromZeroPerLink) {
    ConnectFully();
    TickFor(900);
    EXPECT_TRUE(display.sent.empty());
    TickFor(100);
    TickFor(2000);
    std::vector<SentPacket> pings = display.Sent();
    // No ping by 900 ms. Pings go out at 1000, 2000 and 3000 ms, each 24 bytes (16 header bytes
    // and 8 payload bytes), with the sequence 0, 1 and 2 at payload offset 4.
    ASSERT_EQ(pings.size(), 3u);
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(pings[i].tag, "DPng");
        EXPECT_EQ(pings[i].length, 24u);
        EXPECT_EQ(pings[i].U32(4), i);
    }
    // A late tick sends one ping, not two, and the countdown starts over.
    display.ClearSent();
    Advance(2500);
    display.OnTick();
    // 2500 ms in one late tick still sends just one ping.
    EXPECT_EQ(display.Sent().size(), 1u);

    ConnectFully();
    TickFor(1000);
    pings = display.Sent();
    ASSERT_EQ(pings.size(), 1u);
    // The new link numbers its pings from 0 again.
    EXPECT_EQ(pings[0].U32(4), 0u);
}

TEST_F(DisplayTest, DeskPingSequenceGapsMakeTheQualityLate) {
    struct Case {
        std::vector<DWORD> sequences;
        std::vector<int> qualities;
    } cases[] = {{{0, 1, 2}, {}}, {{0, 1, 3}, {2}}, {{0, 5, 6}, {2}}, {{7}, {2}}};
    for (const Case& c : cases) {
        ConnectFully();
        display.qualities.clear();
        for (DWORD sequence : c.sequences) {
            display.Feed(DeskPacket("DPng", Payload().U32(0).U32(sequence)));
        }
        EXPECT_EQ(display.qualities, c.qualities) << c.sequences.back();
        // The expected sequence becomes the last one received plus one. A sequence other than the
        // expected one sets quality 2 once, so a first ping of 7, when 0 was expected, counts as
        // late.
        EXPECT_EQ(display.m_expectedPingSequence, c.sequences.back() + 1);
    }
    // The quality comes back on the 5th tick; a ping of another display is logged and ignored.
    ConnectFully();
    // Sequence 4 arrives when 0 was expected, so the quality drops to 2; it returns to 1 only on
    // the 5th tick, at 500 ms.
    display.Feed(DeskPacket("DPng", Payload().U32(0).U32(4)));
    display.qualities.clear();
    TickFor(400);
    EXPECT_TRUE(display.qualities.empty());
    TickFor(100);
    EXPECT_EQ(display.qualities, std::vector<int>{1});
    // A ping from display 9 is logged and leaves the expected sequence at 5.
    display.Feed(DeskPacket("DPng", Payload().U32(9).U32(77)));
    EXPECT_TRUE(Logged("NETWORKREMOTE_DISPLAYPING_MESSAGETYPE 9, 77"));
    EXPECT_EQ(display.m_expectedPingSequence, 5u);
}

TEST_F(DisplayTest, ResizeSettlesOnlyInTheConnectedStateAndReportsVariableSize) {
    display.Connect(&desk, "", FALSE);
    display.OnConnect(0);
    display.Feed(DeskPacket("DIRs"));
    display.m_resizeSettle = REMOTE_RESIZE_SETTLE;
    // While the link is still in CONNECTING_DISPLAY, 1000 ms of ticks do not settle the resize, so
    // no layout runs.
    TickFor(1000);
    EXPECT_EQ(display.layouts, 0);
    display.Feed(DeskPacket("CRsp", Payload().U32(0).U32(1)));
    display.m_variableSize = TRUE;
    display.m_displayWidth = 1200;
    display.m_displayHeight = 740;
    display.ClearSent();
    TickFor(400);
    EXPECT_EQ(display.layouts, 0);
    TickFor(100);
    // Once connected, the layout runs on the 5th tick. A variable-size display also sends a DRSz
    // of 28 bytes with width and height at payload offsets 4 and 8.
    EXPECT_EQ(display.layouts, 1);
    ASSERT_EQ(display.SentTags(), (Lines{"DRSz"}));
    const SentPacket resize = display.Sent()[0];
    EXPECT_EQ(resize.length, 28u);
    EXPECT_EQ(resize.U32(4), 1200u);
    EXPECT_EQ(resize.U32(8), 740u);
    // A fixed-size display lays out without telling the desk.
    display.m_variableSize = FALSE;
    display.m_resizeSettle = REMOTE_RESIZE_SETTLE;
    display.ClearSent();
    TickFor(500);
    EXPECT_EQ(display.layouts, 2);
    for (const std::string& tag : display.SentTags()) {
        EXPECT_NE(tag, "DRSz");
    }
}

TEST_F(DisplayTest, ReceivingOverlayRunsOneSecondAfterTheLastUploadBytes) {
    ConnectFully();
    const Bytes upload = DeskPacket("ImgU", Payload().U32(0).U32(1).U32(4).U32(1).U32(1).U32(1).U32(0xFFFFFFFF));
    // The overlay turns on with the first 20 bytes of the upload. It turns off 1000 ms after the
    // last bytes arrived: the rest came at 900 ms, so it is still on at 1800 ms and off at 1900
    // ms.
    display.Feed(Bytes(upload.begin(), upload.begin() + 20)); // a part of it
    EXPECT_EQ(display.overlays, std::vector<BOOL>{TRUE});
    TickFor(900);
    display.Feed(Bytes(upload.begin() + 20, upload.end()));
    TickFor(900);
    EXPECT_EQ(display.overlays, std::vector<BOOL>{TRUE});
    TickFor(100);
    EXPECT_EQ(display.overlays, (std::vector<BOOL>{TRUE, FALSE}));
    EXPECT_FALSE(display.m_receivingOverlay);
}

TEST_F(DisplayTest, ConnectedNoticeSkippedBeforeTheFirstPaintGoesOutWithIt) {
    // Without a surface, entering the connected state cannot send WSAC, so the notice is owed
    // until the first paint.
    ConnectFully(); // no surface: the state change could not send WSAC
    EXPECT_TRUE(display.sent.empty());
    display.surface = true;
    display.OnSurfaceReady();
    EXPECT_EQ(display.SentTags(), (Lines{"WSAC"}));
    // The owed notice goes out only once; a second OnSurfaceReady sends nothing.
    display.OnSurfaceReady();
    EXPECT_EQ(display.SentTags(), (Lines{"WSAC"}));

    // A notice that was sent, or whose state has passed, is not sent at the paint.
    display.surface = true;
    ConnectFully();
    display.OnSurfaceReady();
    EXPECT_TRUE(display.sent.empty());
    display.surface = false;
    ConnectFully();
    // After a disconnect, the owed notice is no longer sent when a surface appears.
    display.Disconnect(FALSE, "User Disconnected");
    display.ClearSent();
    display.surface = true;
    display.OnSurfaceReady();
    EXPECT_TRUE(display.sent.empty());
}

// A new surface in the connected state: the connected notice still owed goes first, then the redraw request
// unless one is pending, in which case the surface shows "Redrawing...".
TEST_F(DisplayTest, NewSurfaceSendsTheConnectedNoticeBeforeTheRedrawRequest) {
    const Bytes frame = DeskPacket("DGfx", Payload().U32(0).U8(0).U32(1).U8(255));
    struct Case {
        const char* name;
        bool surfaceAtConnect, frameBeforePaint;
        Lines sent;
        BOOL redrawing;
    } cases[] = {
        {"first paint after a frame", false, true, {"WSAC", "DDrw"}, FALSE},
        {"first paint before any frame", false, false, {"WSAC"}, TRUE},
        {"surface remade after a frame", true, true, {"DDrw"}, FALSE},
        {"surface remade, redraw pending", true, false, {}, TRUE},
    };
    for (const Case& c : cases) {
        display.surface = c.surfaceAtConnect;
        display.m_redrawPending = TRUE;
        ConnectFully();
        if (c.frameBeforePaint) {
            display.Feed(frame);
        }
        display.surface = true;
        EXPECT_EQ(display.OnSurfaceReady(), c.redrawing) << c.name;
        ASSERT_EQ(display.SentTags(), c.sent) << c.name;
        // A DDrw is sent only when a frame arrived before the paint. It is 20 bytes with display
        // id 0 in its payload. Without a frame, OnSurfaceReady returns TRUE instead.
        if (!c.sent.empty() && c.sent.back() == "DDrw") {
            EXPECT_EQ(display.Sent().back().length, 20u) << c.name;
            EXPECT_EQ(display.Sent().back().U32(0), 0u) << c.name;
        }
        EXPECT_TRUE(display.m_redrawPending) << c.name;
    }
}

TEST_F(DisplayTest, FlushSendsUntilTheSocketWouldBlockAndKeepsTheRestInOrder) {
    ConnectFully();
    display.sendRoom = 1000;
    Payload big;
    big.Fill(5000 - 16, 0xAB);
    const Bytes packet = DeskPacket("XXXX", big);
    // The fake socket takes 1000 bytes of the 5000-byte packet, and the other 4000 wait in the
    // queue. OnSend(0) sends them after the first part, so the bytes arrive in their original
    // order.
    display.SendData(packet.data(), (DWORD)packet.size());
    EXPECT_EQ(display.sent.size(), 1000u);
    EXPECT_EQ(display.m_sendQueue.GetUsed(), 4000u);
    display.sendRoom = SIZE_MAX;
    display.OnSend(0);
    EXPECT_EQ(display.sent, packet);
    EXPECT_EQ(display.m_sendQueue.GetUsed(), 0u);
}

TEST_F(DisplayTest, PacketThatDoesNotFitTheSendQueueIsDroppedWhole) {
    ConnectFully();
    display.sendRoom = 0;
    const Bytes first = DeskPacket("AAAA", Payload().Fill(10000, 1));
    const Bytes second = DeskPacket("BBBB", Payload().Fill(7000, 2));
    const Bytes third = DeskPacket("CCCC", Payload().Fill(100, 3));
    // With no room in the socket, the queue holds the first packet of 10016 bytes. It then drops
    // the second, 7016 bytes, as a whole, while the third, 116 bytes, still fits behind the first.
    display.SendData(first.data(), (DWORD)first.size());
    display.SendData(second.data(), (DWORD)second.size());
    display.SendData(third.data(), (DWORD)third.size());
    display.sendRoom = SIZE_MAX;
    display.OnSend(0);
    EXPECT_EQ(display.SentTags(), (Lines{"AAAA", "CCCC"}));
}

TEST_F(DisplayTest, StateTextsAndLogLinesOfEveryState) {
    display.surface = true;
    struct Case {
        DWORD state;
        const char* reason;
        const char* text;
        const char* line;
    } cases[] = {
        {1, "Why", "Disconnected. (Why)", "Status changed to Disconnected - (Why)"},
        {2, nullptr, "Connecting...", "Status changed to Connecting Socket - ()"},
        {3, nullptr, "Requesting Information...", "Status changed to Get Desk Info - ()"},
        {4, nullptr, "Connecting Display...", "Status changed to Connecting Display - ()"},
        {6, nullptr, "Display Connect Failed.", "Status changed to Connect Failed - ()"},
        {7, nullptr, "Password Incorrect.", "Status changed to Password Invalid - ()"},
    };
    for (const Case& c : cases) {
        ClearLog();
        display.stateTexts.clear();
        const int copies = display.copies;
        // Each SetState shows one text, logs one line, and increases copies by exactly one.
        display.SetState(c.state, c.reason);
        EXPECT_EQ(display.stateTexts, Lines{c.text});
        EXPECT_EQ(LogLines(), Lines{c.line});
        EXPECT_EQ(display.copies, copies + 1);
    }
    ClearLog();
    display.stateTexts.clear();
    // INITIALISING shows and logs nothing, yet GetStateText still returns "Initialising...".
    display.SetState(REMOTE_STATE_INITIALISING, nullptr);
    EXPECT_TRUE(display.stateTexts.empty());
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(display.GetStateText(), "Initialising...");
}

TEST_F(DisplayTest, NothingIsLoggedWithoutALog) {
    // With m_log set to null, the connect and the disconnect write nothing to the fixture's log.
    display.m_log = nullptr;
    display.surface = true;
    ConnectFully();
    display.Disconnect(FALSE, "User Disconnected");
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(display.m_state, (DWORD)REMOTE_STATE_DISCONNECTED);
}
} // namespace
