/*
 * Tests the listener core that keeps a list of desks from "Loct" announcements. Raw datagrams are
 * built byte by byte and fed to OnLocateMessage with a sender address and a UDP source port. A
 * subclass records each added, changed and removed callback as one text line, so a whole run of
 * events can be compared at once. A fake tick source is installed in SetUp and cleared in
 * TearDown, so tests can move time by exact milliseconds and check OnTick ageing at its
 * boundaries. The tests cover the matching rules, what counts as a change, which datagrams are
 * dropped or logged, how logged names are made printable, and that the address index agrees with a
 * linear search.
 */
#include "foundation/Log.h"
#include "foundation/XTime.h"
#include "protocol/RemoteListenerCore.h"
#include "protocol/RemoteNetworkPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Fake clock returned by FakeTick and shared by every test in this file; SetUp resets it to 100000
// so each test starts from the same time.
DWORD g_tick = 0;
DWORD FakeTick() {
    return g_tick;
}

typedef std::vector<unsigned char> Bytes;

// Appends v with the low byte first, so 0x00000010 becomes 10 00 00 00.
void PutU32(Bytes& b, DWORD v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back((unsigned char)(v >> (8 * i)));
    }
}

// A "Loct" datagram written byte by byte from the wire format.
Bytes Locate(BYTE flag, WORD port, const std::string& name, DWORD version = 1) {
    // Layout: four magic bytes, a 4-byte version, a 4-byte length, the tag "Loct", a flag byte,
    // the port low byte then high byte, and the name with its NUL.
    Bytes b = {'K', 'V', '7', 'R'};
    PutU32(b, version);
    // The length counts the 16 header bytes, 3 bytes of flag and port, and the name with its NUL.
    // For "Desk A" that is 16 + 3 + 6 + 1 = 26, which is also the size of the whole datagram.
    PutU32(b, (DWORD)(16 + 3 + name.size() + 1));
    // Port 8811 is 0x226B, so it is written as 0x6B followed by 0x22.
    b.insert(b.end(), {'L', 'o', 'c', 't', flag, (unsigned char)(port & 0xFF), (unsigned char)(port >> 8)});
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    return b;
}

class CRecordingListener : public CRemoteListenerCore {
public:
    std::vector<std::string> events;
    // Once false it stays false. Tests assert it is still true, so every removed desk must still
    // be linked when OnDeskRemoved runs.
    bool removedWasInList = true;

    void OnDeskAdded(CRemoteListenerDesk* desk) override { events.push_back("added " + Describe(desk)); }
    void OnDeskChanged(CRemoteListenerDesk* desk) override { events.push_back("changed " + Describe(desk)); }
    void OnDeskRemoved(CRemoteListenerDesk* desk) override {
        // Holds walks the list at the moment of the callback, which shows whether the core reports
        // the removal before it unlinks the record.
        removedWasInList = removedWasInList && Holds(desk);
        events.push_back("removed " + Describe(desk));
    }

    // Walks from GetFirstDesk without using the core's index, so it gives an independent check of
    // membership.
    bool Holds(const CRemoteListenerDesk* wanted) const {
        for (CRemoteListenerDesk* d = GetFirstDesk(); d; d = d->GetNextDesk()) {
            if (d == wanted) {
                return true;
            }
        }
        return false;
    }
    int Count() const { return GetDeskList().GetCount(); }
    // Returns the record index steps from the head, or null when the list is shorter than that.
    CRemoteListenerDesk* At(int index) const {
        CRemoteListenerDesk* d = GetFirstDesk();
        for (; d && index > 0; --index) {
            d = d->GetNextDesk();
        }
        return d;
    }
    // m_passworded is printed as a number, so a flag byte of 7 shows as "pw 7" rather than as a
    // boolean.
    static std::string Describe(const CRemoteListenerDesk* d) {
        return std::string(d->m_name) + "@" + std::string(d->m_address) + ":" + std::to_string(d->m_port) + " src " +
               std::to_string(d->m_sourcePort) + " pw " + std::to_string(d->m_passworded) +
               (d->m_autoDiscovered ? " auto" : " manual");
    }
};

class RemoteListenerCoreTest : public ::testing::Test {
protected:
    // Installs the fake tick before any step reads the time, so Advance decides the ages that
    // OnTick measures.
    void SetUp() override {
        g_tick = 100000;
        SetTickSourceForTest(FakeTick);
    }
    // Clears the test tick source so no later test sees this fixture's fake clock.
    void TearDown() override { SetTickSourceForTest(nullptr); }

    void Receive(const Bytes& bytes, const char* from = "127.0.0.1", DWORD port = 50000) {
        CRemoteNetworkPacket packet;
        // An empty vector has no usable data pointer, so null is passed instead; the assertion
        // tolerates a failed Assign only in that empty case.
        ASSERT_TRUE(packet.Assign((DWORD)bytes.size(), bytes.empty() ? nullptr : bytes.data(), 0, 0) || bytes.empty());
        listener.OnLocateMessage(&packet, from, port);
    }
    void Advance(DWORD ms) { g_tick += ms; }
    // Returns the whole log as one string; callers search it or compare its tail, because each
    // line starts with a time stamp.
    std::string LogText() {
        CString text;
        log.GetText(text);
        return std::string(text);
    }

    CRecordingListener listener;
    CLog log;
};
} // namespace

TEST_F(RemoteListenerCoreTest, FirstAnnouncementAddsARecordAndRepeatsOnlyRefreshIt) {
    // The first datagram from an unknown address creates an auto-discovered record. It holds the
    // sender address, the announced port, and the source port 50000 that Receive uses by default.
    Receive(Locate(0, 8811, "Desk A"));
    ASSERT_EQ(listener.Count(), 1);
    CRemoteListenerDesk* desk = listener.At(0);
    EXPECT_EQ(listener.events, std::vector<std::string>{"added Desk A@127.0.0.1:8811 src 50000 pw 0 auto"});
    EXPECT_EQ(desk->m_lastSeen, GetTime64());

    // Three identical repeats one second apart only move m_lastSeen forward. No callback fires, so
    // events keeps its single "added" line.
    for (int i = 0; i < 3; ++i) {
        Advance(1000);
        Receive(Locate(0, 8811, "Desk A"));
        EXPECT_EQ(desk->m_lastSeen, GetTime64());
    }
    EXPECT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.Count(), 1);
}

TEST_F(RemoteListenerCoreTest, AnyDifferingFieldIsAChange) {
    struct Case {
        const char* what;
        BYTE flag;
        WORD port;
        const char* name;
        DWORD sourcePort;
        const char* expected;
    } cases[] = {
        {"rename", 0, 8811, "Desk B", 50000, "changed Desk B@127.0.0.1:8811 src 50000 pw 0 auto"},
        {"name differs only in case", 0, 8811, "desk a", 50000, "changed desk a@127.0.0.1:8811 src 50000 pw 0 auto"},
        {"new display port", 0, 9000, "Desk A", 50000, "changed Desk A@127.0.0.1:9000 src 50000 pw 0 auto"},
        {"flag byte kept unchanged", 7, 8811, "Desk A", 50000, "changed Desk A@127.0.0.1:8811 src 50000 pw 7 auto"},
        {"new UDP source port", 0, 8811, "Desk A", 50001, "changed Desk A@127.0.0.1:8811 src 50001 pw 0 auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh listener in each case keeps one case's record from affecting the next.
        CRecordingListener fresh;
        CRemoteNetworkPacket packet;
        Bytes first = Locate(0, 8811, "Desk A"), second = Locate(c.flag, c.port, c.name);
        packet.Assign((DWORD)first.size(), first.data(), 0, 0);
        fresh.OnLocateMessage(&packet, "127.0.0.1", 50000);
        CRemoteListenerDesk* desk = fresh.At(0);
        packet.Assign((DWORD)second.size(), second.data(), 0, 0);
        fresh.OnLocateMessage(&packet, "127.0.0.1", c.sourcePort);
        ASSERT_EQ(fresh.events.size(), 2u);
        EXPECT_EQ(fresh.events[1], c.expected);
        // The change is made in place: At(0) still returns the pointer taken after the first
        // announcement. Names are compared with case, so "desk a" counts as a change even though
        // addresses match ignoring case.
        EXPECT_EQ(fresh.At(0), desk);
        EXPECT_EQ(fresh.Count(), 1);
    }
}

TEST_F(RemoteListenerCoreTest, ManualDeskAtADottedAddressIsUpdatedInPlaceAndNeverExpires) {
    // A manual record with source port 8811 and the password flag set; its event line ends in
    // "manual".
    listener.AddDesk("Stage Left", "127.0.0.5", 8811, 8811, TRUE);
    EXPECT_EQ(listener.events, std::vector<std::string>{"added Stage Left@127.0.0.5:8811 src 8811 pw 1 manual"});
    // An announcement from the manual record's address replaces its name, port, source port and
    // flag, but the record stays manual.
    Receive(Locate(0, 8822, "Announced"), "127.0.0.5", 41000);
    ASSERT_EQ(listener.Count(), 1);
    EXPECT_EQ(listener.events.back(), "changed Announced@127.0.0.5:8822 src 41000 pw 0 manual");

    // 60000 ms is far beyond the 8000 ms that removes discovered records, yet OnTick keeps the
    // manual one.
    Advance(60000);
    listener.OnTick();
    EXPECT_EQ(listener.Count(), 1);
    // Only RemoveDesk takes a manual record out, and the removal reports the values from the last
    // announcement.
    listener.RemoveDesk(listener.At(0));
    EXPECT_EQ(listener.Count(), 0);
    EXPECT_EQ(listener.events.back(), "removed Announced@127.0.0.5:8822 src 41000 pw 0 manual");
}

TEST_F(RemoteListenerCoreTest, AddressesMatchIgnoringCaseAndOnlyTheFirstOfTwoManualRecords) {
    // Three manual records: "deskhost", and two host names that differ from each other only in
    // case.
    listener.AddDesk("Host", "deskhost", 8811, 8811, FALSE);
    listener.AddDesk("First", "DeskHost.Local", 8811, 8811, FALSE);
    listener.AddDesk("Second", "deskhost.local", 8811, 8811, FALSE);
    listener.events.clear();

    // A host name never equals a dotted sender address: a discovered record goes beside it.
    Receive(Locate(0, 8811, "Real"), "127.0.0.9");
    EXPECT_EQ(listener.events, std::vector<std::string>{"added Real@127.0.0.9:8811 src 50000 pw 0 auto"});

    // The core compares whatever sender text it is given; the first record equal ignoring case takes it.
    Receive(Locate(0, 8811, "Lit"), "DESKHOST.LOCAL", 8811);
    EXPECT_EQ(listener.events.back(), "changed Lit@DESKHOST.LOCAL:8811 src 8811 pw 0 manual");
    EXPECT_EQ(std::string(listener.At(1)->m_name), "Lit");
    EXPECT_EQ(std::string(listener.At(2)->m_name), "Second");
    // Host, Lit (formerly First), Second and Real make four records; none was removed.
    EXPECT_EQ(listener.Count(), 4);
}

TEST_F(RemoteListenerCoreTest, DiscoveredDesksAgeOutAfterMoreThan8000Ms) {
    // A and B are seen at tick 100000; the manual record is added; C is seen at 100500.
    Receive(Locate(0, 8811, "A"), "127.0.0.1");
    Receive(Locate(0, 8811, "B"), "127.0.0.2");
    listener.AddDesk("Manual", "127.0.0.3", 8811, 8811, FALSE);
    Advance(500);
    Receive(Locate(0, 8811, "C"), "127.0.0.4");
    listener.events.clear();

    Advance(7500); // A and B silent for exactly 8000 ms
    listener.OnTick();
    // An age of exactly 8000 ms is kept; only a larger age removes a record.
    EXPECT_EQ(listener.Count(), 4);

    Advance(1); // 8001 ms: both go in one tick, head first; C (7501 ms) and the manual record stay
    listener.OnTick();
    // Records are removed in list order in a single tick, and each callback still finds its record
    // linked.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"removed A@127.0.0.1:8811 src 50000 pw 0 auto",
                                                         "removed B@127.0.0.2:8811 src 50000 pw 0 auto"}));
    EXPECT_TRUE(listener.removedWasInList);
    ASSERT_EQ(listener.Count(), 2);
    // The survivors keep their relative order: Manual was added before C was announced.
    EXPECT_EQ(std::string(listener.At(0)->m_name), "Manual");
    EXPECT_EQ(std::string(listener.At(1)->m_name), "C");

    // C was seen at 100500 and the tick is now 108501, so its age is 8001 ms and it goes on this
    // tick.
    Advance(500);
    listener.OnTick();
    EXPECT_EQ(listener.Count(), 1);
    // An hour later the manual record is still there.
    Advance(3600000);
    listener.OnTick();
    EXPECT_EQ(listener.Count(), 1);
}

TEST_F(RemoteListenerCoreTest, AnAnnouncementRestartsTheAgeing) {
    Receive(Locate(0, 8811, "A"));
    // The second announcement at 8000 ms sets m_lastSeen again. The next 8000 ms leave an age of
    // exactly 8000, so the record stays; one more millisecond removes it.
    Advance(8000);
    Receive(Locate(0, 8811, "A"));
    Advance(8000);
    listener.OnTick();
    EXPECT_EQ(listener.Count(), 1);
    Advance(1);
    listener.OnTick();
    EXPECT_EQ(listener.Count(), 0);
}

TEST_F(RemoteListenerCoreTest, JunkDatagramsAreDroppedAndOnlyTruncatedLocatesAreLogged) {
    Bytes valid = Locate(1, 8811, "Desk");
    // Returns the first n bytes of the valid datagram.
    auto cut = [&](size_t n) { return Bytes(valid.begin(), valid.begin() + (long)n); };
    Bytes wrongMagic = valid, wrongTag = valid, noNul = valid;
    // Byte 3 is the last magic byte. Byte 12 is the first tag byte, changed from 'L' to 'l'. noNul
    // overwrites the terminating NUL with 'x'.
    wrongMagic[3] = 'X';
    wrongTag[12] = 'l';
    noNul.back() = 'x';
    struct Case {
        const char* what;
        Bytes bytes;
        const char* logged; // NULL: no log line
    } cases[] = {
        {"empty datagram", Bytes(), nullptr},
        {"15 header bytes", cut(15), nullptr},
        {"wrong magic", wrongMagic, nullptr},
        {"another tag", wrongTag, nullptr},
        {"header only", cut(16), "pw 0, port 0, name ''"},
        {"flag only", cut(17), "pw 1, port 0, name ''"},
        {"half a port", cut(18), "pw 1, port 0, name ''"},
        {"no name byte", cut(19), "pw 1, port 8811, name ''"},
        {"name without its NUL", noNul, "pw 1, port 8811, name ''"},
    };
    // Anything shorter than 16 bytes, or with the wrong magic or tag, is dropped without a log
    // line. A full header with the Loct tag is always logged. Fields that are absent or incomplete
    // log as 0 or empty, and no record is added.
    listener.SetLog(&log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A before-and-after difference of exactly one shows that one log line was written.
        DWORD before = log.GetChangeCount();
        Receive(c.bytes);
        EXPECT_EQ(listener.Count(), 0);
        EXPECT_TRUE(listener.events.empty());
        if (c.logged) {
            EXPECT_EQ(log.GetChangeCount(), before + 1);
            std::string expected = std::string("Locate Message Received from 127.0.0.1, ") + c.logged + "\r\n";
            std::string text = LogText();
            // Compares the end of the log with the expected line; the min keeps substr in range
            // when the log is shorter than the expected text.
            EXPECT_EQ(text.substr(text.size() - std::min(text.size(), expected.size())), expected);
        } else {
            EXPECT_EQ(log.GetChangeCount(), before);
        }
    }
}

TEST_F(RemoteListenerCoreTest, HeaderVersionLengthAndTrailingBytesAreNotTested) {
    // A version of 2 is accepted like version 1.
    Bytes v2 = Locate(0, 8811, "Two", 2);
    Receive(v2, "127.0.0.1");
    Bytes oddLength = Locate(0, 8811, "Odd");
    // Sets the low byte of the length field to 0xFF and appends five bytes after the NUL. Neither
    // stops the record "Odd" from being added.
    oddLength[8] = 0xFF;
    oddLength.insert(oddLength.end(), {'t', 'r', 'a', 'i', 'l'});
    Receive(oddLength, "127.0.0.2");
    EXPECT_EQ(listener.events, (std::vector<std::string>{"added Two@127.0.0.1:8811 src 50000 pw 0 auto",
                                                         "added Odd@127.0.0.2:8811 src 50000 pw 0 auto"}));
}

TEST_F(RemoteListenerCoreTest, LogLineShowsTheAnnouncementWithTheNameMadePrintable) {
    listener.SetLog(&log);
    Receive(Locate(3, 8811, "Desk"), "127.0.0.1");
    // The logged line holds the sender, the flag as "pw", the port, and the name in quotes, after
    // the time stamp and " - ".
    EXPECT_NE(LogText().find(" - Locate Message Received from 127.0.0.1, pw 3, port 8811, name 'Desk'\r\n"),
              std::string::npos);

    // In the logged name, CR, LF, tab and 0x7F each become '?', so the name cannot start a new log
    // line of its own.
    std::string hostile = "Evil\r\n12:00:00 - Forged\tline\x7f";
    Receive(Locate(0, 8811, hostile), "127.0.0.2");
    EXPECT_NE(LogText().find("name 'Evil??12:00:00 - Forged?line?'\r\n"), std::string::npos);
    EXPECT_EQ(LogText().find("\n12:00:00 - Forged"), std::string::npos);
    // The record keeps the name as announced.
    EXPECT_EQ(std::string(listener.At(1)->m_name), hostile);

    // A 5000-character name is logged cut to REMOTE_DESK_LOGGED_NAME_MAX characters followed by
    // "...", while the record keeps all 5000.
    std::string longName(5000, 'n');
    Receive(Locate(0, 8811, longName), "127.0.0.3");
    std::string text = LogText();
    EXPECT_NE(text.find("name '" + std::string(REMOTE_DESK_LOGGED_NAME_MAX, 'n') + "...'\r\n"), std::string::npos);
    EXPECT_EQ(std::string(listener.At(2)->m_name), longName);
}

TEST_F(RemoteListenerCoreTest, RemoveDeskTakesOnlyManualRecordsOfItsOwnList) {
    Receive(Locate(0, 8811, "Auto"));
    listener.AddDesk("Manual", "10.0.0.1", 8811, 8811, FALSE);
    CRecordingListener other;
    other.AddDesk("Elsewhere", "10.0.0.2", 8811, 8811, FALSE);
    listener.events.clear();

    // A null pointer, an auto-discovered record, and a record from another listener are all
    // ignored: no callback fires and both counts stay the same.
    listener.RemoveDesk(nullptr);
    listener.RemoveDesk(listener.At(0));
    listener.RemoveDesk(other.At(0));
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(listener.Count(), 2);
    EXPECT_EQ(other.Count(), 1);

    // "Auto" is at index 0 and "Manual" at index 1.
    CRemoteListenerDesk* manual = listener.At(1);
    listener.RemoveDesk(manual);
    EXPECT_TRUE(listener.removedWasInList);
    EXPECT_EQ(listener.events, std::vector<std::string>{"removed Manual@10.0.0.1:8811 src 8811 pw 0 manual"});
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_FALSE(listener.Holds(manual));
}

TEST_F(RemoteListenerCoreTest, AddDeskTakesNullTextsAsEmpty) {
    // A null name and a null address show as empty text. The two ports are kept as given, and
    // m_lastSeen is set to the current time.
    listener.AddDesk(nullptr, nullptr, 8811, 8812, TRUE);
    ASSERT_EQ(listener.Count(), 1);
    EXPECT_EQ(listener.events, std::vector<std::string>{"added @:8811 src 8812 pw 1 manual"});
    EXPECT_EQ(listener.At(0)->m_lastSeen, GetTime64());
}

// A max of -1 never cuts. A max of 3 keeps three characters and adds "..." only when the text is
// longer. Bytes of 0x80 and above are left as they are, while control characters such as ESC
// become '?'. A null text gives "".
TEST(RemotePrintableText, ReplacesControlCharactersAndCutsLongTexts) {
    struct Case {
        const char* text;
        int max;
        const char* expected;
    } cases[] = {
        {"Plain Desk", -1, "Plain Desk"},
        {"a\rb\nc\td\x1b", -1, "a?b?c?d?"},
        {"\xc3\xa9t\xe9 \x82\xa0", -1, "\xc3\xa9t\xe9 \x82\xa0"}, // code page bytes stay
        {"abcdef", 3, "abc..."},
        {"abc", 3, "abc"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(RemotePrintableText(c.text, c.max), c.expected);
    }
    EXPECT_STREQ(RemotePrintableText(nullptr), "");
}

namespace {
// One step of an index case: an announcement, time passing then the tick, or a manual desk added or removed.
struct IndexStep {
    // kind decides which fields are used. Announce uses address, name, port, flag and sourcePort.
    // Tick uses only advanceMs, AddManual uses address and name, and RemoveManual uses only the
    // address.
    enum Kind { Announce, Tick, AddManual, RemoveManual } kind;
    const char* address = "";
    const char* name = "";
    WORD port = 8811;
    BYTE flag = 0;
    DWORD sourcePort = 50000;
    DWORD advanceMs = 0;
};

IndexStep Announce(const char* address, const char* name, WORD port = 8811, BYTE flag = 0, DWORD sourcePort = 50000) {
    // Values follow the order in which the fields are declared, so this list must change whenever
    // that order does.
    return {IndexStep::Announce, address, name, port, flag, sourcePort, 0};
}
IndexStep TickAfter(DWORD ms) {
    IndexStep s{IndexStep::Tick};
    s.advanceMs = ms;
    return s;
}
IndexStep AddManual(const char* address, const char* name) {
    return {IndexStep::AddManual, address, name};
}
// Removes the first manual record, from the head, whose address is exactly this text.
IndexStep RemoveManual(const char* address) {
    return {IndexStep::RemoveManual, address};
}

// The record an announcement from address must refresh, found the slow way.
CRemoteListenerDesk* FirstWithAddress(const CRemoteListenerCore& listener, const std::string& address) {
    for (CRemoteListenerDesk* d = listener.GetFirstDesk(); d; d = d->GetNextDesk()) {
        // CompareNoCase applies the same case-blind match that a sender address gets, so this walk
        // says which record FindDesk should return.
        if (d->m_address.CompareNoCase(address.c_str()) == 0) {
            return d;
        }
    }
    return nullptr;
}

std::string Upper(std::string text) {
    for (char& ch : text) {
        // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative
        // values.
        ch = (char)toupper((unsigned char)ch);
    }
    return text;
}
} // namespace

TEST_F(RemoteListenerCoreTest, TheAddressIndexFollowsTheListThroughEveryKindOfEvent) {
    struct Case {
        const char* what;
        std::vector<IndexStep> steps;
        // Trace of "several expire in one tick": A and B go at 8001 ms. C, seen at 500, goes at
        // 8501 with age 8001. D, announced again at 8001, stays with Manual, which leaves 2.
        int left; // records at the end
    } cases[] = {
        {"desks appear", {Announce("127.0.0.2", "A"), Announce("127.0.0.3", "B"), Announce("127.0.0.4", "C")}, 3},
        {"rename", {Announce("127.0.0.2", "A"), Announce("127.0.0.3", "B"), Announce("127.0.0.2", "A2")}, 2},
        {"new display port", {Announce("127.0.0.2", "A"), Announce("127.0.0.2", "A", 9000)}, 1},
        {"password flag", {Announce("127.0.0.2", "A"), Announce("127.0.0.2", "A", 8811, 1)}, 1},
        {"new source port", {Announce("127.0.0.2", "A"), Announce("127.0.0.2", "A", 8811, 0, 50001)}, 1},
        {"address in another case",
         {AddManual("deskhost", "Manual"), Announce("DeskHost", "Lit"), Announce("DESKHOST", "Lit again")},
         1},
        {"several expire in one tick",
         {Announce("127.0.0.2", "A"), Announce("127.0.0.3", "B"), AddManual("127.0.0.9", "Manual"), TickAfter(500),
          Announce("127.0.0.4", "C"), Announce("127.0.0.5", "D"), TickAfter(7501), Announce("127.0.0.5", "D"),
          TickAfter(500)},
         2},
        {"an expired desk comes back as a new record",
         {Announce("127.0.0.2", "A"), Announce("127.0.0.3", "B"), TickAfter(8001), Announce("127.0.0.2", "A")},
         1},
        {"removal of the first of two manual desks at one address",
         {AddManual("10.0.0.1", "First"), AddManual("10.0.0.1", "Second"), RemoveManual("10.0.0.1"),
          Announce("10.0.0.1", "Announced")},
         1},
        {"removal of a manual desk an announcement took over",
         {AddManual("127.0.0.7", "Manual"), Announce("127.0.0.7", "Announced"), RemoveManual("127.0.0.7"),
          Announce("127.0.0.7", "Back")},
         1},
    };
    // A fresh listener per case. After each step the index must pass IsIndexInStep. Then, for
    // every address seen so far, FindDesk must agree with a linear case-blind search for the
    // address, its upper-case form, and a longer text ending in ".1".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingListener fresh;
        std::vector<std::string> addresses;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const IndexStep& step = c.steps[i];
            // Tick steps push an empty address, so FindDesk("") is compared too.
            addresses.push_back(step.address);
            switch (step.kind) {
            case IndexStep::Announce: {
                Bytes bytes = Locate(step.flag, step.port, step.name);
                CRemoteNetworkPacket packet;
                packet.Assign((DWORD)bytes.size(), bytes.data(), 0, 0);
                fresh.OnLocateMessage(&packet, step.address, step.sourcePort);
                break;
            }
            case IndexStep::Tick:
                Advance(step.advanceMs);
                fresh.OnTick();
                break;
            case IndexStep::AddManual:
                fresh.AddDesk(step.name, step.address, 8811, 8811, FALSE);
                break;
            case IndexStep::RemoveManual:
                for (CRemoteListenerDesk* d = fresh.GetFirstDesk(); d; d = d->GetNextDesk()) {
                    // This match uses exact case, unlike the core's lookup, so only a record whose
                    // address has this exact text is removed.
                    if (!d->m_autoDiscovered && d->m_address == step.address) {
                        fresh.RemoveDesk(d);
                        break;
                    }
                }
                break;
            }
            ASSERT_TRUE(fresh.IsIndexInStep()) << "after step " << i;
            for (const std::string& address : addresses) {
                for (const std::string& asked : {address, Upper(address), address + ".1"}) {
                    EXPECT_EQ(fresh.FindDesk(asked.c_str()), FirstWithAddress(fresh, asked))
                        << "after step " << i << ", address " << asked;
                }
            }
        }
        EXPECT_EQ(fresh.Count(), c.left);
        // Every removal the steps caused reached the callback while the record was still linked.
        EXPECT_TRUE(fresh.removedWasInList);
    }
}

TEST_F(RemoteListenerCoreTest, AFloodFromManyAddressesLeavesNothingBehindOnceItAgesOut) {
    listener.AddDesk("Manual", "10.9.9.9", 8811, 8811, FALSE);
    const Bytes bytes = Locate(0, 8811, "Flood");
    CRemoteNetworkPacket packet;
    packet.Assign((DWORD)bytes.size(), bytes.data(), 0, 0);
    const int flood = 20000;
    for (int i = 0; i < flood; ++i) {
        const std::string from =
            "10." + std::to_string(i >> 16) + "." + std::to_string(i >> 8 & 255) + "." + std::to_string(i & 255);
        listener.OnLocateMessage(&packet, from.c_str(), 50000);
    }
    // Each sender is new, so each one adds a record: 20000 plus the manual one.
    ASSERT_EQ(listener.Count(), flood + 1);
    const size_t floodCapacity = listener.GetIndexCapacity();

    // Every flood record is now 8001 ms old, so all of them go in this one tick.
    Advance(8001);
    listener.OnTick();
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_TRUE(listener.IsIndexInStep());
    EXPECT_EQ(listener.FindDesk("10.0.0.1"), nullptr);
    EXPECT_EQ(listener.FindDesk("10.9.9.9"), listener.GetFirstDesk());
    // The index's table shrinks with the list instead of keeping the flood's size.
    EXPECT_LT(listener.GetIndexCapacity(), floodCapacity / 100);
}

TEST_F(RemoteListenerCoreTest, OneAddressChangingItsNameEveryTimeKeepsOneRecord) {
    for (int i = 0; i < 1000; ++i) {
        // The address stays the same while the name changes each time. The first datagram adds the
        // record, and each of the other 999 is reported as a change.
        Receive(Locate(0, 8811, "Name " + std::to_string(i)), "127.0.0.2");
    }
    EXPECT_EQ(listener.Count(), 1);
    EXPECT_EQ(listener.events.size(), 1000u); // one added, then a change each time
    EXPECT_EQ(std::string(listener.FindDesk("127.0.0.2")->m_name), "Name 999");
    EXPECT_TRUE(listener.IsIndexInStep());
}
