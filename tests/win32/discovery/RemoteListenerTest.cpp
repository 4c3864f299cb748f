#include "foundation/CallbackTimer.h"
#include "foundation/Log.h"
#include "foundation/XTime.h"
#include "framework/win32/Afx.h"
#include "protocol/win32/RemoteListener.h"
#include "support/TextCompare.h"
#include "support/win32/MessagePump.h"
#include "support/win32/TestDesk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
DWORD g_tick = 0;
DWORD FakeTick() {
    return g_tick;
}

std::string LocateDatagram(BYTE flag, WORD port, const std::string& name) {
    std::string d("KV7R\x01\x00\x00\x00\x00\x00\x00\x00Loct", 16);
    DWORD length = (DWORD)(d.size() + 3 + name.size() + 1);
    memcpy(&d[8], &length, 4);
    d += (char)flag;
    d += (char)(port & 0xFF);
    d += (char)(port >> 8);
    d += name;
    d += '\0';
    return d;
}

class CTestListener : public CRemoteListener {
public:
    explicit CTestListener(WORD port) : CRemoteListener(port) {}
    std::vector<std::string> events;
    void OnDeskAdded(CRemoteListenerDesk* d) override { events.push_back("added " + std::string(d->m_name)); }
    void OnDeskChanged(CRemoteListenerDesk* d) override { events.push_back("changed " + std::string(d->m_name)); }
    void OnDeskRemoved(CRemoteListenerDesk* d) override { events.push_back("removed " + std::string(d->m_name)); }

    // Timers this listener cannot make: the first ticksRefused ageing ticks, or every timer.
    int ticksRefused = 0;
    bool timersRefused = false;
    // The last ageing tick made, so that a test can kill it, and every timer made.
    UINT_PTR tickId = 0;
    std::vector<UINT_PTR> timers;

    int Count() const { return GetDeskList().GetCount(); }
    CRemoteListenerDesk* Find(const char* address) const {
        for (CRemoteListenerDesk* d = GetFirstDesk(); d; d = d->GetNextDesk()) {
            if (d->m_address == address) {
                return d;
            }
        }
        return nullptr;
    }

protected:
    UINT_PTR StartTimer(CallbackTimerFunc callback, UINT ms) override {
        const bool tick = callback == &CRemoteListener::TimerProc;
        if (timersRefused || (tick && ticksRefused > 0)) {
            ticksRefused -= tick ? 1 : 0;
            return 0;
        }
        UINT_PTR id = CRemoteListener::StartTimer(callback, ms);
        if (tick) {
            tickId = id;
        }
        timers.push_back(id);
        return id;
    }
};

// A UDP socket on a loopback address that sends datagrams to the listener.
class CSender {
public:
    explicit CSender(const char* address) { created = m_socket.Create(0, SOCK_DGRAM, 0, address); }
    bool Send(const std::string& bytes, UINT port) {
        return m_socket.SendTo(bytes.data(), (int)bytes.size(), port, "127.0.0.1") == (int)bytes.size();
    }
    UINT Port() {
        CString address;
        UINT port = 0;
        m_socket.GetSockName(address, port);
        return port;
    }
    bool created = false;

private:
    CAsyncSocket m_socket;
};

// Whether a datagram from a socket bound to address really carries that sender address.
bool SendsFromItsBoundAddress(const char* address) {
    SOCKET receiver = ::socket(AF_INET, SOCK_DGRAM, 0), sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = {}, from = {};
    to.sin_family = from.sin_family = AF_INET;
    to.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    from.sin_addr.s_addr = ::inet_addr(address);
    int length = sizeof to;
    bool honoured = false;
    if (::bind(receiver, (sockaddr*)&to, sizeof to) == 0 && ::getsockname(receiver, (sockaddr*)&to, &length) == 0 &&
        ::bind(sender, (sockaddr*)&from, sizeof from) == 0 &&
        ::sendto(sender, "x", 1, 0, (sockaddr*)&to, sizeof to) == 1) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(receiver, &set);
        timeval wait = {5, 0};
        char byte;
        sockaddr_in seen = {};
        length = sizeof seen;
        honoured = ::select(0, &set, nullptr, nullptr, &wait) == 1 &&
                   ::recvfrom(receiver, &byte, 1, 0, (sockaddr*)&seen, &length) == 1 &&
                   seen.sin_addr.s_addr == from.sin_addr.s_addr;
    }
    ::closesocket(receiver);
    ::closesocket(sender);
    return honoured;
}

class RemoteListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxSocketInit());
        g_tick = 1000;
        SetTickSourceForTest(FakeTick);
        listener = std::make_unique<CTestListener>(0);
        StartListener();
    }
    // Port 0: the system picks a free one, so parallel tests never meet.
    void StartListener() {
        ASSERT_TRUE(listener->Start());
        CString address;
        ASSERT_TRUE(listener->GetSocket().GetSockName(address, port));
        ASSERT_NE(port, 0u);
    }
    void TearDown() override {
        listener.reset();
        SetTickSourceForTest(nullptr);
    }

    std::string Events() const {
        std::string all;
        for (const std::string& e : listener->events) {
            all += e + "; ";
        }
        return all;
    }

    CLog log;
    std::unique_ptr<CTestListener> listener;
    UINT port = 0;
};
} // namespace

TEST_F(RemoteListenerTest, ADeskAppearsChangesAndAgesOut) {
    CSender sender("127.0.0.1"), restarted("127.0.0.1");
    ASSERT_TRUE(sender.created && restarted.created);
    listener->AddDesk("Manual", "127.0.0.9", 8811, 8811, FALSE);
    ASSERT_TRUE(sender.Send(LocateDatagram(1, 8812, "Desk"), port));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 2; })) << Events();
    CRemoteListenerDesk* desk = listener->Find("127.0.0.1");
    ASSERT_NE(desk, nullptr);
    EXPECT_STREQ(desk->m_name, "Desk");
    EXPECT_EQ(desk->m_port, 8812);
    EXPECT_EQ(desk->m_passworded, 1u);
    EXPECT_EQ(desk->m_sourcePort, sender.Port());
    EXPECT_TRUE(desk->m_autoDiscovered);

    ASSERT_TRUE(sender.Send(LocateDatagram(1, 8812, "Desk Renamed"), port));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->events.back() == "changed Desk Renamed"; })) << Events();
    // The same announcement from a new UDP source port of the same address is a change too.
    ASSERT_TRUE(restarted.Send(LocateDatagram(1, 8812, "Desk Renamed"), port));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->events.size() == 4; })) << Events();
    EXPECT_EQ(desk->m_sourcePort, restarted.Port());
    EXPECT_EQ(listener->Find("127.0.0.1"), desk);

    // Silent past the limit: the next 1000 ms tick removes it; the manual desk stays.
    g_tick += 8001;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 1; })) << Events();
    EXPECT_EQ(listener->events.back(), "removed Desk Renamed");
    EXPECT_STREQ(listener->GetFirstDesk()->m_name, "Manual");
}

bool AnnounceFromNativeDesk(const char* address, const char* name, UINT port) {
    return testsupport::StartNativeTestDesk(std::string("--source ") + address + " --udp-port " + std::to_string(port) +
                                            " --name " + name + " --count 1 --duration 10");
}

TEST_F(RemoteListenerTest, SeveralDesksEachFromItsOwnAddress) {
    if (SendsFromItsBoundAddress("127.0.0.2")) {
        CSender one("127.0.0.1"), two("127.0.0.2"), three("127.0.0.3");
        ASSERT_TRUE(one.created && two.created && three.created);
        ASSERT_TRUE(one.Send(LocateDatagram(0, 8811, "One"), port));
        ASSERT_TRUE(two.Send(LocateDatagram(0, 8811, "Two"), port));
        ASSERT_TRUE(three.Send(LocateDatagram(0, 8811, "Three"), port));
    } else if (getenv("TAVLO_NATIVE_TESTDESK")) {
        // Wine binds a UDP socket on an address of no interface to any address, so its datagrams leave from
        // 127.0.0.1: the native desk sends from the other addresses instead.
        ASSERT_TRUE(AnnounceFromNativeDesk("127.0.0.1", "One", port));
        ASSERT_TRUE(AnnounceFromNativeDesk("127.0.0.2", "Two", port));
        ASSERT_TRUE(AnnounceFromNativeDesk("127.0.0.3", "Three", port));
    } else {
        GTEST_SKIP() << "UDP from 127.0.0.2 leaves from 127.0.0.1 here (Wine binds a UDP socket on an address of "
                        "no interface to any address) and TAVLO_NATIVE_TESTDESK names no native desk";
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 3; })) << Events();
    EXPECT_STREQ(listener->Find("127.0.0.2")->m_name, "Two");
    EXPECT_STREQ(listener->Find("127.0.0.3")->m_name, "Three");

    listener->events.clear();
    g_tick += 8001;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 0; })) << Events();
    // The desks may have arrived in any order; all three go in the one tick.
    std::vector<std::string> removed = listener->events;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"removed One", "removed Three", "removed Two"}));
}

TEST_F(RemoteListenerTest, OversizeEmptyAndForeignDatagramsAreDroppedAndTheNextOneIsRead) {
    listener->SetLog(&log);
    CSender sender("127.0.0.1");
    ASSERT_TRUE(sender.created);
    ASSERT_TRUE(sender.Send(LocateDatagram(0, 8811, std::string(20000, 'o')), port));
    ASSERT_TRUE(sender.Send(std::string(), port));
    std::string otherTag = LocateDatagram(0, 8811, "Other");
    otherTag.replace(12, 4, "DPng");
    ASSERT_TRUE(sender.Send(otherTag, port));
    ASSERT_TRUE(sender.Send(LocateDatagram(0, 8811, "Real"), port));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 1; }));
    EXPECT_EQ(listener->events, std::vector<std::string>{"added Real"});
    // Only the valid announcement was logged: the oversize one was not handed on cut short.
    CString text;
    log.GetText(text);
    EXPECT_EQ(std::string(text).find("Locate Message"), std::string(text).rfind("Locate Message"));
    EXPECT_NE(std::string(text).find("name 'Real'"), std::string::npos);

    // The largest datagram that is looked at whole: 16384 bytes.
    std::string name(CRemoteListenerSocket::kDatagramSize - 20, 'n');
    ASSERT_EQ(LocateDatagram(0, 8811, name).size(), CRemoteListenerSocket::kDatagramSize);
    ASSERT_TRUE(sender.Send(LocateDatagram(0, 8811, name), port));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->events.size() == 2; }));
    EXPECT_EQ(listener->GetFirstDesk()->m_name.GetLength(), (int)name.size());
}

TEST_F(RemoteListenerTest, ABurstOfDatagramsIsReadCompletely) {
    CSender sender("127.0.0.1");
    ASSERT_TRUE(sender.created);
    const int burst = 150; // more than one read notification handles
    for (int i = 0; i < burst; ++i) {
        ASSERT_TRUE(sender.Send(LocateDatagram(0, 8811, "Desk " + std::to_string(i)), port));
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->events.size() == (size_t)burst; }, 10000))
        << listener->events.size() << " of " << burst;
    EXPECT_EQ(listener->events.back(), "changed Desk " + std::to_string(burst - 1));
}

TEST_F(RemoteListenerTest, StartTwiceKeepsTheSocketAndStopKeepsTheList) {
    SOCKET socket = listener->GetSocket().m_hSocket;
    EXPECT_TRUE(listener->Start());
    EXPECT_EQ(listener->GetSocket().m_hSocket, socket);

    listener->AddDesk("Manual", "deskhost", 8811, 8811, FALSE);
    listener->Stop();
    EXPECT_FALSE(listener->IsStarted());
    EXPECT_EQ(listener->GetSocket().m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(listener->Count(), 1);
}

TEST_F(RemoteListenerTest, StopEndsTheTickAndTheTimerOfAHold) {
    // A timer left running would call into the listener after Stop, and after the listener is deleted.
    g_tick += 2000;
    ASSERT_TRUE(listener->HoldsReading());
    ASSERT_EQ(listener->timers.size(), 2u);
    listener->Stop();
    for (UINT_PTR id : listener->timers) {
        void* callback = nullptr;
        EXPECT_FALSE(g_CallbackTimerProcs.Lookup(reinterpret_cast<void*>(id), callback)) << "timer " << id;
    }
}

TEST_F(RemoteListenerTest, ABindThatFailsClosesTheSocketAndKeepsTheError) {
    // A port held exclusively by another socket.
    CAsyncSocket holder;
    ASSERT_TRUE(holder.Socket(SOCK_DGRAM, 0));
    BOOL exclusive = TRUE;
    holder.SetSockOpt(SO_EXCLUSIVEADDRUSE, &exclusive, sizeof exclusive);
    ASSERT_TRUE(holder.Bind(0, "127.0.0.1"));
    CString address;
    UINT held = 0;
    ASSERT_TRUE(holder.GetSockName(address, held));

    CRemoteListenerSocket socket;
    EXPECT_FALSE(socket.CreateUdp((WORD)held, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    int error = ::WSAGetLastError();
    EXPECT_TRUE(error == WSAEACCES || error == WSAEADDRINUSE) << error;
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
}

TEST_F(RemoteListenerTest, TheTestDeskAnnouncesItself) {
    testsupport::CTempFile record("tdk");
    ASSERT_FALSE(record.Path().empty());
    testsupport::CTestDeskProcess desk;
    ASSERT_TRUE(desk.Start("--udp-port " + std::to_string(port) +
                           " --period 100 --count 3 --duration 30 --name \"Wine Desk\" --tcp-port 9123 --passworded"
                           " --record \"" +
                           record.Path() + "\""));

    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 1; }, 20000));
    CRemoteListenerDesk* found = listener->Find("127.0.0.1");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->m_name, "Wine Desk");
    EXPECT_EQ(found->m_port, 9123);
    EXPECT_EQ(found->m_passworded, 1u);

    DWORD code = 1;
    ASSERT_TRUE(desk.WaitForExit(20000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_SAME_TEXT(record.Read(), "started\nannounced 1\nannounced 2\nannounced 3\nstopped finished\n");
    EXPECT_EQ(listener->events, std::vector<std::string>{"added Wine Desk"});
}

TEST_F(RemoteListenerTest, AFloodThatKeepsTheQueueBusyStillLetsSilentDesksAgeOut) {
    // A desk last heard before the flood, then silent past the limit.
    std::string silent = LocateDatagram(0, 8811, "Silent");
    CRemoteNetworkPacket packet;
    packet.Assign((DWORD)silent.size(), (const BYTE*)silent.data(), 0, 0);
    listener->OnLocateMessage(&packet, "127.0.0.50", 50000);
    ASSERT_NE(listener->Find("127.0.0.50"), nullptr);
    g_tick += 8001;

    // One address renaming itself with every datagram, as fast as a thread can send, for at most 20 s: faster
    // than the thread reads them, so a read notification is always queued.
    std::atomic<bool> stop{false}, flooding{true};
    std::thread flooder([&] {
        SOCKET s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = ::inet_addr("127.0.0.1");
        to.sin_port = htons((u_short)port);
        const DWORD start = ::GetTickCount();
        for (int i = 0; i < 2000000 && !stop && ::GetTickCount() - start < 20000; ++i) {
            std::string d = LocateDatagram(0, 8811, "Flood " + std::to_string(i));
            ::sendto(s, d.data(), (int)d.size(), 0, (const sockaddr*)&to, sizeof to);
        }
        ::closesocket(s);
        flooding = false;
    });
    // Pumps one message at a time: a loop that drains the queue before it looks would not look until the flood
    // is over.
    bool removed = false, removedDuringFlood = false;
    const DWORD start = ::GetTickCount();
    while (!removed && ::GetTickCount() - start < 15000) {
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        } else {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        if (!listener->Find("127.0.0.50")) {
            removed = true;
            removedDuringFlood = flooding;
        }
    }
    stop = true;
    flooder.join();
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removedDuringFlood) << "the tick ran only once the flood was over";
    EXPECT_EQ(listener->events.front(), "added Silent");
    EXPECT_NE(std::find(listener->events.begin(), listener->events.end(), "removed Silent"), listener->events.end());
    EXPECT_TRUE(listener->IsIndexInStep());

    // Reading goes on after the flood: what it left waiting is read up to a last announcement, the flooding desk
    // falls silent and ages out, and a desk announcing itself afterwards appears.
    CSender sender("127.0.0.1");
    ASSERT_TRUE(sender.created);
    ASSERT_TRUE(sender.Send(LocateDatagram(0, 8811, "After"), port));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->events.back() == "changed After"; }, 10000))
        << listener->events.back();
    g_tick += 8001;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 0; })) << listener->events.back();
    ASSERT_TRUE(sender.Send(LocateDatagram(0, 8811, "New"), port));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->events.back() == "added New"; }))
        << listener->events.back();
}

TEST_F(RemoteListenerTest, AHoldEndsAndTheDatagramsWaitingAreReadWhenTheTickHasStopped) {
    enum Stopped { Killed, NotMadeAtStart, NoTimerAtAll };
    // Each case on a listener of its own; a failed assertion ends only its case.
    auto check = [&](Stopped stopped) {
        listener = std::make_unique<CTestListener>(0);
        listener->ticksRefused = stopped == NotMadeAtStart ? 1 : 0;
        listener->timersRefused = stopped == NoTimerAtAll;
        StartListener();
        if (stopped == Killed) {
            ASSERT_NE(listener->tickId, 0u);
            KillCallbackTimer(listener->tickId);
        }
        CSender sender("127.0.0.1");
        ASSERT_TRUE(sender.created);
        // Each time no timer message has run for longer than the limit the next notification holds reading: the
        // hold must end by itself, twice over. Reading is held only when a timer can end the hold.
        for (int round = 1; round <= 2; ++round) {
            g_tick += 2000;
            EXPECT_EQ(listener->HoldsReading(), stopped != NoTimerAtAll) << "round " << round;
            const std::string name = "Desk " + std::to_string(round);
            ASSERT_TRUE(sender.Send(LocateDatagram(0, 8811, name), port));
            const std::string expected = (round == 1 ? "added " : "changed ") + name;
            ASSERT_TRUE(testsupport::PumpUntil([&] {
                return !listener->events.empty() && listener->events.back() == expected;
            })) << "round "
                << round << ": " << Events();
        }
        if (stopped == NotMadeAtStart) {
            // The tick, made at a read notification after all, ages the silent desk out.
            g_tick += 8001;
            ASSERT_TRUE(testsupport::PumpUntil([&] { return listener->Count() == 0; })) << Events();
        }
    };
    const struct {
        const char* name;
        Stopped stopped;
    } cases[] = {
        {"tick killed after start", Killed},
        {"tick not made at start, made later", NotMadeAtStart},
        {"no timer can be made", NoTimerAtAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check(c.stopped);
    }
}
