// The test desk's demonstration page: whole frames drawn from its own uploads, one frame out at a time, and the
// page answering touches, keys, requests and watch flag changes.
#include "DeskDemo.h"
#include "support/GfxRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace demo_layout;

namespace {
// The four-byte tag sits at offset 12 of the 16-byte header. Anything shorter yields an empty tag,
// which is what a case expecting no answer compares against.
std::string TagOf(const DeskBytes& packet) {
    return packet.size() >= 16 ? std::string((const char*)packet.data() + 12, 4) : std::string();
}

// Registers every image and font of a stream of upload packets with the recorder, as the display would hold them.
void TakeUploads(const DeskBytes& stream, GfxRecorder& target) {
    // Steps by each packet's length, which includes its header. Trailing bytes too short for a
    // header are ignored.
    for (size_t at = 0; at + 16 <= stream.size();) {
        const unsigned char* p = stream.data() + at;
        const uint32_t length = LoadU32(p + 8);
        // A length below 16, or one past the stream's end, stops the walk here; otherwise the loop
        // would never advance or would read beyond the buffer.
        ASSERT_GE(length, 16u);
        ASSERT_LE(length, stream.size() - at);
        const std::string tag((const char*)p + 12, 4);
        // The id is read at offset 20 when the packet is at least 24 bytes long, and is 0
        // otherwise.
        const uint32_t id = length >= 24 ? LoadU32(p + 20) : 0;
        if (tag == "ImgU" || tag == "ImgC") {
            target.images[id] = {LoadU32(p + 28), LoadU32(p + 32)};
        } else if (tag == "BmpU") {
            // BmpU's two sizes are read 18 and 22 bytes past offset 32, rather than at 28 and 32
            // as for ImgU and ImgC.
            target.images[id] = {LoadU32(p + 32 + 18), LoadU32(p + 32 + 22)};
        } else if (tag == "FntU") {
            target.fonts.insert(id);
        }
        at += length;
    }
}

// Each field is appended as a 32-bit word in order. Every caller below starts with a 0 word before
// the fields it cares about.
DeskBytes Payload(std::initializer_list<uint32_t> fields) {
    DeskBytes b;
    for (uint32_t f : fields) {
        U32(b, f);
    }
    return b;
}

DeskBytes Ack(uint8_t token) {
    DeskBytes b = Payload({0});
    return U8(b, token);
}

// Negative coordinates pass as their unsigned bit pattern. The tests use event 0 for a press, 1
// for a release and 2 for a drag.
DeskBytes Touch(uint8_t event, int x, int y) {
    DeskBytes b = Payload({0});
    U8(b, event);
    return U32(U32(b, (uint32_t)x), (uint32_t)y);
}

DeskBytes Key(uint8_t event, uint32_t code) {
    DeskBytes b = Payload({0});
    U8(b, event);
    return U32(U32(b, code), 0);
}

DeskBytes Answer(CDeskDemo& demo, const char* tag, const DeskBytes& payload, uint64_t nowMs = 0) {
    return demo.Answer(tag, payload.data(), (uint32_t)payload.size(), nowMs);
}

// Characters as the display sends them; Backspace and Enter ('\b', '\r') come as key presses.
void Type(CDeskDemo& demo, const std::string& text) {
    for (char c : text) {
        if (c == '\b' || c == '\r') {
            // Backspace and Enter go out as codes 62 and 74, each sent as event 0 followed by
            // event 1.
            Answer(demo, "DKey", Key(0, c == '\b' ? 62 : 74));
            Answer(demo, "DKey", Key(1, c == '\b' ? 62 : 74));
        } else {
            // The unsigned char cast keeps bytes above 127 from becoming negative codes.
            Answer(demo, "DKey", Key(3, (unsigned char)c));
        }
    }
}

TEST(DeskDemo, EveryFrameDrawsTheWholePageFromItsOwnUploads) {
    CDeskDemo demo("Demo Desk");
    GfxRecorder target;
    target.client = target.surface = {kWidth, kHeight};
    // StartLink's return value is the upload stream. The recorder must end up holding seven images
    // and two fonts for the draw checks below.
    TakeUploads(demo.StartLink(0), target);
    ASSERT_EQ(7u, target.images.size());
    ASSERT_EQ(2u, target.fonts.size());
    // A page after some running, and one after the operator has touched a fader and typed.
    const uint64_t times[] = {0, 1500, 47000, 3600000};
    for (uint64_t t : times) {
        SCOPED_TRACE(t);
        if (t == 47000) {
            // At 47000 a press lands on playback 2's track, and "7@40" is typed without Enter, so
            // that frame has a pending command line to draw.
            Answer(demo, "DTch", Touch(0, PlaybackLeft(2) + 30, kPlaybackTrackTop + 20), t);
            Type(demo, "7@40");
        }
        // 12 * 3600 + 34 * 60 + 56 = 45296 seconds, which the page must show as '12:34:56'.
        const std::vector<unsigned char> block = demo.DrawPage(t, 12 * 3600 + 34 * 60 + 56);
        // Fresh frame state and palette for each block, so every block must open and close its own
        // frame and set its own colours.
        BOOL inFrame = FALSE;
        COLORREF palette[256] = {};
        target.calls.clear();
        ExecuteGfxBlock(block.data(), (DWORD)block.size(), inFrame, palette, target);
        ASSERT_FALSE(target.calls.empty());
        // rfind at position 0 is a prefix test: the first call must fill the whole page.
        EXPECT_EQ(0u, target.calls.front().rfind("fill 0,0,1024,768 ", 0)) << target.calls.front();
        EXPECT_EQ("endframe", target.calls.back());
        EXPECT_FALSE(inFrame);
        std::string all;
        for (const std::string& call : target.calls) {
            all += call + "\n";
            EXPECT_EQ(std::string::npos, call.find("missing")) << call;
            if (call.rfind("text ", 0) == 0 || call.rfind("fonttext ", 0) == 0) {
                EXPECT_EQ(std::string::npos, call.find(" 000000")) << "text in a colour the frame never set: " << call;
            }
        }
        for (const auto& image : target.images) {
            // The trailing space keeps an id such as 1 from matching inside 10.
            const std::string id = std::to_string(image.first) + " ";
            EXPECT_TRUE(all.find("tile " + id) != std::string::npos || all.find("stretch " + id) != std::string::npos)
                << "image " << image.first << " is never drawn";
        }
        for (DWORD font : target.fonts) {
            EXPECT_NE(std::string::npos, all.find("fonttext " + std::to_string(font) + " "))
                << "font " << font << " is never drawn";
        }
        EXPECT_NE(std::string::npos, all.find("'12:34:56'"));
    }
}

TEST(DeskDemo, AFrameGoesOutOnlyOnceTheOneBeforeIsAcknowledged) {
    CDeskDemo demo("Demo Desk");
    EXPECT_TRUE(demo.NextFrame(0).empty()) << "a frame without a link";
    demo.StartLink(1000);
    const DeskBytes first = demo.NextFrame(1000);
    ASSERT_EQ("DGfx", TagOf(first));
    // The frame's token is the byte at offset 20. The DGCp answer must echo it before the next
    // frame goes out.
    const uint8_t token = first[20];
    EXPECT_NE(0, token);
    EXPECT_TRUE(demo.NextFrame(1500).empty()) << "a second frame before the first was acknowledged";
    // token + 1 wraps within uint8_t, so it always differs from the token.
    Answer(demo, "DGCp", Ack((uint8_t)(token + 1)), 1500);
    EXPECT_TRUE(demo.NextFrame(1600).empty()) << "another token acknowledged the frame";
    Answer(demo, "DGCp", Ack(token), 1600);
    const DeskBytes second = demo.NextFrame(1600);
    ASSERT_EQ("DGfx", TagOf(second));
    EXPECT_NE(token, second[20]);
    Answer(demo, "DGCp", Ack(second[20]), 1610);
    // The second frame went out at 1600. At 1700, 100 ms later, it is too soon for another; at
    // 1800, 200 ms later, one is allowed.
    EXPECT_TRUE(demo.NextFrame(1700).empty()) << "frames come a few times a second, not as fast as acknowledged";
    EXPECT_FALSE(demo.NextFrame(1800).empty());
    // An acknowledgement that never comes holds the page for a few seconds at most.
    EXPECT_TRUE(demo.NextFrame(6000).empty());
    EXPECT_FALSE(demo.NextFrame(6800).empty());
    demo.EndLink();
    EXPECT_TRUE(demo.NextFrame(20000).empty());
    // After EndLink, UINT64_MAX means no frame is ever due.
    EXPECT_EQ(UINT64_MAX, demo.NextDueMs());
}

TEST(DeskDemo, TouchesAndKeysWorkThePage) {
    CDeskDemo demo("Demo Desk");
    demo.StartLink(0);
    // The last playback, touched at its horizontal middle.
    const int works = kPlaybacks - 1, x = PlaybackLeft(works) + kPlaybackWidth / 2;
    ASSERT_EQ(0, demo.PlaybackLevel(works));
    Answer(demo, "DTch", Touch(0, x, kPlaybackTrackTop));
    EXPECT_EQ(100, demo.PlaybackLevel(works)) << "a press moves the fader under it";
    // The drag lands 300 px to the side, at the track's middle, and still sets the original fader
    // to 50. Only the height counts once a drag has started.
    Answer(demo, "DTch", Touch(2, x + 300, (kPlaybackTrackTop + kPlaybackTrackBottom) / 2));
    EXPECT_EQ(50, demo.PlaybackLevel(works)) << "a drag keeps moving the fader it started on";
    // A point below the track's bottom holds the level at 0.
    Answer(demo, "DTch", Touch(2, x, kPlaybackTrackBottom + 40));
    EXPECT_EQ(0, demo.PlaybackLevel(works));
    Answer(demo, "DTch", Touch(1, x, kPlaybackTrackBottom));
    Answer(demo, "DTch", Touch(2, x, kPlaybackTrackTop));
    EXPECT_EQ(0, demo.PlaybackLevel(works)) << "a drag after the release moved the fader";

    const int cue = demo.CurrentCue();
    // Press and release on button 0 advance the cue by one.
    Answer(demo, "DTch", Touch(0, ButtonLeft(0) + 10, kButtonTop + 10)); // GO
    Answer(demo, "DTch", Touch(1, ButtonLeft(0) + 10, kButtonTop + 10));
    EXPECT_EQ(cue + 1, demo.CurrentCue());

    Answer(demo, "DKey", Key(0, 10));
    EXPECT_EQ(0u, demo.LastKey().rfind("A  (code 10)", 0)) << demo.LastKey();
    Answer(demo, "DKey", Key(2, 127));
    EXPECT_EQ(0u, demo.LastKey().rfind("Escape", 0)) << demo.LastKey();

    struct Case {
        const char* typed;
        const char* result;
        // channel is zero-based, so "5@80" is checked at index 4. A level of -1 skips the level
        // check for rejected commands. In "4@5x\b0", the backspace removes the x, leaving 4@50.
        int channel, level;
    } cases[] = {{"5@80\r", "Channel 5 at 80%", 4, 80},
                 {"1 thru 3 at full\r", "Channels 1-3 at 100%", 2, 100},
                 {"12-@5\r", "Unknown command: 12-@5", 11, -1},
                 {"4@5x\b0\r", "Channel 4 at 50%", 3, 50},
                 {"13@10\r", "Unknown command: 13@10", -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(demo, c.typed);
        EXPECT_EQ(c.result, demo.Result());
        // The command line is cleared after Enter whether the command was accepted or rejected.
        EXPECT_EQ("", demo.CommandLine());
        if (c.level >= 0) {
            EXPECT_EQ(c.level, demo.ChannelLevel(c.channel));
        }
    }
}

TEST(DeskDemo, AnswersRequestsForItsUploadsAndWatchFlagChanges) {
    CDeskDemo demo("Demo Desk");
    demo.StartLink(0);
    struct Case {
        const char* tag;
        uint32_t id;
        uint64_t atMs;
        const char* answer; // "" for none
    } cases[] = {{"ImgM", 10, 100, "ImgU"},  {"ImgM", 10, 600, ""},      {"ImgM", 10, 1100, "ImgU"},
                 {"ImgM", 15, 1100, "BmpU"}, {"ImgM", 16, 1100, "ImgC"}, {"FntM", 20, 1100, "FntU"},
                 {"ImgM", 999, 1100, ""},    {"FntM", 10, 1200, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.id) + " at " + std::to_string(c.atMs));
        // Id 10 is answered at 100, not at 600, and again at 1100, so a repeat within 500 ms goes
        // unanswered. Id 999 and a font request for the image id 10 get no answer.
        const DeskBytes answer = Answer(demo, c.tag, Payload({0, c.id}), c.atMs);
        EXPECT_EQ(c.answer, TagOf(answer));
        if (!answer.empty()) {
            // The answer carries the requested id at offset 20.
            EXPECT_EQ(c.id, LoadU32(answer.data() + 20));
        }
    }

    EXPECT_EQ(Packet("WHLC", Payload({1, 3})), Answer(demo, "WHLC", Payload({1, 3})));
    // The answer is a count followed by channels: adding 9 to the highlighted 3 gives {2, 3, 9}. A
    // request of {0} clears the list and is answered with {0}.
    EXPECT_EQ(Packet("WHLC", Payload({2, 3, 9})), Answer(demo, "WHLC", Payload({1, 9})));
    EXPECT_EQ(Packet("WHLC", Payload({0})), Answer(demo, "WHLC", Payload({0})));
    EXPECT_EQ(Packet("WRDG", Payload({1, 2})), Answer(demo, "WRDG", Payload({1, 2})));
    EXPECT_TRUE(Answer(demo, "WRDG", Payload({7})).empty()) << "neither on nor off";
    EXPECT_TRUE(Answer(demo, "WRDC", Payload({1, 13})).empty()) << "a channel the desk does not have";
    EXPECT_TRUE(Answer(demo, "WRDG", Payload({1, 0})).empty()) << "a group the desk does not have";
    // The page's HIGHLIGHT button highlights the selected channel in the Watch window.
    Answer(demo, "DTch", Touch(0, ChannelLeft(5) + 10, 70)); // selects channel 6
    const DeskBytes highlight = Answer(demo, "DTch", Touch(0, ButtonLeft(5) + 10, kButtonTop + 10));
    // HIGHLIGHT sends the selected channel as a one-channel WHLC answer.
    EXPECT_EQ(Packet("WHLC", Payload({1, 6})), highlight);
}
} // namespace
