/*
 * Serves the display side of the test desk over TCP: it listens, accepts a display's connection,
 * parses the packets the display sends, records a line for each and answers the directory request
 * and the connection request. Step is the only driver: it reads and parses what has arrived,
 * accepts a link, then may go silent, queue a ping or a demonstration frame, and finally flushes
 * the outgoing queue. Outgoing bytes wait in m_out as chunks ordered by due time, and m_frontSent
 * counts how much of the front chunk has already gone out. After a successful Conn, the streams
 * named in the play option are scheduled. With the demonstration a new connection replaces the old
 * one; without it there is only one link per run.
 */
#include "DeskDisplay.h"

#include "../support/BmpFile.h"
#include "../support/FontBlobFile.h"
#include "../support/GfxBlock.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <sstream>

namespace {
// The display sends small packets; more than this unparsed means it is not speaking the protocol.
const size_t kMaxInbound = 1 << 20;

// A frame: red palette entry 1, a filled square, shown. The block ends with END so that every record runs.
DeskBytes Frame(uint8_t token, uint32_t displayId = 0) {
    // The palette is set inside the frame: outside one, SETPALETTE has no effect.
    const DeskBytes commands{2,  0,                                  // BEGINFRAME
                             1,  4, 1,  255, 0,  0,                  // SETPALETTE 1 = red
                             18, 9, 10, 0,   10, 0, 49, 0, 49, 0, 1, // FILLRECT (10, 10)-(49, 49)
                             3,  0,                                  // ENDFRAME
                             255};                                   // END
    // The payload is display id, token and command length, then the commands: 4 + 1 + 4 + 22 = 31
    // bytes, which is 47 bytes with the 16-byte packet header.
    DeskBytes payload;
    U32(payload, displayId);
    U8(payload, token);
    U32(payload, (uint32_t)commands.size());
    return Packet("DGfx", Raw(payload, commands));
}

// Uploads and one frame that uses them, acknowledged with token 60 (the picture is drawn in DeskDisplay.h).
DeskBytes Picture() {
    DeskBytes all;
    // Image 1: 2 by 2 RGBA, red and white opaque on one diagonal, transparent on the other.
    const DeskBytes rgba{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 7, 255, 255, 255, 255};
    DeskBytes imgU;
    // Display 0, image 1, 16 pixel bytes, 2 by 2, and a last number that is 1 here with RGBA
    // pixels and 0 in the uploads stream with 12-byte RGB pixels.
    U32(U32(U32(U32(U32(U32(imgU, 0), 1), (uint32_t)rgba.size()), 2), 2), 1);
    Raw(all, Packet("ImgU", Raw(imgU, rgba)));
    // Image 2: a 2 by 1 BMP, magenta (transparent) then green.
    BmpFile bmp;
    bmp.width = 2;
    bmp.pixels = {255, 0, 255, 0, 255, 0, 0, 0};
    const DeskBytes file = bmp.Bytes();
    DeskBytes bmpU;
    U32(U32(U32(U32(bmpU, 0), 2), (uint32_t)file.size()), 1);
    Raw(all, Packet("BmpU", Raw(bmpU, file)));
    // Font 3: 'I' of 2 by 3 pixels of ink, a space of 2.
    FontBlobFile font;
    font.spaceWidth = 2;
    font.height = 3;
    font.glyphs['I'] = FontBlobFile::FromRows({"##", "##", "##"});
    const DeskBytes blob = font.Bytes();
    DeskBytes fntU;
    U32(U32(U32(U32(fntU, 0), 3), (uint32_t)blob.size()), 0);
    Raw(all, Packet("FntU", Raw(fntU, blob)));

    GfxBlock block;
    block.Begin().Palette(1, 0, 0, 255).Palette(2, 255, 255, 0); // the palette changes only inside a frame
    block.Fill(0, 0, 39, 29, 1).Tile(1, 0, 0, 2, 2, 4, 4).Tile(2, 0, 0, 10, 2, 2, 1);
    block.FontText(3, 2, 20, 2, 40, 10, 20, 2, "I I");
    // Images 61 and 62 are not uploaded by this stream, so these records name an image and a font
    // the display does not have.
    block.Image(61, 0, 0, 5, 5, 0, 0, 5, 5).FontText(62, 2, 0, 0, 5, 5, 0, 0, "x").EndFrame().Finish();
    DeskBytes payload;
    // Display 0, token 60, then the block's size ahead of its bytes, the same layout that Frame
    // builds.
    U32(U8(U32(payload, 0), 60), block.Size());
    Raw(payload, block.Bytes());
    return Raw(all, Packet("DGfx", payload));
}

// Tilings that hit the slowest paths a desk can choose, each frame acknowledged: 4000 one-pixel cuts of the largest
// image with transparent pixels (token 70), 2000 distinct small images with transparent pixels each tiled once over
// a few tiles (71), then an ordinary frame (72).
DeskBytes Tilings() {
    DeskBytes all;
    // Image 70: 4096 x 4096 from a few bytes of 8-bit run-length codes, magenta (index 1) transparent: the bottom
    // row's first 2000 pixels hidden, the next 96 blue; the rest left as a new image is, black and opaque.
    BmpFile bmp;
    bmp.width = 4096;
    bmp.height = 4096;
    bmp.bits = 8;
    bmp.compression = 1;
    bmp.coloursUsed = 2;
    bmp.palette = {0x0000FF, 0xFF00FF};
    // In 8-bit run-length codes a pair is a count and a palette index, so eight runs of 250 pixels
    // of index 1 give the 2000 magenta pixels.
    for (int run = 0; run < 8; ++run) {
        bmp.pixels.insert(bmp.pixels.end(), {250, 1});
    }
    // 96 pixels of index 0, then the escape 0, 1 that ends the bitmap, which leaves the remaining
    // rows unset.
    bmp.pixels.insert(bmp.pixels.end(), {96, 0, 0, 1});
    const DeskBytes file = bmp.Bytes();
    Raw(all, Upload("BmpU", 70, {(uint32_t)file.size(), 1}, file));
    GfxBlock cuts;
    cuts.Begin();
    for (uint32_t i = 0; i < 4000; ++i) {
        // For i = 1 the cut starts at source (7, 4094) and lands at (37, 53); columns cycle
        // through 0 to 2199, which covers both the 2000 hidden pixels and the 96 blue ones, and
        // rows cycle through 4093 to 4095.
        cuts.Tile(70, (WORD)(i * 7 % 2200), 4095 - (WORD)(i % 3), (WORD)(i * 37 % 1024), (WORD)(i * 53 % 768), 1, 1);
    }
    cuts.EndFrame().Finish();
    // Images 1000 to 2999: 3 x 2, one pixel of each transparent, each tiled over 4 x 3 of its tiles.
    GfxBlock distinct;
    distinct.Begin();
    for (uint32_t i = 0; i < 2000; ++i) {
        DeskBytes pixels;
        for (uint32_t p = 0; p < 6; ++p) {
            // Each image is 6 RGBA pixels, 24 bytes; pixel i % 6 gets alpha 0, so image 1000 hides
            // pixel 0 and image 1001 hides pixel 1.
            pixels.insert(pixels.end(), {(uint8_t)(i + p * 40), (uint8_t)(i >> 3), (uint8_t)(p * 50),
                                         (uint8_t)(p == i % 6 ? 0 : 255)});
        }
        Raw(all, Upload("ImgU", 1000 + i, {(uint32_t)pixels.size(), 3, 2, 1}, pixels));
        distinct.Tile(1000 + i, (WORD)(i % 3), (WORD)(i % 2), (WORD)(i * 41 % 1012), (WORD)(i * 29 % 762), 12, 6);
    }
    distinct.EndFrame().Finish();
    const GfxBlock* frames[] = {&cuts, &distinct};
    uint8_t token = 70;
    for (const GfxBlock* block : frames) {
        DeskBytes payload;
        // Tokens 70 and 71 go to the two blocks in this order, which leaves 72 for the ordinary
        // frame after them.
        U32(U8(U32(payload, 0), token++), block->Size());
        Raw(all, Packet("DGfx", Raw(payload, block->Bytes())));
    }
    return Raw(all, Frame(72));
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> names;
    std::stringstream in(list);
    std::string name;
    // Splits at commas: an empty list gives no names, ",a" gives an empty name first, and a
    // trailing comma adds no empty name.
    while (std::getline(in, name, ',')) {
        names.push_back(name);
    }
    return names;
}

const char* const kStreams[] = {"frames", "garbage", "split", "hostile", "uploads", "picture", "watch", "tiling"};

} // namespace

// True only for a list that is not empty and whose every name is one of kStreams, so an empty name
// between two commas makes it false.
bool IsPlayList(const std::string& list) {
    const std::vector<std::string> names = SplitList(list);
    if (names.empty()) {
        return false;
    }
    for (const std::string& name : names) {
        if (std::find(std::begin(kStreams), std::end(kStreams), name) == std::end(kStreams)) {
            return false;
        }
    }
    return true;
}

CDeskDisplay::~CDeskDisplay() {
    DeskClose(m_peer);
    DeskClose(m_listener);
}

bool CDeskDisplay::Start(CTestDesk& desk, std::string& error) {
    m_desk = &desk;
    // The port may be changed by DeskTcpListen, which is why it is passed along and then handed
    // back to the desk.
    uint16_t port = desk.Options().tcpPort;
    // A display connects to the address the announcements come from.
    m_listener = DeskTcpListen(desk.Options().source, port, error);
    if (m_listener == kNoDeskSocket) {
        return false;
    }
    desk.SetTcpPort(port); // announced when the system picked it
    desk.Recorder().Line("listening %u", (unsigned)port);
    // The demonstration page exists only with the demo option, and its presence changes how Accept
    // and Close behave.
    if (desk.Options().demo) {
        m_demo = std::make_unique<CDeskDemo>(desk.Options().name);
    }
    return true;
}

void CDeskDisplay::AddWaitSockets(std::vector<DeskSocket>& sockets) const {
    if (m_peer != kNoDeskSocket) {
        sockets.push_back(m_peer);
    }
    // Once the display side is closed, the listener is no longer waited on even though the socket
    // may still be open.
    if (m_listener != kNoDeskSocket && !m_closed) {
        sockets.push_back(m_listener);
    }
}

uint64_t CDeskDisplay::NextDueMs() const {
    uint64_t next = UINT64_MAX;
    if (m_peer == kNoDeskSocket) {
        return next;
    }
    if (!m_out.empty()) {
        // The front chunk is due at its own time, but never before a pending retry after a send
        // that took nothing.
        next = std::max(m_out.front().dueMs, m_retryMs);
    }
    // Pings, the silence deadline and demonstration frames only count on a connected link that has
    // not gone silent, while chunks already queued still count after silence.
    if (m_connected && !m_silent && m_desk->Options().pings) {
        next = std::min(next, m_nextPingMs);
    }
    if (m_connected && !m_silent && m_desk->Options().silenceAfterMs) {
        next = std::min(next, m_connectedMs + m_desk->Options().silenceAfterMs);
    }
    if (m_connected && !m_silent && m_demo) {
        next = std::min(next, m_demo->NextDueMs());
    }
    return next;
}

void CDeskDisplay::Step(uint64_t nowMs) {
    if (m_closed) {
        return;
    }
    // The link's last bytes and its end are taken before a new link.
    if (m_peer != kNoDeskSocket) {
        Receive(nowMs);
    }
    Accept(nowMs);
    if (m_closed || m_peer == kNoDeskSocket) {
        return;
    }
    const DeskOptions& o = m_desk->Options();
    // When silenceAfterMs is set, the link stops answering that many milliseconds after Conn was
    // accepted, though it stays open.
    if (m_connected && !m_silent && o.silenceAfterMs && nowMs >= m_connectedMs + o.silenceAfterMs) {
        m_silent = true;
        // What has started going out finishes; nothing else is sent.
        while (m_out.size() > (m_frontSent ? 1u : 0u)) {
            m_out.pop_back();
        }
        m_desk->Recorder().Line("silent");
    }
    // Pings go out once a second, their sequence numbers starting at 0 on each link.
    if (m_connected && !m_silent && o.pings && nowMs >= m_nextPingMs) {
        DeskBytes payload;
        U32(U32(payload, 0), m_pingSequence++);
        Queue(Packet("DPng", payload), nowMs);
        m_nextPingMs = nowMs + 1000;
    }
    // A demonstration frame is queued due now, so it goes out behind every chunk that is already
    // due.
    if (m_connected && !m_silent && m_demo) {
        DeskBytes frame = m_demo->NextFrame(nowMs);
        if (!frame.empty()) {
            Queue(std::move(frame), nowMs);
        }
    }
    Flush(nowMs);
}

void CDeskDisplay::Accept(uint64_t nowMs) {
    // Without the demonstration, no new peer is taken while one is linked; with it, a waiting
    // connection replaces the current link.
    if (m_listener == kNoDeskSocket || (m_peer != kNoDeskSocket && !m_demo)) {
        return;
    }
    const DeskSocket peer = DeskTcpAccept(m_listener);
    if (peer == kNoDeskSocket) {
        return;
    }
    if (m_peer != kNoDeskSocket) {
        EndLink("replaced by a new connection");
    }
    m_peer = peer;
    m_acceptedMs = nowMs;
    // Closing the listener here means a display that drops its link cannot come back in the same
    // run.
    if (!m_demo) {
        DeskClose(m_listener); // one display connection per run
        m_listener = kNoDeskSocket;
    }
    m_desk->Recorder().Line("accepted");
}

void CDeskDisplay::Receive(uint64_t nowMs) {
    unsigned char buffer[8192];
    const char* ended = nullptr; // what arrived before the end is recorded first
    // At most 64 reads of 8 KiB per step, so a display that never stops sending cannot hold up the
    // rest of Step.
    for (int reads = 0; reads < 64; ++reads) {
        const long n = DeskTcpReceive(m_peer, buffer, sizeof buffer);
        // Checked before n <= 0, so a read that finds nothing waiting does not end the link.
        if (n == DESK_WOULD_BLOCK) {
            break;
        }
        if (n <= 0) {
            ended = n == 0 ? "closed" : "closed with an error";
            break;
        }
        m_in.insert(m_in.end(), buffer, buffer + n);
    }
    size_t at = 0;
    // A header needs 16 bytes: the magic at 0, the length at 8 and the tag at 12, with the length
    // counting the header itself.
    while (m_in.size() - at >= 16) {
        const unsigned char* p = m_in.data() + at;
        const uint32_t length = LoadU32(p + 8);
        // On a bad magic or a length under 16, exactly one byte is skipped and one line is
        // recorded, so six stray bytes before a valid packet give six garbage lines and the packet
        // is still handled.
        if (memcmp(p, "KV7R", 4) != 0 || length < 16) {
            m_desk->Recorder().Line("received garbage");
            ++at;
            continue;
        }
        // A packet that is not yet complete waits for more bytes in m_in.
        if (length > m_in.size() - at) {
            break;
        }
        Handle(p, length, nowMs);
        at += length;
    }
    // Only the bytes that were parsed or skipped are dropped, and a partial packet stays at the
    // front for the next step.
    m_in.erase(m_in.begin(), m_in.begin() + (long)at);
    if (ended) {
        Close(ended);
    } else if (m_in.size() > kMaxInbound) {
        Close("closed: the display sent too much unparsed data");
    }
}

void CDeskDisplay::Handle(const unsigned char* packet, uint32_t length, uint64_t nowMs) {
    const std::string tag((const char*)packet + 12, 4);
    const unsigned char* payload = packet + 16;
    const uint32_t size = length - 16;
    // A field beyond the payload reads as 0xFFFFFFFF, so a short packet still gives a line to
    // record.
    auto field = [&](uint32_t at) { return at + 4 <= size ? LoadU32(payload + at) : 0xFFFFFFFFu; };
    CDeskRecorder& record = m_desk->Recorder();
    const DeskOptions& o = m_desk->Options();

    if (tag == "DIRq") {
        record.Line("received DIRq");
        if (!o.noInfo && !m_silent) {
            DeskBytes answer;
            U16(answer, o.deskWord);
            U32(answer, o.variableSize ? 1u : 0u);
            Text(answer, o.name);
            Queue(Packet("DIRs", answer), nowMs);
        }
    } else if (tag == "Conn") {
        std::string password;
        // The password is the text after the four fields, read only up to its first zero or to the
        // end of the payload.
        if (size > 16) {
            const char* text = (const char*)payload + 16;
            password.assign(text, strnlen(text, size - 16));
        }
        record.Line("received Conn id=%u width=%u height=%u mode=%u password=%s", field(0), field(4), field(8),
                    field(12), password.c_str());
        // A refusal takes precedence over a password check, so code 2 is answered even when the
        // password would also fail; 1 means accepted.
        const uint32_t code = o.refuse ? 2 : o.checkPassword && password != o.password ? 3 : 1;
        DeskBytes answer;
        U32(U32(answer, 0), code);
        U16(answer, o.deskWord);
        Queue(Packet("CRsp", answer), nowMs);
        record.Line("answered Conn code=%u", code);
        if (code == 1) {
            m_connected = true;
            m_connectedMs = nowMs;
            m_nextPingMs = nowMs + 1000;
            if (m_demo) {
                // Queued due now, the demonstration's uploads go out after the CRsp answer,
                // because Queue puts a chunk behind every chunk due no later.
                Queue(m_demo->StartLink(nowMs), nowMs);
            }
            // The streams start 100 ms after the link and 300 ms apart, so with "frames,split" the
            // frames start at +100 and split at +400.
            uint64_t start = nowMs + 100;
            for (const std::string& name : SplitList(o.play)) {
                Play(name, start);
                start += 300;
            }
        }
    } else if (tag == "DPng") {
        record.Line("received DPng id=%u seq=%u", field(0), field(4));
    } else if (tag == "DGCp") {
        record.Line("received DGCp id=%u token=%u", field(0), size >= 5 ? (unsigned)payload[4] : 0u);
    } else if (tag == "DRSz") {
        record.Line("received DRSz id=%u width=%u height=%u", field(0), field(4), field(8));
    } else if (tag == "ImgM" || tag == "FntM") {
        record.Line("received %s id=%u %s=%u", tag.c_str(), field(0), tag == "ImgM" ? "image" : "font", field(4));
    } else if (tag == "DKey" || tag == "DTch") {
        record.Line("received %s id=%u event=%u a=%u b=%u", tag.c_str(), field(0), size >= 5 ? payload[4] : 0u,
                    size >= 9 ? LoadU32(payload + 5) : 0u, size >= 13 ? LoadU32(payload + 9) : 0u);
    } else if (tag == "WHLC" || tag == "WHLG" || tag == "WRDC" || tag == "WRDG") {
        // An "on" list is the 1 followed by one number; an "off" is the 0 alone; any other length
        // is recorded with its length.
        if (size == 8 && field(0) == 1) {
            record.Line("received %s on number=%u", tag.c_str(), field(4));
        } else if (size == 4 && field(0) == 0) {
            record.Line("received %s off", tag.c_str());
        } else {
            record.Line("received %s length=%u", tag.c_str(), length);
        }
    } else if (tag == "WSAC") {
        record.Line("received WSAC");
    } else if (tag == "DCon" || tag == "DDrw") {
        record.Line("received %s id=%u", tag.c_str(), field(0));
    } else {
        std::string printable;
        for (char c : tag) {
            printable += (c >= 32 && c < 127) ? c : '?';
        }
        record.Line("received %s length=%u", printable.c_str(), length);
    }
    // The demonstration only sees packets that arrive after Conn was accepted; Conn itself reaches
    // it once m_connected has just been set.
    if (m_demo && m_connected) {
        DeskBytes answer = m_demo->Answer(tag, payload, size, nowMs);
        if (!answer.empty()) {
            Queue(std::move(answer), nowMs);
        }
    }
}

void CDeskDisplay::Play(const std::string& name, uint64_t startMs) {
    if (name == "frames") {
        // Token 0 sits between the others and the frames go 40 ms apart, one after another in this
        // order.
        const uint8_t tokens[] = {1, 2, 0, 3, 4};
        for (size_t i = 0; i < sizeof tokens; ++i) {
            Queue(Frame(tokens[i]), startMs + 40 * i);
        }
    } else if (name == "garbage") {
        DeskBytes all{0x00, 0x4B, 0x56, 0x37, 0x01, 0xFF}; // "KV7" without its R
        Raw(all, Frame(11));
        Raw(all, DeskBytes{'K', 'V', '7', 'R', 'K', 'K', 0x00, 0x10});
        Raw(all, Frame(12));
        Raw(all, DeskBytes(300, 0x4B));
        Raw(all, Frame(13));
        Queue(all, startMs);
    } else if (name == "split") {
        const DeskBytes frame = Frame(21);
        for (size_t i = 0; i < frame.size(); ++i) {
            // Each of the 47 bytes of Frame(21) is sent as its own chunk 2 ms apart, so the last
            // one is due 92 ms after the start.
            Queue(DeskBytes(1, frame[i]), startMs + 2 * i);
        }
    } else if (name == "picture") {
        Queue(Picture(), startMs);
    } else if (name == "hostile") {
        DeskBytes all;
        DeskBytes falseMagic{'K', 'V', '7', 'R'};
        // Only 12 bytes follow, so the receiver sees the magic with a length of 15.
        U32(U32(falseMagic, 1), 15); // a length below the header
        Raw(all, falseMagic);
        DeskBytes wrongVersion = Frame(40);
        // Byte 4 of the packet header is changed while the magic and the length stay valid.
        wrongVersion[4] = 2;
        Raw(all, wrongVersion);
        Raw(all, Packet("DGfx", DeskBytes(8, 0), 1, 0xF0000000u)); // a length no display awaits
        Raw(all, Packet("Zzzz", DeskBytes(4, 0x4B)));
        DeskBytes tooLong;
        U32(U8(U32(tooLong, 0), 41), 1000); // 1000 command bytes announced, 1 there
        Raw(all, Packet("DGfx", U8(tooLong, 255)));
        Raw(all, Frame(42, 5)); // another display's frame
        DeskBytes refusal;
        Raw(all, Packet("CRsp", U32(U32(refusal, 0), 3)));
        Raw(all, Packet("DIRs", DeskBytes{1, 0}));
        DeskBytes upload;
        U32(U32(U32(U32(U32(U32(upload, 0), 9), 1000000), 10), 10), 0); // pixels announced, none there
        Raw(all, Packet("ImgU", upload));
        Raw(all, Packet("DPng", DeskBytes{0, 0})); // cut short
        Raw(all, Frame(43));
        Queue(all, startMs);
    } else if (name == "uploads") {
        const DeskBytes rgb{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        const DeskBytes rgba{255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 9, 9, 9, 255};
        BmpFile bmp;
        bmp.width = 2;
        bmp.height = 2;
        bmp.pixels = {255, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0}; // magenta corners, rows padded
        FontBlobFile font;
        font.glyphs['A'] = FontBlobFile::FromRows({"#.#", ".#."});
        const std::vector<BYTE> bmpBytes = bmp.Bytes(), fontBytes = font.Bytes();
        DeskBytes all;
        Raw(all, Upload("ImgC", 100, {1, 128, 64, 0}, DeskBytes()));         // gradient reference
        Raw(all, Upload("ImgU", 101, {(uint32_t)rgb.size(), 2, 2, 0}, rgb)); // 2 x 2 RGB
        Raw(all, Upload("BmpU", 102, {(uint32_t)bmpBytes.size(), 1}, DeskBytes(bmpBytes.begin(), bmpBytes.end())));
        Raw(all, Upload("FntU", 103, {(uint32_t)fontBytes.size(), 0}, DeskBytes(fontBytes.begin(), fontBytes.end())));
        Raw(all, Upload("ImgU", 104, {1, 2, 2, 0}, DeskBytes{7}));             // too few pixels
        Raw(all, Upload("ImgU", 101, {(uint32_t)rgba.size(), 2, 2, 1}, rgba)); // replaces 101
        Raw(all, Upload("ImgR", 100, {}, DeskBytes()));
        // A frame that draws them and names an image and a font the display does not have.
        const DeskBytes commands{
            2,  0,                                                                       // BEGINFRAME
            22, 20, 101, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0,  8, 0,  0, 0, 8,  0,   0,  0, // TILEIMAGE
            25, 20, 231, 3, 0, 0, 0, 0, 0, 0, 4, 0,  4, 0,  0, 0,  0, 0, 16, 0,   16, 0, // DRAWIMAGE 999
            24, 19, 103, 0, 0, 0, 1, 0, 0, 0, 0, 64, 0, 64, 0, 20, 0, 0, 0,  'A', 0,     // FONTTEXT
            24, 19, 232, 3, 0, 0, 1, 0, 0, 0, 0, 64, 0, 64, 0, 20, 0, 0, 0,  'A', 0,     // font 1000
            3,  0,  255};
        DeskBytes frame;
        U32(U8(U32(frame, 0), 50), (uint32_t)commands.size());
        Raw(all, Packet("DGfx", Raw(frame, commands)));
        Queue(all, startMs);
    } else if (name == "tiling") {
        Queue(Tilings(), startMs);
    } else if (name == "watch") {
        // Channel 2 and group 11 are highlighted, group 10 is dimmed, by their tables and by the lists after them.
        DeskBytes all;
        Raw(all, Packet("Wchn", WatchTable({{1, "Front", 0}, {2, "Back", 2}, {3, "Side", 0}})));
        Raw(all, Packet("Wgrp", WatchTable({{10, "Stage", 1}, {11, "House", 2}})));
        DeskBytes highlighted, dimmed;
        Raw(all, Packet("WHLC", U32(U32(highlighted, 1), 2)));
        Raw(all, Packet("WRDG", U32(U32(dimmed, 1), 10)));
        Queue(all, startMs);
    }
    m_desk->Recorder().Line("playing %s", name.c_str());
}

void CDeskDisplay::Queue(DeskBytes bytes, uint64_t dueMs) {
    if (m_silent) {
        return;
    }
    // After every chunk due no later, and never in front of one that has started going out.
    auto at = m_out.begin() + (m_frontSent && !m_out.empty() ? 1 : 0);
    // Chunks with an equal due time keep the order in which they were queued.
    while (at != m_out.end() && at->dueMs <= dueMs) {
        ++at;
    }
    m_out.insert(at, Chunk{std::move(bytes), dueMs});
}

void CDeskDisplay::Flush(uint64_t nowMs) {
    // After a send that took nothing, sending waits 5 ms, and nothing new is sent before then.
    if (nowMs < m_retryMs) {
        return;
    }
    while (!m_out.empty() && m_out.front().dueMs <= nowMs) {
        Chunk& front = m_out.front();
        // Sending resumes at m_frontSent, so a chunk that was partly sent continues where it
        // stopped.
        const long n = DeskTcpSend(m_peer, front.bytes.data() + m_frontSent, front.bytes.size() - m_frontSent);
        if (n < 0) {
            Close("closed with an error");
            return;
        }
        if (n == 0) {
            m_retryMs = nowMs + 5;
            return;
        }
        // The front chunk is removed only when it is complete; a partial send loops and tries for
        // the rest at once.
        m_frontSent += (size_t)n;
        if (m_frontSent == front.bytes.size()) {
            m_out.pop_front();
            m_frontSent = 0;
        }
    }
}

// Runs only once without the demonstration; with it m_closed stays false, so every later link can
// close again.
void CDeskDisplay::Close(const char* why) {
    if (m_closed) {
        return;
    }
    EndLink(why);
    m_closed = !m_demo; // the demonstration waits for the next link
}

// Clears everything tied to one link, queued output included, while the listener and the
// demonstration's page stay as they are.
void CDeskDisplay::EndLink(const char* why) {
    DeskClose(m_peer);
    m_peer = kNoDeskSocket;
    m_connected = false;
    m_silent = false;
    m_in.clear();
    m_out.clear();
    m_frontSent = 0;
    m_retryMs = 0;
    m_pingSequence = 0;
    if (m_demo) {
        m_demo->EndLink();
    }
    m_desk->Recorder().Line("%s", why);
}
