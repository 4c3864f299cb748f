#include "display/RemoteDisplayCore.h"

#include "foundation/Log.h"
#include "foundation/XTime.h"
#include "protocol/RemoteListenerDesk.h"
#include "protocol/RemoteNetworkBuilder.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace {
const char* const kStateNames[] = {"Initialising",       "Disconnected", "Connecting Socket", "Get Desk Info",
                                   "Connecting Display", "Connected",    "Connect Failed",    "Password Invalid"};

DWORD LoadU32(const BYTE* p) {
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

BOOL ReadU32(CRemoteNetworkPacket& packet, DWORD& value) {
    BYTE bytes[4];
    if (!packet.Read(bytes, sizeof bytes)) {
        return FALSE;
    }
    value = LoadU32(bytes);
    return TRUE;
}

BOOL ReadU16(CRemoteNetworkPacket& packet, WORD& value) {
    BYTE bytes[2];
    if (!packet.Read(bytes, sizeof bytes)) {
        return FALSE;
    }
    value = (WORD)(bytes[0] | (bytes[1] << 8));
    return TRUE;
}

BOOL ReadU8(CRemoteNetworkPacket& packet, BYTE& value) {
    return packet.Read(&value, 1);
}

void WriteU32(CRemoteNetworkBuilder& builder, DWORD value) {
    const BYTE bytes[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
    builder.Write(sizeof bytes, bytes);
}

void WriteU8(CRemoteNetworkBuilder& builder, BYTE value) {
    builder.Write(1, &value);
}

// Wire values are u32; the log shows them as the signed 32-bit numbers they print as on Windows.
long AsLong(DWORD value) {
    return (long)(LONG)value;
}

// The receive block kept for ordinary traffic: the tail of the last pass and a whole read fit in it.
constexpr DWORD kReceiveBlock = 2 * REMOTE_RECEIVE_CHUNK;
// A larger block reserved for a packet is kept this long after the last packet that needed it, so that uploads
// back to back reuse memory already mapped (a fresh page costs far more than copying it), then it goes back.
constexpr uint64_t kReceiveKeep = 1000;

bool IsUploadTag(DWORD tag) {
    return tag == REMOTE_TAG_BMPU || tag == REMOTE_TAG_IMGC || tag == REMOTE_TAG_IMGU || tag == REMOTE_TAG_FNTU;
}
} // namespace

CRemoteDisplayCore::CRemoteDisplayCore() {
    m_sendQueue.Allocate(REMOTE_SEND_QUEUE_SIZE);
}

CRemoteDisplayCore::~CRemoteDisplayCore() = default;

void CRemoteDisplayCore::Log(const char* format, ...) {
    if (!m_log) {
        return;
    }
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    m_log->AddTimed("%s", text.GetString());
}

// ---- Link ---------------------------------------------------------------------------------------------------------

void CRemoteDisplayCore::Connect(CRemoteListenerDesk* desk, const char* password, BOOL smallDisplay) {
    Disconnect(FALSE, "Pre-connect");
    if (!desk) {
        return;
    }
    const CString address = desk->m_address;
    const UINT port = desk->m_port;

    m_smallDisplay = smallDisplay;
    m_desk = desk;
    m_displayId = 0;
    m_password.Set(password);
    SetState(REMOTE_STATE_CONNECTING_SOCKET, nullptr);
    NewLinkSocket();
    DeleteAllUploads();
    Log("Connecting to %s, %ld\n", address.GetString(), (long)port);

    BOOL connectedAtOnce = FALSE;
    // When the socket cannot be made, no connect notification will come: the silence limit of the connecting
    // state ends the attempt.
    if (CreateLinkSocket()) {
        Log("Connect...\n");
        switch (ConnectLinkSocket(address, port)) {
        case REMOTE_CONNECT_DONE:
            Log("Connect ok.\n");
            connectedAtOnce = TRUE;
            break;
        case REMOTE_CONNECT_PENDING:
            Log("Connecting.\n");
            break;
        case REMOTE_CONNECT_FAILED:
            DeleteLinkSocket();
            m_password.Wipe();
            SetState(REMOTE_STATE_DISCONNECTED, "Connect Failed.");
            break;
        }
    }

    const uint64_t now = GetTime64();
    m_lastReceiveTime = now;
    m_pingCountdown = REMOTE_PING_INTERVAL;
    m_pingSequence = 0;
    m_qualityHold = 0;
    m_expectedPingSequence = 0;
    SetConnectionQuality(REMOTE_QUALITY_GOOD);
    m_lastTickTime = now;
    m_tickTimer = StartTickTimer();

    // A socket that connected at once gets no connect notification worth waiting for.
    if (connectedAtOnce) {
        OnConnect(0);
    }
}

void CRemoteDisplayCore::Disconnect(BOOL noNotify, const char* reason) {
    Log("Disconnect\n");
    if (m_tickTimer) {
        StopTickTimer(m_tickTimer);
        m_tickTimer = 0;
    }
    if (m_desk) {
        if (!noNotify) {
            SendIdOnly(REMOTE_TAG_DCON);
        }
        DeleteLinkSocket();
        m_sendQueue.Reset();
        m_desk = nullptr;
        SetState(REMOTE_STATE_DISCONNECTED, reason);
        if (m_captured) {
            m_captured = FALSE;
            ReleaseMouseCapture();
        }
    }
    DeleteAllUploads();
    // A partial packet of this link must not swallow the first packets of the next one.
    ResetReceiveBuffer();
    m_password.Wipe();
}

void CRemoteDisplayCore::SendData(const void* data, DWORD length) {
    m_sendQueue.Put(data, length); // all or nothing: a packet that does not fit is dropped
    OnSend(0);
}

void CRemoteDisplayCore::SendBuilt(CRemoteNetworkBuilder& builder) {
    if (builder.FinishPacket()) {
        SendData(builder.GetData(), builder.GetSize());
    }
}

void CRemoteDisplayCore::SendIdOnly(DWORD tag) {
    CRemoteNetworkBuilder builder;
    builder.WriteHeader(tag);
    if (tag == REMOTE_TAG_DCON || tag == REMOTE_TAG_DDRW) {
        WriteU32(builder, m_displayId);
    }
    SendBuilt(builder);
}

CString CRemoteDisplayCore::GetStateText() const {
    CString text;
    switch (m_state) {
    case REMOTE_STATE_INITIALISING:
        text = "Initialising...";
        break;
    case REMOTE_STATE_DISCONNECTED:
        text.Format("Disconnected. (%s)", m_disconnectReason.GetString());
        break;
    case REMOTE_STATE_CONNECTING_SOCKET:
        text = "Connecting...";
        break;
    case REMOTE_STATE_GET_DESK_INFO:
        text = "Requesting Information...";
        break;
    case REMOTE_STATE_CONNECTING_DISPLAY:
        text = "Connecting Display...";
        break;
    case REMOTE_STATE_CONNECT_FAILED:
        text = "Display Connect Failed.";
        break;
    case REMOTE_STATE_PASSWORD_INVALID:
        text = "Password Incorrect.";
        break;
    default:
        break;
    }
    return text;
}

void CRemoteDisplayCore::SetState(DWORD state, const char* reason) {
    m_state = state;
    m_disconnectReason = reason ? reason : "";
    m_connectedNoticePending = FALSE;
    if (!HasDisplaySurface()) {
        // The first paint makes the surface and shows the state; WSAC waits for it (OnSurfaceReady).
        m_connectedNoticePending = state == REMOTE_STATE_CONNECTED;
        InvalidateDisplay();
        return;
    }
    switch (state) {
    case REMOTE_STATE_DISCONNECTED:
    case REMOTE_STATE_CONNECTING_SOCKET:
    case REMOTE_STATE_GET_DESK_INFO:
    case REMOTE_STATE_CONNECTING_DISPLAY:
    case REMOTE_STATE_CONNECT_FAILED:
    case REMOTE_STATE_PASSWORD_INVALID:
        Log("Status changed to %s - (%s)\n", kStateNames[state], m_disconnectReason.GetString());
        DrawStateText(GetStateText());
        break;
    case REMOTE_STATE_CONNECTED:
        Log("Status changed to %s - (%s)\n", kStateNames[state], m_disconnectReason.GetString());
        SendIdOnly(REMOTE_TAG_WSAC);
        break;
    default:
        break;
    }
    CopySurfaceToWindow();
}

BOOL CRemoteDisplayCore::OnSurfaceReady() {
    const BOOL notice = m_connectedNoticePending;
    m_connectedNoticePending = FALSE;
    if (m_state != REMOTE_STATE_CONNECTED) {
        return FALSE;
    }
    // The desk hears that the link is up before anything is asked of it.
    if (notice) {
        SendIdOnly(REMOTE_TAG_WSAC);
    }
    if (m_redrawPending) {
        return TRUE;
    }
    m_redrawPending = TRUE;
    SendIdOnly(REMOTE_TAG_DDRW);
    return FALSE;
}

void CRemoteDisplayCore::SetConnectionQuality(int quality) {
    if (quality == m_connectionQuality) {
        return;
    }
    m_connectionQuality = quality;
    Log("Connection Status change to %ld\n", (long)quality);
    OnConnectionQualityChanged(quality);
}

void CRemoteDisplayCore::SetDeskWord(WORD word) {
    m_deskWord = word;
    OnDeskWord(word);
}

void CRemoteDisplayCore::SendConnectRequest() {
    SetState(REMOTE_STATE_CONNECTING_DISPLAY, nullptr);
    if (m_deskFlags & REMOTE_DESK_FLAG_VARIABLE_SIZE) {
        OnVariableSizeDisplay();
    }
    CRemoteNetworkBuilder builder;
    builder.WriteHeader(REMOTE_TAG_CONN);
    WriteU32(builder, m_displayId);
    WriteU32(builder, (DWORD)m_displayWidth);
    WriteU32(builder, (DWORD)m_displayHeight);
    WriteU32(builder, m_smallDisplay ? REMOTE_DISPLAY_MODE_SMALL : REMOTE_DISPLAY_MODE_MAIN);
    const DWORD passwordAt = builder.GetSize();
    builder.WriteString(m_password.GetText());
    SendBuilt(builder);
    // The queue holds its own copy now; the builder's is wiped before its block is freed.
    if (builder.GetSize() > passwordAt) {
        static const BYTE zeros[64] = {};
        for (DWORD at = passwordAt; at < builder.GetSize(); at += sizeof zeros) {
            const DWORD left = builder.GetSize() - at;
            builder.PatchAt(at, left < sizeof zeros ? left : (DWORD)sizeof zeros, zeros);
        }
    }
    m_password.Wipe();
}

void CRemoteDisplayCore::NoteIncomingType(DWORD tag) {
    if (IsUploadTag(tag)) {
        if (m_overlayCountdown == 0) {
            ShowReceivingOverlay(TRUE);
        }
        m_overlayCountdown = REMOTE_OVERLAY_HOLD;
    }
    m_lastReceiveTime = GetTime64();
}

void CRemoteDisplayCore::OnConnect(int error) {
    Log("CRemoteDisplay::OnConnect(%ld)\n", (long)error);
    // Only the attempt under way is answered: a notice that follows a connect that completed at once changes
    // nothing.
    if (m_state != REMOTE_STATE_CONNECTING_SOCKET) {
        return;
    }
    if (error == 0) {
        m_deskFlags = 0;
        m_deskText.Empty();
        m_infoRequestTime = GetTime64();
        SetState(REMOTE_STATE_GET_DESK_INFO, nullptr);
        SendIdOnly(REMOTE_TAG_DIRQ);
    } else {
        CString reason;
        reason.Format("OnConnect Error %ld", (long)error);
        SetState(REMOTE_STATE_DISCONNECTED, reason);
        m_password.Wipe();
    }
}

void CRemoteDisplayCore::OnClose(int error) {
    Log("CRemoteDisplay::OnClose(%ld)\n", (long)error);
}

void CRemoteDisplayCore::OnTick() {
    const uint64_t now = GetTime64();
    const int64_t elapsed = (int64_t)(now - m_lastTickTime);
    m_lastTickTime = now;

    if (m_state == REMOTE_STATE_CONNECTED) {
        m_pingCountdown -= elapsed;
        if (m_pingCountdown <= 0) {
            m_pingCountdown = REMOTE_PING_INTERVAL;
            CRemoteNetworkBuilder builder;
            builder.WriteHeader(REMOTE_TAG_DPNG);
            WriteU32(builder, m_displayId);
            WriteU32(builder, m_pingSequence);
            ++m_pingSequence;
            SendBuilt(builder);
        }
        if (m_resizeSettle > 0) {
            m_resizeSettle -= elapsed;
            if (m_resizeSettle <= 0) {
                m_resizeSettle = 0;
                Layout();
                if (m_variableSize) {
                    CRemoteNetworkBuilder builder;
                    builder.WriteHeader(REMOTE_TAG_DRSZ);
                    WriteU32(builder, m_displayId);
                    WriteU32(builder, (DWORD)m_displayWidth);
                    WriteU32(builder, (DWORD)m_displayHeight);
                    SendBuilt(builder);
                }
            }
        }
    }

    if (m_state == REMOTE_STATE_GET_DESK_INFO && now - m_infoRequestTime > REMOTE_INFO_REQUEST_TIMEOUT) {
        SendConnectRequest();
    }

    if (m_state >= REMOTE_STATE_CONNECTING_SOCKET && m_state <= REMOTE_STATE_CONNECTED) {
        const int64_t silence = (int64_t)(now - m_lastReceiveTime);
        const int64_t limit =
            m_state == REMOTE_STATE_CONNECTING_SOCKET ? REMOTE_SILENCE_LIMIT_CONNECTING : REMOTE_SILENCE_LIMIT;
        if (silence >= limit) {
            CString reason;
            reason.Format("No ping for %ld seconds", (long)(silence / 1000));
            Disconnect(TRUE, reason);
        } else if (silence >= REMOTE_SILENCE_BAD) {
            m_qualityHold = REMOTE_QUALITY_HOLD_BAD;
            SetConnectionQuality(REMOTE_QUALITY_BAD);
        } else if (silence >= REMOTE_SILENCE_LATE) {
            m_qualityHold = REMOTE_QUALITY_HOLD_LATE;
            SetConnectionQuality(REMOTE_QUALITY_LATE);
        }
        if (m_qualityHold > 0) {
            --m_qualityHold;
            if (m_qualityHold == 0) {
                SetConnectionQuality(REMOTE_QUALITY_GOOD);
            } else if (m_qualityHold == REMOTE_QUALITY_HOLD_LATE) {
                SetConnectionQuality(REMOTE_QUALITY_LATE);
            }
        }
    }

    if (m_overlayCountdown > 0) {
        m_overlayCountdown -= elapsed;
        if (m_overlayCountdown <= 0) {
            m_overlayCountdown = 0;
            ShowReceivingOverlay(FALSE);
        }
    }

    ReleaseIdleReceiveSpace(now);
}

// ---- Stream -------------------------------------------------------------------------------------------------------

void CRemoteDisplayCore::ResetReceiveBuffer() {
    if (m_receivePass) {
        m_receiveResetPending = TRUE; // the pass under way still reads these bytes; it drops them when done
        return;
    }
    m_receiveBuffer.Attach(nullptr, 0); // frees the block: an awaited large packet's memory goes with it
    m_receiveAwaited = 0;
}

DWORD CRemoteDisplayCore::ReceiveNeed() const {
    const DWORD unread = m_receiveBuffer.GetRemaining();
    // A packet larger than the usual block is reserved whole once more than one read of it has come: a header
    // followed by a few bytes reserves nothing, and the bytes moved into the reserve are at most two reads.
    if (m_receiveAwaited && (m_receiveAwaited <= kReceiveBlock || unread > REMOTE_RECEIVE_CHUNK)) {
        return m_receiveAwaited;
    }
    return unread + REMOTE_RECEIVE_CHUNK;
}

BOOL CRemoteDisplayCore::PrepareReceiveSpace() {
    CRemoteNetworkPacket& buffer = m_receiveBuffer;
    if (buffer.GetRemaining() == 0) {
        buffer.SetSize(0); // everything is dispatched: start again at the front, nothing to move
        buffer.SetPosition(0);
    }
    const DWORD need = ReceiveNeed();
    if (need > kReceiveBlock) {
        m_receiveLargeTime = GetTime64();
    }
    const DWORD capacity = buffer.GetCapacity();
    if (buffer.GetBuffer() && capacity - buffer.GetPosition() >= need) {
        return TRUE;
    }
    // The bytes moved are a tail, or the first reads of a packet as its reserve is made.
    return buffer.Rebase(buffer.GetBuffer() && capacity >= need ? capacity : std::max(need, kReceiveBlock));
}

void CRemoteDisplayCore::ReleaseIdleReceiveSpace(uint64_t now) {
    if (m_receivePass || m_receiveBuffer.GetCapacity() <= kReceiveBlock || ReceiveNeed() > kReceiveBlock ||
        now - m_receiveLargeTime < kReceiveKeep) {
        return;
    }
    m_receiveBuffer.Rebase(kReceiveBlock); // what is unread fits: it needs no more than the small block
}

DWORD CRemoteDisplayCore::ReceiveRoom() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        CRemoteNetworkPacket& buffer = m_receiveBuffer;
        // While a packet is awaited, reads stop at its end, so its reserve never has to grow.
        const uint64_t end =
            m_receiveAwaited ? (uint64_t)buffer.GetPosition() + m_receiveAwaited : (uint64_t)buffer.GetCapacity();
        const DWORD limit = (DWORD)std::min<uint64_t>(end, buffer.GetCapacity());
        if (buffer.GetBuffer() && limit > buffer.GetSize()) {
            return std::min(limit - buffer.GetSize(), REMOTE_RECEIVE_CHUNK);
        }
        if (attempt == 0 && !PrepareReceiveSpace()) {
            break;
        }
    }
    return 0;
}

void CRemoteDisplayCore::OnReceive(int) {
    if (m_receivePass) {
        m_receiveDeferred = TRUE; // reading now would move the bytes the pass is dispatching from
        return;
    }
    do {
        m_receiveDeferred = FALSE;
        // A desk that never stops sending must not hold the thread: after the budget the rest waits for the read
        // notification that the socket posts again while bytes are waiting.
        DWORD budget = REMOTE_RECEIVE_BUDGET;
        for (;;) {
            // The socket writes straight into the accumulator, and once a packet's reserve is made its bytes land
            // where they are dispatched from.
            const DWORD room = ReceiveRoom();
            if (room == 0) {
                // No memory for the read. Winsock posts the next read notification only after a read, so bytes
                // left in the socket would never be asked for again: the link would sit silent until the
                // silence limit. It is closed now, with the reason.
                if (m_desk) {
                    Log("No memory to receive from the desk.\n");
                    Disconnect(FALSE, "Out of memory");
                }
                return;
            }
            const DWORD size = m_receiveBuffer.GetSize();
            const int n = ReceiveFromLink(m_receiveBuffer.GetBuffer() + size, (int)room);
            if (n <= 0) {
                break;
            }
            m_receiveBuffer.SetSize(size + std::min((DWORD)n, room));
            ProcessReceiveBuffer();
            if ((DWORD)n >= budget) {
                break;
            }
            budget -= (DWORD)n;
        }
    } while (m_receiveDeferred);
}

void CRemoteDisplayCore::ProcessReceiveBuffer() {
    if (m_receivePass) {
        return;
    }
    for (;;) {
        m_receivePass = TRUE;
        const BYTE* const base = m_receiveBuffer.GetReadBase();
        const DWORD size = m_receiveBuffer.GetSize();
        // The position is where the last pass stopped: everything before it has been dispatched or skipped.
        DWORD p = std::min(m_receiveBuffer.GetPosition(), size);
        m_receiveAwaited = 0;
        for (;;) {
            // Resynchronise on the magic.
            while (size - p >= 4 && LoadU32(base + p) != REMOTE_PACKET_MAGIC) {
                const void* next = memchr(base + p + 1, 'K', size - p - 1);
                p = next ? (DWORD)((const BYTE*)next - base) : size;
            }
            if (size - p < REMOTE_PACKET_HEADER_SIZE) {
                break; // at most 15 bytes: a tail of a magic or a header still coming
            }
            const DWORD length = LoadU32(base + p + 8);
            const DWORD tag = LoadU32(base + p + 12);
            if (length < REMOTE_PACKET_HEADER_SIZE || length > REMOTE_MAX_PACKET_LENGTH) {
                ++p; // a false magic
                continue;
            }
            if (length > size - p) {
                NoteIncomingType(tag); // a packet still arriving counts as data from the desk
                m_receiveAwaited = length;
                break;
            }
            m_packetView.Attach(base + p, length);
            DispatchPacket(&m_packetView);
            m_packetView.Attach(nullptr, 0);
            p += length;
            if (m_receiveResetPending) {
                break;
            }
        }
        m_receivePass = FALSE;
        if (m_receiveResetPending) {
            m_receiveResetPending = FALSE;
            ResetReceiveBuffer();
            return;
        }
        // Consumed bytes stay in front of the position until the space behind them is needed.
        m_receiveBuffer.SetPosition(p);
        if (PrepareReceiveSpace() || !m_receiveAwaited) {
            return;
        }
        // No memory for the awaited packet: it is taken for a false magic, and the search goes on behind it.
        m_receiveBuffer.SetPosition(p + 1);
    }
}

void CRemoteDisplayCore::DispatchPacket(CRemoteNetworkPacket* packet) {
    if (!packet) {
        return;
    }
    packet->SetPosition(0);
    DWORD magic = 0, version = 0, length = 0, tag = 0;
    const BOOL header =
        ReadU32(*packet, magic) && ReadU32(*packet, version) && ReadU32(*packet, length) && ReadU32(*packet, tag);
    m_lastReceiveTime = GetTime64(); // every packet that gets here counts as data from the desk
    if (!header || magic != REMOTE_PACKET_MAGIC || version != REMOTE_PACKET_VERSION) {
        return;
    }
    NoteIncomingType(tag);

    switch (m_state) {
    case REMOTE_STATE_GET_DESK_INFO:
        if (tag == REMOTE_TAG_DIRS) {
            DispatchDeskInfo(*packet);
        }
        break;
    case REMOTE_STATE_CONNECTING_DISPLAY:
        if (tag == REMOTE_TAG_CRSP) {
            DispatchConnectResponse(*packet);
        }
        break;
    case REMOTE_STATE_CONNECTED:
        switch (tag) {
        case REMOTE_TAG_DPNG:
            DispatchPing(*packet);
            break;
        case REMOTE_TAG_DGFX:
            DispatchGraphics(*packet);
            break;
        case REMOTE_TAG_IMGC:
        case REMOTE_TAG_IMGU:
        case REMOTE_TAG_BMPU:
        case REMOTE_TAG_FNTU:
            DispatchUpload(tag, *packet);
            break;
        case REMOTE_TAG_IMGR:
            DispatchImageRemove(*packet);
            break;
        case REMOTE_TAG_WCHN:
        case REMOTE_TAG_WGRP:
        case REMOTE_TAG_WHLC:
        case REMOTE_TAG_WHLG:
        case REMOTE_TAG_WRDC:
        case REMOTE_TAG_WRDG:
            DispatchWatch(tag, *packet);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void CRemoteDisplayCore::DispatchDeskInfo(CRemoteNetworkPacket& packet) {
    WORD word = 0; // a read that fails leaves it 0 and the fields behind it unread
    if (ReadU16(packet, word) && ReadU32(packet, m_deskFlags)) {
        packet.ReadString(m_deskText); // without a NUL the text stays empty
    }
    SetDeskWord(word);
    SendConnectRequest();
}

void CRemoteDisplayCore::DispatchConnectResponse(CRemoteNetworkPacket& packet) {
    DWORD displayId = 0, code = 0;
    if (!ReadU32(packet, displayId) || !ReadU32(packet, code)) {
        return;
    }
    WORD word = 0; // optional: 0 when missing
    ReadU16(packet, word);
    if (displayId != m_displayId) {
        return;
    }
    switch (code) {
    case REMOTE_CONNECT_CODE_OK:
        Log("NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTEDOK\n");
        SetState(REMOTE_STATE_CONNECTED, nullptr);
        CreateBuiltinFonts();
        break;
    case REMOTE_CONNECT_CODE_FAILED:
        Log("NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTFAILED\n");
        SetState(REMOTE_STATE_CONNECT_FAILED, nullptr);
        break;
    case REMOTE_CONNECT_CODE_PASSWORD_INVALID:
        Log("NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_PASSWORDINVALID\n");
        SetState(REMOTE_STATE_PASSWORD_INVALID, nullptr);
        break;
    default:
        break;
    }
    SetDeskWord(word);
}

void CRemoteDisplayCore::DispatchPing(CRemoteNetworkPacket& packet) {
    DWORD displayId = 0, sequence = 0;
    if (!ReadU32(packet, displayId) || !ReadU32(packet, sequence)) {
        return;
    }
    Log("NETWORKREMOTE_DISPLAYPING_MESSAGETYPE %ld, %ld\n", AsLong(displayId), AsLong(sequence));
    if (displayId != m_displayId) {
        return;
    }
    if (sequence != m_expectedPingSequence && m_qualityHold < REMOTE_QUALITY_HOLD_LATE) {
        m_qualityHold = REMOTE_QUALITY_HOLD_LATE;
        SetConnectionQuality(REMOTE_QUALITY_LATE);
    }
    m_expectedPingSequence = sequence + 1;
}

void CRemoteDisplayCore::DispatchGraphics(CRemoteNetworkPacket& packet) {
    DWORD displayId = 0, length = 0;
    BYTE token = 0;
    if (!ReadU32(packet, displayId) || !ReadU8(packet, token) || !ReadU32(packet, length)) {
        return;
    }
    Log("NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE\n");
    if (length > packet.GetRemaining()) {
        return;
    }
    if (displayId != m_displayId) {
        return;
    }
    m_redrawPending = FALSE;
    ExecuteGfxCommands(length, packet.GetReadBase() + packet.GetPosition());
    if (token != 0) {
        CRemoteNetworkBuilder builder;
        builder.WriteHeader(REMOTE_TAG_DGCP);
        WriteU32(builder, m_displayId);
        WriteU8(builder, token);
        SendBuilt(builder);
    }
}

void CRemoteDisplayCore::DispatchUpload(DWORD tag, CRemoteNetworkPacket& packet) {
    // ImgC and ImgU: display id, image id, type or byte count, width, height, flags. BmpU and FntU: display id,
    // image or font id, byte count, flags. The display id is read and ignored.
    const bool sixFields = tag == REMOTE_TAG_IMGC || tag == REMOTE_TAG_IMGU;
    DWORD fields[6] = {};
    const int count = sixFields ? 6 : 4;
    for (int i = 0; i < count; ++i) {
        if (!ReadU32(packet, fields[i])) {
            return;
        }
    }
    const DWORD id = fields[1];
    switch (tag) {
    case REMOTE_TAG_IMGC:
        Log("Create Image %ld, type %ld, width %ld, height %ld, flags %ld.\n", AsLong(id), AsLong(fields[2]),
            AsLong(fields[3]), AsLong(fields[4]), AsLong(fields[5]));
        OnImageCreate(id, fields[2], fields[3], fields[4]);
        return;
    case REMOTE_TAG_IMGU:
        Log("Upload Image %ld, %ld bytes, width %ld, height %ld, flags %ld.\n", AsLong(id), AsLong(fields[2]),
            AsLong(fields[3]), AsLong(fields[4]), AsLong(fields[5]));
        break;
    case REMOTE_TAG_BMPU:
        Log("Upload Image BMP %ld, %ld bytes, flags %ld.\n", AsLong(id), AsLong(fields[2]), AsLong(fields[3]));
        break;
    default:
        Log("Upload Font %ld, %ld bytes, flags %ld.\n", AsLong(id), AsLong(fields[2]), AsLong(fields[3]));
        break;
    }
    const DWORD byteCount = fields[2];
    if (byteCount > packet.GetRemaining()) {
        return;
    }
    const BYTE* data = packet.GetReadBase() + packet.GetPosition();
    switch (tag) {
    case REMOTE_TAG_IMGU:
        OnImageUpload(id, fields[3], fields[4], (fields[5] & 1) ? TRUE : FALSE, data, byteCount);
        break;
    case REMOTE_TAG_BMPU:
        OnBmpUpload(id, (fields[3] & 1) ? TRUE : FALSE, data, byteCount);
        break;
    default:
        OnFontUpload(id, data, byteCount);
        break;
    }
}

void CRemoteDisplayCore::DispatchImageRemove(CRemoteNetworkPacket& packet) {
    DWORD displayId = 0, imageId = 0;
    if (!ReadU32(packet, displayId) || !ReadU32(packet, imageId)) {
        return;
    }
    OnImageRemove(imageId);
}

void CRemoteDisplayCore::DispatchWatch(DWORD tag, CRemoteNetworkPacket& packet) {
    IRemoteWatchSink* sink = m_watchInterface;
    if (!sink) {
        return;
    }
    const BYTE* payload = packet.GetReadBase() + REMOTE_PACKET_HEADER_SIZE;
    const DWORD length = packet.GetSize() - REMOTE_PACKET_HEADER_SIZE; // the header has been read: no wrap
    switch (tag) {
    case REMOTE_TAG_WCHN:
        sink->SetChannelTable(payload, length);
        break;
    case REMOTE_TAG_WGRP:
        sink->SetGroupTable(payload, length);
        break;
    case REMOTE_TAG_WHLC:
        sink->SetHighlightedChannels(payload, length);
        break;
    case REMOTE_TAG_WHLG:
        sink->SetHighlightedGroups(payload, length);
        break;
    case REMOTE_TAG_WRDC:
        sink->SetRemDimChannels(payload, length);
        break;
    default:
        sink->SetRemDimGroups(payload, length);
        break;
    }
}

void CRemoteDisplayCore::OnSend(int) {
    if (m_sendQueue.GetUsed() == 0 || !HasLinkSocket()) {
        return;
    }
    // Until the queue is empty or the socket takes nothing more; the socket's next send notification carries on.
    BYTE chunk[REMOTE_SEND_CHUNK];
    while (m_sendQueue.GetUsed() > 0) {
        const DWORD n = m_sendQueue.Peek(chunk, sizeof chunk);
        const int sent = SendToLink(chunk, (int)n);
        if (sent <= 0) {
            break;
        }
        m_sendQueue.Skip((DWORD)sent < n ? (DWORD)sent : n);
    }
}

// ---- Operations the owners override; defaults ----------------------------------------------------------------------

void CRemoteDisplayCore::OnReservedHook(DWORD) {}
void CRemoteDisplayCore::OnConnectionQualityChanged(int) {}
void CRemoteDisplayCore::OnDeskWord(WORD) {}
void CRemoteDisplayCore::OnVariableSizeDisplay() {}
void CRemoteDisplayCore::OnReservedPair(DWORD, DWORD) {}
void CRemoteDisplayCore::Layout() {}
void CRemoteDisplayCore::ShowReceivingOverlay(BOOL shown) {
    m_receivingOverlay = shown;
}
void CRemoteDisplayCore::ExecuteGfxCommands(DWORD, const BYTE*) {}
void CRemoteDisplayCore::CreateBuiltinFonts() {}
BOOL CRemoteDisplayCore::HasDisplaySurface() const {
    return FALSE;
}
void CRemoteDisplayCore::InvalidateDisplay() {}
void CRemoteDisplayCore::DrawStateText(const char*) {}
void CRemoteDisplayCore::CopySurfaceToWindow() {}
void CRemoteDisplayCore::ReleaseMouseCapture() {}
void CRemoteDisplayCore::OnImageCreate(DWORD, DWORD, DWORD, DWORD) {}
void CRemoteDisplayCore::OnImageUpload(DWORD, DWORD, DWORD, BOOL, const BYTE*, DWORD) {}
void CRemoteDisplayCore::OnBmpUpload(DWORD, BOOL, const BYTE*, DWORD) {}
void CRemoteDisplayCore::OnFontUpload(DWORD, const BYTE*, DWORD) {}
void CRemoteDisplayCore::OnImageRemove(DWORD) {}
void CRemoteDisplayCore::DeleteAllUploads() {}
