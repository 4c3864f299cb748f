// The fixture of the display link tests: a recording display, a desk record, a log and a fake clock.
#pragma once

#include "support/RecordingDisplayCore.h"
#include "foundation/Log.h"
#include "foundation/XTime.h"
#include "protocol/RemoteListenerDesk.h"

#include <gtest/gtest.h>

#include <sstream>

extern DWORD g_fakeTick;
DWORD FakeTick();

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fakeTick = 5000000;
        SetTickSourceForTest(&FakeTick);
        desk.m_address = "10.0.0.5";
        desk.m_port = 8811;
        display.m_log = &log;
    }
    void TearDown() override { SetTickSourceForTest(nullptr); }

    static void Advance(DWORD ms) { g_fakeTick += ms; }
    // Ticks every 100 ms of fake time for ms milliseconds.
    void TickFor(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 100) {
            Advance(100);
            display.OnTick();
        }
    }

    // Connect, OnConnect(0), DIRs and CRsp code 1: the display is connected, the packets it sent are cleared.
    void ConnectFully(const char* password = "pw", BOOL small = FALSE) {
        display.Connect(&desk, password, small);
        display.OnConnect(0);
        display.Feed(DeskPacket("DIRs", Payload().U16(7).U32(0).Str("desk")));
        display.Feed(DeskPacket("CRsp", Payload().U32(0).U32(1).U16(7)));
        ASSERT_EQ(display.m_state, (DWORD)REMOTE_STATE_CONNECTED);
        display.ClearSent();
    }

    // The log's lines without their time stamps.
    std::vector<std::string> LogLines() const {
        CString text;
        log.GetText(text);
        std::vector<std::string> lines;
        std::istringstream in(text.GetString());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line.size() >= 11 && line.compare(8, 3, " - ") == 0 ? line.substr(11) : line);
        }
        return lines;
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : LogLines()) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    void ClearLog() { log.Clear(); }

    mutable CLog log;
    CRemoteListenerDesk desk;
    CRecordingDisplayCore display;
};
