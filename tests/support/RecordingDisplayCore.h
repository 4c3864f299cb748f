// A CRemoteDisplayCore with a fake stream socket, timer and window that records everything the core does, and
// helpers that build desk packets and split what the display sent. Header only: the core tests, the fuzz target
// and the benchmark share it.
#pragma once

#include "display/RemoteDisplayCore.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

// One byte-vector type for packets, payloads, sent data and recorded uploads.
typedef std::vector<BYTE> Bytes;

// Little-endian payload writer: Payload().U32(1).U16(2).Str("x").
class Payload {
public:
    Payload& U8(BYTE v) {
        m_bytes.push_back(v);
        return *this;
    }
    // Low byte first; for example, U16(0x1234) appends 34 12.
    Payload& U16(WORD v) { return U8((BYTE)v).U8((BYTE)(v >> 8)); }
    Payload& U32(DWORD v) { return U16((WORD)v).U16((WORD)(v >> 16)); }
    // Copies the text together with its NUL, so Str("ab") adds three bytes.
    Payload& Str(const char* text) {
        m_bytes.insert(m_bytes.end(), text, text + strlen(text) + 1);
        return *this;
    }
    Payload& Raw(const Bytes& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Payload& Fill(size_t count, BYTE value) {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }
    // Lets a Payload go wherever a const Bytes& is expected, such as DeskPacket's payload
    // argument.
    operator const Bytes&() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// Packs the first four characters low byte first, so the tag's letters appear on the wire in their
// written order.
inline DWORD TagOf(const char* tag) {
    return (DWORD)(BYTE)tag[0] | ((DWORD)(BYTE)tag[1] << 8) | ((DWORD)(BYTE)tag[2] << 16) | ((DWORD)(BYTE)tag[3] << 24);
}

// A whole packet: header with the true length (unless length says otherwise), then the payload.
inline Bytes DeskPacket(const char* tag, const Bytes& payload = Bytes(), DWORD version = 1, DWORD length = 0xFFFFFFFF) {
    // The default 0xFFFFFFFF means the length is computed as 16 header bytes plus the payload, so
    // a 4-byte payload gives 20. Any other value is written as given, which builds packets whose
    // length field is wrong.
    const DWORD total = length != 0xFFFFFFFF ? length : (DWORD)(16 + payload.size());
    Payload p;
    // The 16-byte header is the four magic bytes, then the version, the total length and the tag,
    // each 4 bytes.
    p.Raw(Bytes{'K', 'V', '7', 'R'}).U32(version).U32(total).U32(TagOf(tag)).Raw(payload);
    return p.bytes();
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct SentPacket {
    std::string tag;
    DWORD length = 0;
    Bytes payload;
    DWORD U32(size_t at) const {
        // A read past the payload returns the marker 0xDEADBEEF instead of failing, so a failed
        // assertion shows an obvious value.
        return at + 4 <= payload.size() ? (DWORD)payload[at] | ((DWORD)payload[at + 1] << 8) |
                                              ((DWORD)payload[at + 2] << 16) | ((DWORD)payload[at + 3] << 24)
                                        : 0xDEADBEEF;
    }
    BYTE U8(size_t at) const { return at < payload.size() ? payload[at] : 0xEE; }
    // Reads up to the first NUL inside the payload; a text that runs off the end gives "<no NUL>".
    std::string Text(size_t at) const {
        if (at >= payload.size()) {
            return "<none>";
        }
        const char* start = (const char*)payload.data() + at;
        const void* nul = memchr(start, 0, payload.size() - at);
        return nul ? std::string(start, (const char*)nul) : "<no NUL>";
    }
};

// Splits well-formed packets; stops at the first byte that does not start one.
inline std::vector<SentPacket> SplitPackets(const Bytes& bytes) {
    std::vector<SentPacket> packets;
    size_t at = 0;
    // Each step needs a whole 16-byte header starting with the magic; at never passes the size, so
    // the subtraction cannot underflow.
    while (bytes.size() - at >= 16 && memcmp(bytes.data() + at, "KV7R", 4) == 0) {
        SentPacket p;
        p.length = (DWORD)bytes[at + 8] | ((DWORD)bytes[at + 9] << 8) | ((DWORD)bytes[at + 10] << 16) |
                   ((DWORD)bytes[at + 11] << 24);
        // A length under 16 could not advance past the header, and 0 would never move at, while a
        // length beyond the remaining bytes marks a partial packet; both stop the split. For
        // example, lengths 20 then 16 over 36 bytes give two packets.
        if (p.length < 16 || p.length > bytes.size() - at) {
            break;
        }
        p.tag.assign((const char*)bytes.data() + at + 12, 4);
        // The payload is everything after the header up to the packet's length.
        p.payload.assign(bytes.begin() + (long)at + 16, bytes.begin() + (long)(at + p.length));
        packets.push_back(p);
        at += p.length;
    }
    return packets;
}

// Replaces the core's link, timer and window hooks with counters and buffers. The test sets the
// public fields, drives the core with Feed and the base class's handlers, then reads what was
// sent, counted and notified.
class CRecordingDisplayCore : public CRemoteDisplayCore {
public:
    struct Upload {
        std::string kind; // "ImgC", "ImgU", "BmpU", "FntU"
        // The meaning of a and b depends on the kind: type and width for ImgC, width and height
        // for ImgU, and 0 for BmpU and FntU. flag holds alpha for ImgU and transparent for BmpU.
        DWORD id = 0, a = 0, b = 0;
        BOOL flag = FALSE;
        Bytes data;
    };

    // ---- What the fake socket does ----
    bool createSucceeds = true;
    // Returned by every ConnectLinkSocket call; pending by default.
    RemoteConnectResult connectResult = REMOTE_CONNECT_PENDING;
    // Counts down with each send unless it is SIZE_MAX, which means unlimited. With 10, a 6-byte
    // send takes 6, the next takes 4, and sends after that return -1.
    size_t sendRoom = SIZE_MAX; // bytes the socket takes before it would block
    // Lets a test split incoming data across several reads; for example, 1 hands the core one byte
    // per receive.
    int receiveLimit = INT_MAX; // bytes one Receive hands out at most
    bool hasSocket = false;
    // Creations and deletions are counted separately, so a test can check that each socket made
    // was also deleted.
    int socketsMade = 0, socketsDeleted = 0;
    std::string connectAddress;
    UINT connectPort = 0;
    Bytes sent;     // what the socket took, in order
    Bytes incoming; // what the desk sent and the display has not read
    int sendCalls = 0;

    // ---- Timer and window ----
    UINT_PTR tickTimer = 0;
    int timersStarted = 0, timersStopped = 0;
    bool surface = false;
    int invalidations = 0, copies = 0, captureReleases = 0;
    std::vector<std::string> stateTexts;

    // ---- Notifications and sinks ----
    std::vector<int> qualities;
    std::vector<WORD> deskWords;
    int variableSizeCalls = 0;
    int layouts = 0;
    std::vector<BOOL> overlays;
    std::vector<Bytes> gfxBlocks;
    std::vector<bool> gfxSurface; // whether a surface existed for each block
    int builtinFonts = 0;
    std::vector<Upload> uploads;
    std::vector<DWORD> removedImages;
    int uploadDeletes = 0;
    // Runs inside OnVariableSizeDisplay (the page switches the display's size there).
    int variableWidth = -1, variableHeight = -1;

    // Puts bytes where the socket will hand them out, then delivers the receive notification.
    void Feed(const Bytes& bytes) {
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
        // OnReceive runs inside Feed, so whatever the core reads in that handler is processed
        // before Feed returns; anything it leaves stays in incoming.
        OnReceive(0);
    }
    // Splits all sent bytes, so a partial packet at the end, such as one cut short by a limited
    // sendRoom, is left out.
    std::vector<SentPacket> Sent() const { return SplitPackets(sent); }
    std::vector<std::string> SentTags() const {
        std::vector<std::string> tags;
        for (const SentPacket& p : Sent()) {
            tags.push_back(p.tag);
        }
        return tags;
    }
    void ClearSent() { sent.clear(); }

protected:
    void NewLinkSocket() override {
        // Drops any current socket first, so each replacement also counts a deletion.
        DeleteLinkSocket();
        hasSocket = true;
        ++socketsMade;
    }
    BOOL CreateLinkSocket() override { return createSucceeds ? TRUE : FALSE; }
    RemoteConnectResult ConnectLinkSocket(const char* address, UINT port) override {
        connectAddress = address;
        connectPort = port;
        return connectResult;
    }
    void DeleteLinkSocket() override {
        // Deleting when no socket exists counts nothing, so a double delete counts once.
        if (hasSocket) {
            hasSocket = false;
            ++socketsDeleted;
        }
    }
    BOOL HasLinkSocket() const override { return hasSocket ? TRUE : FALSE; }
    int SendToLink(const void* data, int length) override {
        ++sendCalls;
        // The socket takes at most sendRoom bytes; with no room at all, the core sees would-block.
        const size_t n = std::min(sendRoom, (size_t)length);
        if (n == 0) {
            return -1; // would block
        }
        sent.insert(sent.end(), (const BYTE*)data, (const BYTE*)data + n);
        sendRoom -= sendRoom == SIZE_MAX ? 0 : n;
        return (int)n;
    }
    int ReceiveFromLink(void* buffer, int length) override {
        if (incoming.empty()) {
            return -1; // would block
        }
        // Hands out the smallest of what is waiting, the caller's room and receiveLimit, and
        // removes it from the front.
        const size_t n = std::min({incoming.size(), (size_t)length, (size_t)receiveLimit});
        memcpy(buffer, incoming.data(), n);
        incoming.erase(incoming.begin(), incoming.begin() + (long)n);
        return (int)n;
    }
    UINT_PTR StartTickTimer() override {
        ++timersStarted;
        // Ids run 101, 102 and so on, so each start gets a fresh id and a stale id can be told
        // apart.
        tickTimer = 100 + (UINT_PTR)timersStarted;
        return tickTimer;
    }
    void StopTickTimer(UINT_PTR id) override {
        ++timersStopped;
        // Stopping an older id is counted but leaves the current timer set.
        if (id == tickTimer) {
            tickTimer = 0;
        }
    }
    BOOL HasDisplaySurface() const override { return surface ? TRUE : FALSE; }
    void InvalidateDisplay() override { ++invalidations; }
    void DrawStateText(const char* text) override { stateTexts.push_back(text); }
    void CopySurfaceToWindow() override { ++copies; }
    void ReleaseMouseCapture() override { ++captureReleases; }

    void OnConnectionQualityChanged(int quality) override { qualities.push_back(quality); }
    void OnDeskWord(WORD word) override { deskWords.push_back(word); }
    void OnVariableSizeDisplay() override {
        ++variableSizeCalls;
        if (variableWidth >= 0) {
            // Stands in for the page's resize by setting the core's size fields directly, and only
            // when a test chose a width.
            m_variableSize = TRUE;
            m_displayWidth = variableWidth;
            m_displayHeight = variableHeight;
        }
    }
    void Layout() override { ++layouts; }
    void ShowReceivingOverlay(BOOL shown) override {
        // Calls the base first so the core's own overlay handling still happens, then records each
        // call.
        CRemoteDisplayCore::ShowReceivingOverlay(shown);
        overlays.push_back(shown);
    }
    void ExecuteGfxCommands(DWORD length, const BYTE* commands) override {
        gfxBlocks.emplace_back(commands, commands + length);
        // Records, for each block, whether a surface existed at the moment the block ran.
        gfxSurface.push_back(surface);
    }
    void CreateBuiltinFonts() override { ++builtinFonts; }
    void OnImageCreate(DWORD id, DWORD type, DWORD width, DWORD height) override {
        // Height is not recorded; a and b hold the type and the width.
        uploads.push_back({"ImgC", id, type, width, FALSE, Bytes()});
        (void)height;
    }
    void OnImageUpload(DWORD id, DWORD width, DWORD height, BOOL alpha, const BYTE* pixels, DWORD count) override {
        uploads.push_back({"ImgU", id, width, height, alpha, Bytes(pixels, pixels + count)});
    }
    void OnBmpUpload(DWORD id, BOOL transparent, const BYTE* data, DWORD count) override {
        uploads.push_back({"BmpU", id, 0, 0, transparent, Bytes(data, data + count)});
    }
    void OnFontUpload(DWORD id, const BYTE* blob, DWORD count) override {
        uploads.push_back({"FntU", id, 0, 0, FALSE, Bytes(blob, blob + count)});
    }
    void OnImageRemove(DWORD id) override { removedImages.push_back(id); }
    void DeleteAllUploads() override { ++uploadDeletes; }
};

// A watch sink that records each call's tag and length.
class CRecordingWatchSink : public IRemoteWatchSink {
public:
    // One entry per call, in call order: a four-letter name for the setter and the table's length.
    std::vector<std::pair<std::string, DWORD>> calls;
    void SetChannelTable(const BYTE*, DWORD length) override { calls.push_back({"Wchn", length}); }
    void SetGroupTable(const BYTE*, DWORD length) override { calls.push_back({"Wgrp", length}); }
    void SetHighlightedChannels(const BYTE*, DWORD length) override { calls.push_back({"WHLC", length}); }
    void SetHighlightedGroups(const BYTE*, DWORD length) override { calls.push_back({"WHLG", length}); }
    void SetRemDimChannels(const BYTE*, DWORD length) override { calls.push_back({"WRDC", length}); }
    void SetRemDimGroups(const BYTE*, DWORD length) override { calls.push_back({"WRDG", length}); }
};
