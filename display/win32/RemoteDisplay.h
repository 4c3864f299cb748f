// CRemoteDisplay: the window that shows one desk's remote display, and CRemoteDisplaySocket, its stream socket.
//
// The link rules (state machine, tick, reassembly, dispatch) are CRemoteDisplayCore's; this class gives them a
// window of the class "RemoteDisplayWnd", a stream socket, the 100 ms callback timer and the display surface.
// Painting, geometry, graphics commands and the built-in fonts live in RemoteDisplayPaint.cpp, keyboard and
// pointer input in RemoteDisplayInput.cpp.
#pragma once

#include "display/RemoteDisplayCore.h"
#include "display/win32/RemoteImageManager.h"
#include "framework/win32/Afx.h"

class COffscreenMemDC;
class CRemoteDisplay;

class CRemoteDisplaySocket : public CAsyncSocket {
public:
    CRemoteDisplaySocket() = default;
    ~CRemoteDisplaySocket() override;

    void OnReceive(int error) override;
    void OnSend(int error) override;
    void OnConnect(int error) override;
    void OnClose(int error) override;

    CRemoteDisplay* m_owner = nullptr; // not owned; set by Connect right after construction
};

class CRemoteDisplay : public CWnd, public CRemoteDisplayCore {
    DECLARE_DYNAMIC(CRemoteDisplay)

public:
    CRemoteDisplay();
    ~CRemoteDisplay() override;

    // TRUE once the window class "RemoteDisplayWnd" exists; a failed registration raises the framework's
    // resource exception.
    static BOOL RegisterDisplayWindowClass();
    // The display tick's callback timer: OnTick on the display that context points to.
    static void TimerProc(void* context, DWORD user);

    // The core's socket close handler, not CWnd's WM_CLOSE handler.
    using CRemoteDisplayCore::OnClose;

    // ---- Display surface and graphics ---------------------------------------------------------------------------
    // Makes the display as a child window; nothing in the program calls it (the page's custom control is one).
    using CWnd::Create;
    BOOL Create(CWnd* parent, int x, int y, int width, int height);
    void SetDisplaySize(DWORD width, DWORD height, BOOL variableSize);
    void Layout() override;
    void ShowReceivingOverlay(BOOL shown) override;
    void DrawReceivingOverlay(CDC* dc);
    void ExecuteGfxCommands(DWORD length, const BYTE* commands) override;
    void CreateBuiltinFonts() override;
    // A font of the face whose "MXYy" is pixels high, searched from points; owned by the caller, NULL when none
    // could be made.
    CFont* CreateFittedFont(int slot, int points, int pixels, const char* face);

    // ---- Keyboard and pointer input -----------------------------------------------------------------------------
    BOOL PreTranslateMessage(MSG* message) override;
    static BOOL MapVirtualKeyToDeskKey(UINT virtualKey, DWORD* deskKey);
    void SendKeyPress(DWORD key);
    void SendKeyDown(WORD key);
    void SendKeyUp(WORD key);
    void SendKeyRepeat(WORD key);
    // One DKey, or one DTch at a window point (relative for a press, clamped for a drag or release).
    void SendKeyEvent(BYTE event, DWORD code);
    void SendTouchEvent(BYTE event, CPoint point);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKillFocus(CWnd* newFocus);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    // ---- The core's platform hooks ------------------------------------------------------------------------------
    void NewLinkSocket() override;
    BOOL CreateLinkSocket() override;
    RemoteConnectResult ConnectLinkSocket(const char* address, UINT port) override;
    void DeleteLinkSocket() override;
    BOOL HasLinkSocket() const override;
    int SendToLink(const void* data, int length) override;
    int ReceiveFromLink(void* buffer, int length) override;
    UINT_PTR StartTickTimer() override;
    void StopTickTimer(UINT_PTR id) override;
    BOOL HasDisplaySurface() const override;
    void InvalidateDisplay() override;
    void DrawStateText(const char* text) override;
    void CopySurfaceToWindow() override;
    void ReleaseMouseCapture() override;
    void OnImageCreate(DWORD imageId, DWORD type, DWORD width, DWORD height) override;
    void OnImageUpload(DWORD imageId, DWORD width, DWORD height, BOOL alpha, const BYTE* pixels, DWORD count) override;
    void OnBmpUpload(DWORD imageId, BOOL transparent, const BYTE* data, DWORD count) override;
    void OnFontUpload(DWORD fontId, const BYTE* blob, DWORD count) override;
    void OnImageRemove(DWORD imageId) override;
    void DeleteAllUploads() override;

private:
    // The graphics commands' drawing target on this display's surface.
    class CDisplayGfxTarget;
    void DeleteSurface();
    // The upload sequence of images and fonts: a new object loaded with a window context of the display replaces
    // the one with its id; one that cannot be loaded is deleted and the old one stays.
    template <typename Load> void PlaceImage(DWORD imageId, Load load);
    template <typename Load> void PlaceFont(DWORD fontId, Load load);
    // Sends a packet of the display id and the id of a missing image or font.
    void SendRequest(DWORD tag, DWORD id);

public:
    static const int BUILTIN_FONT_SLOTS = 25;

    COffscreenMemDC* m_surface = nullptr; // owned; NULL until the first paint
    CFont* m_builtinFonts[BUILTIN_FONT_SLOTS] = {};
    CRemoteDisplaySocket* m_socket = nullptr; // owned; the socket of the current link
    CRemoteImageManager m_imageManager;       // the desk's images and fonts
};
