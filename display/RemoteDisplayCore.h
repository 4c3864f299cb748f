// CRemoteDisplayCore: the portable heart of the remote display (CRemoteDisplay derives from it). It holds the
// link to one desk: the connection state machine and handshake, the 100 ms tick (pings, connection quality,
// silence limits, countdowns), the send queue and its flush, stream reassembly and message dispatch.
//
// It never touches a window, a socket or a timer itself: it calls the platform hooks below, which the display
// window implements with its stream socket, its callback timer and its surface, and which tests and fuzzers
// implement with recording fakes. Everything runs on the user-interface thread; nothing is locked.
//
// Fields are public: the connected page sets the log and the watch sink, the watch interface reads the state,
// and the painting, graphics and input code of the display use the fields named for them.
#pragma once

#include "display/RemoteDisplayMessages.h"
#include "display/SecretText.h"
#include "framework/String.h"
#include "framework/WinTypes.h"
#include "protocol/RemoteBuffer.h"
#include "protocol/RemoteNetworkPacket.h"

#include <cstdint>

class CLog;
class CRemoteListenerDesk;
class CRemoteNetworkBuilder;

// Receiver of the desk's watch data: each call gets the bytes after the 16-byte header and their count, valid
// only for the call. The watch interface implements it; the display never owns it.
class IRemoteWatchSink {
public:
    virtual void SetChannelTable(const BYTE* data, DWORD length) = 0;
    virtual void SetGroupTable(const BYTE* data, DWORD length) = 0;
    virtual void SetHighlightedChannels(const BYTE* data, DWORD length) = 0;
    virtual void SetHighlightedGroups(const BYTE* data, DWORD length) = 0;
    virtual void SetRemDimChannels(const BYTE* data, DWORD length) = 0;
    virtual void SetRemDimGroups(const BYTE* data, DWORD length) = 0;

protected:
    ~IRemoteWatchSink() = default;
};

// What the stream socket did with a connect request.
enum RemoteConnectResult {
    REMOTE_CONNECT_DONE,    // connected at once
    REMOTE_CONNECT_PENDING, // under way: OnConnect follows
    REMOTE_CONNECT_FAILED,  // refused at once
};

class CRemoteDisplayCore {
public:
    CRemoteDisplayCore();
    virtual ~CRemoteDisplayCore();
    CRemoteDisplayCore(const CRemoteDisplayCore&) = delete;
    CRemoteDisplayCore& operator=(const CRemoteDisplayCore&) = delete;

    // ---- Link -------------------------------------------------------------------------------------------------
    // Opens a link to the desk (closing one still open); desk must not be NULL. Only its address text and TCP
    // port are read, here and nowhere else.
    void Connect(CRemoteListenerDesk* desk, const char* password, BOOL smallDisplay);
    void Disconnect(BOOL noNotify, const char* reason);
    // Queues the whole packet or drops it silently when the queue lacks room, then flushes.
    void SendData(const void* data, DWORD length);
    void SetState(DWORD state, const char* reason);
    void SetConnectionQuality(int quality);
    void SetDeskWord(WORD word);
    void SendConnectRequest();
    // Marks data from the desk: a packet whose header has been read, complete or not.
    void NoteIncomingType(DWORD tag);
    // Socket notifications.
    void OnConnect(int error);
    void OnClose(int error);
    void OnReceive(int error);
    void OnSend(int error);
    // One display tick.
    void OnTick();
    // The paint has made a new display surface. In the connected state, the connected notice that a state change
    // had to skip for want of a surface goes out first, then a full redraw request (DDrw) unless one is pending.
    // TRUE when a redraw is already pending, so that the new surface shows "Redrawing...".
    BOOL OnSurfaceReady();

    // ---- Stream -----------------------------------------------------------------------------------------------
    void ProcessReceiveBuffer();
    void DispatchPacket(CRemoteNetworkPacket* packet);

    // The text a state shows on the surface; empty for the connected state.
    CString GetStateText() const;

    // ---- Operations the display's owners override ------------------------------------------------------------
    virtual void OnReservedHook(DWORD value);
    virtual void OnConnectionQualityChanged(int quality);
    virtual void OnDeskWord(WORD word);
    virtual void OnVariableSizeDisplay();
    // Takes two values and does nothing; nothing calls it.
    void OnReservedPair(DWORD first, DWORD second);

    // ---- Display surface, geometry and graphics (the display window implements them) --------------------------
    // Recomputes display size and origin from the window's client area.
    virtual void Layout();
    virtual void ShowReceivingOverlay(BOOL shown);
    // Interprets one graphics command block of a DGfx.
    virtual void ExecuteGfxCommands(DWORD length, const BYTE* commands);
    virtual void CreateBuiltinFonts();

protected:
    // ---- Platform hooks -----------------------------------------------------------------------------------------
    // Stream socket: deletes a socket left over and makes a new one owned by this display.
    virtual void NewLinkSocket() = 0;
    // Creates it: any local port, stream, the six notifications; FALSE when that fails.
    virtual BOOL CreateLinkSocket() = 0;
    // Asks for the notifications again and connects to a dotted address or host name.
    virtual RemoteConnectResult ConnectLinkSocket(const char* address, UINT port) = 0;
    // Closes and deletes the socket; nothing when there is none.
    virtual void DeleteLinkSocket() = 0;
    virtual BOOL HasLinkSocket() const = 0;
    // Non-blocking: the count taken, or 0 or less when nothing was taken (would block, error).
    virtual int SendToLink(const void* data, int length) = 0;
    // Non-blocking: the count read, 0 when the desk closed the stream, below 0 on error (would block included).
    virtual int ReceiveFromLink(void* buffer, int length) = 0;
    // The 100 ms display tick: its timer id (0 when it could not be made).
    virtual UINT_PTR StartTickTimer() = 0;
    virtual void StopTickTimer(UINT_PTR id) = 0;

    // Window side of a state change.
    virtual BOOL HasDisplaySurface() const;
    // Invalidates the whole window with erasing.
    virtual void InvalidateDisplay();
    // Fills the client rectangle of the surface black and draws text in white, centred at the top.
    virtual void DrawStateText(const char* text);
    // Copies the surface to the window at the display origin, with the receiving overlay when it is on.
    virtual void CopySurfaceToWindow();
    virtual void ReleaseMouseCapture();

    // Uploads from the desk, after the dispatcher has checked their fixed fields and that count bytes follow.
    virtual void OnImageCreate(DWORD imageId, DWORD type, DWORD width, DWORD height);
    virtual void OnImageUpload(DWORD imageId, DWORD width, DWORD height, BOOL alpha, const BYTE* pixels, DWORD count);
    virtual void OnBmpUpload(DWORD imageId, BOOL transparent, const BYTE* data, DWORD count);
    virtual void OnFontUpload(DWORD fontId, const BYTE* blob, DWORD count);
    virtual void OnImageRemove(DWORD imageId);
    // Deletes every image and font the desk uploaded.
    virtual void DeleteAllUploads();

    // Writes one log line when a log is attached.
    void Log(const char* format, ...) TAVLO_PRINTF(2, 3);

private:
    // Empties the receive accumulator; during a reassembly pass, once the pass is done.
    void ResetReceiveBuffer();
    // Bytes the accumulator must hold from its position on: the whole awaited packet, or the tail and one read.
    DWORD ReceiveNeed() const;
    // Makes the accumulator ready for the next read after a pass: room for the whole awaited packet, reserved
    // once, or for one read behind the tail. The unread bytes move to the front only when the space behind them
    // is too small. FALSE when memory cannot be had.
    BOOL PrepareReceiveSpace();
    // Gives a block larger than ordinary traffic needs back once no packet has needed it for a while.
    void ReleaseIdleReceiveSpace(uint64_t now);
    // How many bytes the next read may put into the accumulator behind its bytes; 0 when there is no memory.
    DWORD ReceiveRoom();
    // Sends a packet that FinishPacket found whole; a packet that could not be built whole is dropped.
    void SendBuilt(CRemoteNetworkBuilder& builder);
    void SendIdOnly(DWORD tag);
    void DispatchDeskInfo(CRemoteNetworkPacket& packet);
    void DispatchConnectResponse(CRemoteNetworkPacket& packet);
    void DispatchPing(CRemoteNetworkPacket& packet);
    void DispatchGraphics(CRemoteNetworkPacket& packet);
    void DispatchUpload(DWORD tag, CRemoteNetworkPacket& packet);
    void DispatchImageRemove(CRemoteNetworkPacket& packet);
    void DispatchWatch(DWORD tag, CRemoteNetworkPacket& packet);

public:
    // ---- Fields -------------------------------------------------------------------------------------------------
    int m_surfaceWidth = 0; // size of the display surface when it was made
    int m_surfaceHeight = 0;
    DWORD m_displayId = 0;                 // first field of most messages; 0 on every link
    CRemoteListenerDesk* m_desk = nullptr; // not owned; set while a link is open
    BOOL m_inFrame = FALSE;
    COLORREF m_palette[256] = {};
    uint64_t m_lastTickTime = 0;
    int64_t m_resizeSettle = 0; // ms left before a resize is laid out and reported
    DWORD m_state = REMOTE_STATE_INITIALISING;
    CString m_disconnectReason;
    BOOL m_redrawPending = TRUE;
    BOOL m_captured = FALSE;
    BOOL m_touchActive = FALSE;
    uint64_t m_lastReceiveTime = 0;
    int64_t m_pingCountdown = 0;
    int64_t m_overlayCountdown = 0; // 0: not running
    uint64_t m_infoRequestTime = 0;
    DWORD m_pingSequence = 0;
    DWORD m_qualityHold = 0; // ticks
    DWORD m_expectedPingSequence = 0;
    BOOL m_receivingOverlay = FALSE;
    CSecretText m_password;               // for the next Conn only
    CRemoteNetworkPacket m_receiveBuffer; // its position: where the last reassembly pass stopped
    CRemoteNetworkPacket m_packetView;
    CRemoteBuffer m_sendQueue;
    int m_connectionQuality = REMOTE_QUALITY_BAD;
    UINT_PTR m_tickTimer = 0; // 0: no tick
    CLog* m_log = nullptr;
    DWORD m_requestedWidth = 0;
    DWORD m_requestedHeight = 0;
    BOOL m_variableSize = FALSE;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    int m_displayOriginX = 0;
    int m_displayOriginY = 0;
    WORD m_deskWord = 0;
    DWORD m_deskFlags = 0;
    CString m_deskText;
    BOOL m_smallDisplay = FALSE;
    IRemoteWatchSink* m_watchInterface = nullptr; // not owned
    // The connected state was reached before the first paint, so its WSAC still has to go out.
    BOOL m_connectedNoticePending = FALSE;

private:
    // Re-entry guards of the receive path: a pass dispatches from the accumulator's own bytes, so nothing may
    // append to it or free it until the pass is done.
    BOOL m_receivePass = FALSE;
    BOOL m_receiveDeferred = FALSE;
    BOOL m_receiveResetPending = FALSE;
    // Total length of the incomplete packet at the accumulator's position once its header has arrived; 0 when
    // none is awaited.
    DWORD m_receiveAwaited = 0;
    uint64_t m_receiveLargeTime = 0; // clock value when a packet last needed a block larger than the usual one
};
