// The display side of the test desk: takes one TCP connection from a display on the desk's address (127.0.0.x),
// answers its information and connection requests as the options say, pings it every second once connected, plays
// scripted streams and records every packet it receives. It is finished once its connection has closed; with
// --demo it shows the demonstration page instead and takes connection after connection, one at a time (a new one
// takes over from the one before), until the duration ends.
//
// Scripted streams (--play, comma-separated), one after the other from 100 ms after the connection request was
// accepted:
//   frames   five frames with the acknowledgement tokens 1, 2, 0, 3, 4
//   garbage  frames with tokens 11, 12, 13 with garbage and broken magics between them
//   split    a frame with token 21 sent one byte at a time
//   hostile  false magics, a wrong version, a huge length, an unknown tag, a graphics length past its packet, a
//            foreign display id (tokens 40, 41, 42, never acknowledged), messages of other states, then a frame
//            with token 43
//   uploads  a gradient reference (100), raw pixels (101, then replaced with alpha), a BMP with magenta (102), a
//            font (103), raw pixels too few for their size (104), the removal of 100, then a frame with token 50
//            that draws 101, 102 and 103 and names image 999 and font 1000, which the display does not have
//   picture  an RGBA image (id 1), a BMP with magenta transparency (id 2) and a font (id 3), then a frame with
//            token 60 on a blue 40 by 30 field: image 1 tiled over (2, 2)-(6, 6), image 2 at (10, 2), "I I" in
//            yellow at (20, 2), and image 61 and font 62, which the display does not have
//   tiling   a 4096 by 4096 BMP with magenta transparency (id 70) and 2000 small RGBA images (1000 to 2999), then
//            frames with tokens 70 (4000 one-pixel cuts of image 70), 71 (each small image tiled once over a few
//            of its tiles) and 72 (an ordinary frame)
#pragma once

#include "DeskDemo.h"
#include "DeskPacket.h"
#include "TestDesk.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// Whether every name of a --play list is a known stream.
bool IsPlayList(const std::string& list);

class CDeskDisplay : public CDeskActor {
public:
    ~CDeskDisplay() override;
    bool Start(CTestDesk& desk, std::string& error) override;
    void Step(uint64_t nowMs) override;
    uint64_t NextDueMs() const override;
    void AddWaitSockets(std::vector<DeskSocket>& sockets) const override;
    bool IsFinished() const override { return m_closed; }

private:
    struct Chunk {
        DeskBytes bytes;
        uint64_t dueMs;
    };

    void Accept(uint64_t nowMs);
    void Receive(uint64_t nowMs);
    void Handle(const unsigned char* packet, uint32_t length, uint64_t nowMs);
    void Queue(DeskBytes bytes, uint64_t dueMs);
    void Flush(uint64_t nowMs);
    void Close(const char* why);
    void EndLink(const char* why);
    void Play(const std::string& name, uint64_t startMs);

    CTestDesk* m_desk = nullptr;
    DeskSocket m_listener = kNoDeskSocket;
    DeskSocket m_peer = kNoDeskSocket;
    DeskBytes m_in;
    std::deque<Chunk> m_out; // by due time; the front may be partly sent
    size_t m_frontSent = 0;
    uint64_t m_retryMs = 0; // the socket would not take more before this
    bool m_closed = false;
    bool m_connected = false;
    bool m_silent = false;
    uint64_t m_acceptedMs = 0;
    uint64_t m_connectedMs = 0;
    uint64_t m_nextPingMs = 0;
    uint32_t m_pingSequence = 0;
    std::unique_ptr<CDeskDemo> m_demo; // --demo: the page, kept from link to link
};
