/*
 * Gives CRemoteDisplayCore's platform hooks an MFC window. A CAsyncSocket subclass forwards its
 * network events to the owning display, and a callback timer drives the core's tick. Uploaded
 * images and fonts are loaded against a window context and handed to the image manager under their
 * ids. The destructor takes down the timer, fonts, capture, socket and surface that are still
 * held.
 */
#include "display/win32/RemoteDisplay.h"

#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"
#include "foundation/CallbackTimer.h"

#include <new>

namespace {
// Looked up before registering, so the class is registered once per process however many displays
// are made.
const char kDisplayWindowClass[] = "RemoteDisplayWnd";
} // namespace

// ---- CRemoteDisplaySocket ----------------------------------------------------------------------------------------

// The base handlers do nothing; they run first so that nothing touches this socket after the owner's handler,
// which may have closed the link.
CRemoteDisplaySocket::~CRemoteDisplaySocket() = default;

void CRemoteDisplaySocket::OnReceive(int error) {
    CAsyncSocket::OnReceive(error);
    // m_owner stays NULL until NewLinkSocket sets it; until then events reach only the base
    // handler.
    if (m_owner) {
        m_owner->OnReceive(error);
    }
}

void CRemoteDisplaySocket::OnSend(int error) {
    CAsyncSocket::OnSend(error);
    if (m_owner) {
        m_owner->OnSend(error);
    }
}

void CRemoteDisplaySocket::OnConnect(int error) {
    CAsyncSocket::OnConnect(error);
    if (m_owner) {
        m_owner->OnConnect(error);
    }
}

void CRemoteDisplaySocket::OnClose(int error) {
    CAsyncSocket::OnClose(error);
    if (m_owner) {
        m_owner->OnClose(error);
    }
}

// ---- CRemoteDisplay ----------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRemoteDisplay, CWnd)

BEGIN_MESSAGE_MAP(CRemoteDisplay, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_TIMER()
ON_WM_SIZE()
END_MESSAGE_MAP()

CRemoteDisplay::CRemoteDisplay() {
    RegisterDisplayWindowClass();
}

CRemoteDisplay::~CRemoteDisplay() {
    // The display can go while its link is open (the program ends, a test tears down): the tick must not fire
    // into a dead object. Nothing is sent to the desk.
    if (m_tickTimer) {
        StopTickTimer(m_tickTimer);
        m_tickTimer = 0;
    }
    for (CFont*& font : m_builtinFonts) {
        delete font;
        font = nullptr;
    }
    // A display that still holds the mouse gives it up, so the pointer is not left captured by a
    // window about to go.
    if (m_captured) {
        m_captured = FALSE;
        ::ReleaseCapture();
    }
    // The socket goes before the surface; DeleteLinkSocket closes it before deleting it and leaves
    // m_socket NULL.
    DeleteLinkSocket();
    DeleteSurface();
}

BOOL CRemoteDisplay::RegisterDisplayWindowClass() {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    // An existing class is reused, since registering the same name again would fail.
    if (::GetClassInfoA(instance, kDisplayWindowClass, &wc)) {
        return TRUE;
    }
    // Starts from zero again, whatever the failed lookup left in wc.
    wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // The system colour index plus one, the form window classes take it in: a button-face
    // background.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kDisplayWindowClass;
    return AfxRegisterClass(&wc); // raises the resource exception when the class cannot be registered
}

void CRemoteDisplay::TimerProc(void* context, DWORD) {
    // context is the this that StartTickTimer passes, so the cast recovers the display.
    static_cast<CRemoteDisplay*>(context)->OnTick();
}

// ---- Link hooks --------------------------------------------------------------------------------------------------

void CRemoteDisplay::NewLinkSocket() {
    // Only one socket at a time: the old one is closed and deleted before the new one is made.
    DeleteLinkSocket();
    m_socket = new CRemoteDisplaySocket;
    m_socket->m_owner = this;
}

BOOL CRemoteDisplay::CreateLinkSocket() {
    // Port 0 lets the system choose the local port; the result is FALSE when NewLinkSocket has
    // made no socket.
    return m_socket && m_socket->Create(0, SOCK_STREAM, REMOTE_SOCKET_EVENTS, nullptr);
}

RemoteConnectResult CRemoteDisplay::ConnectLinkSocket(const char* address, UINT port) {
    if (!m_socket) {
        return REMOTE_CONNECT_FAILED;
    }
    // The events are selected before Connect so that the connection's completion reaches
    // OnConnect.
    m_socket->AsyncSelect(REMOTE_SOCKET_EVENTS);
    if (m_socket->Connect(address, port)) {
        return REMOTE_CONNECT_DONE;
    }
    // A non-blocking connect still under way fails with WSAEWOULDBLOCK, which counts as pending,
    // its outcome coming later through OnConnect; any other error fails.
    return CAsyncSocket::GetLastError() == WSAEWOULDBLOCK ? REMOTE_CONNECT_PENDING : REMOTE_CONNECT_FAILED;
}

void CRemoteDisplay::DeleteLinkSocket() {
    if (m_socket) {
        m_socket->Close();
        delete m_socket;
        m_socket = nullptr;
    }
}

BOOL CRemoteDisplay::HasLinkSocket() const {
    return m_socket != nullptr;
}

int CRemoteDisplay::SendToLink(const void* data, int length) {
    // With no socket, both send and receive report SOCKET_ERROR, as a failed call on a socket
    // would.
    return m_socket ? m_socket->Send(data, length, 0) : SOCKET_ERROR;
}

int CRemoteDisplay::ReceiveFromLink(void* buffer, int length) {
    return m_socket ? m_socket->Receive(buffer, length, 0) : SOCKET_ERROR;
}

UINT_PTR CRemoteDisplay::StartTickTimer() {
    return SetCallbackTimer(TimerProc, REMOTE_TICK_PERIOD, this, 0);
}

void CRemoteDisplay::StopTickTimer(UINT_PTR id) {
    KillCallbackTimer(id);
}

BOOL CRemoteDisplay::HasDisplaySurface() const {
    return m_surface != nullptr;
}

void CRemoteDisplay::InvalidateDisplay() {
    if (m_hWnd) {
        // Invalidates the whole client area, its background erased before the repaint.
        InvalidateRect(nullptr, TRUE);
    }
}

void CRemoteDisplay::ReleaseMouseCapture() {
    ::ReleaseCapture();
}

// ---- Uploads -----------------------------------------------------------------------------------------------------

template <typename Load> void CRemoteDisplay::PlaceImage(DWORD imageId, Load load) {
    // Without a window there is no context to load against, so the upload is dropped and any image
    // already under the id stays.
    CDC* dc = m_hWnd ? GetDC() : nullptr;
    if (!dc) {
        return;
    }
    // A nothrow new gives NULL when memory runs out, which counts as a failed load; deleting NULL
    // does nothing.
    CRemoteImage* image = new (std::nothrow) CRemoteImage(&m_imageManager);
    if (image && load(*image, dc)) {
        image->m_id = imageId;
        // The old image under the id goes before the new one is added, so each id names one image.
        m_imageManager.RemoveImage(imageId);
        m_imageManager.AddImage(image);
    } else {
        delete image;
    }
    // Every path that got a context from GetDC releases it here.
    ReleaseDC(dc);
}

template <typename Load> void CRemoteDisplay::PlaceFont(DWORD fontId, Load load) {
    CDC* dc = m_hWnd ? GetDC() : nullptr;
    if (!dc) {
        return;
    }
    CRemoteFont* font = new (std::nothrow) CRemoteFont;
    if (font && load(*font, dc)) {
        font->m_id = fontId;
        m_imageManager.RemoveFont(fontId);
        m_imageManager.AddFont(font);
    } else {
        delete font;
    }
    ReleaseDC(dc);
}

void CRemoteDisplay::OnImageCreate(DWORD imageId, DWORD type, DWORD width, DWORD height) {
    // The lambda captures by reference; PlaceImage calls it before returning, so the arguments it
    // reads are still alive.
    PlaceImage(imageId, [&](CRemoteImage& image, CDC* dc) {
        if (!image.Create(dc, type, width, height, FALSE)) {
            return FALSE;
        }
        // The gradient that references draw from is made with the first of them, among the link's uploads, rather
        // than in the middle of the first frame that draws one: making it takes milliseconds, most of them the
        // first touch of 3 MB of new memory.
        m_imageManager.GetGradientImage(dc);
        return TRUE;
    });
}

void CRemoteDisplay::OnImageUpload(DWORD imageId, DWORD width, DWORD height, BOOL alpha, const BYTE* pixels,
                                   DWORD count) {
    PlaceImage(imageId,
               [&](CRemoteImage& image, CDC* dc) { return image.LoadRaw(dc, pixels, count, width, height, alpha); });
}

void CRemoteDisplay::OnBmpUpload(DWORD imageId, BOOL transparent, const BYTE* data, DWORD count) {
    PlaceImage(imageId, [&](CRemoteImage& image, CDC* dc) { return image.LoadBmp(dc, data, count, transparent); });
}

void CRemoteDisplay::OnFontUpload(DWORD fontId, const BYTE* blob, DWORD count) {
    PlaceFont(fontId, [&](CRemoteFont& font, CDC* dc) { return font.Load(dc, blob, count); });
}

void CRemoteDisplay::OnImageRemove(DWORD imageId) {
    m_imageManager.RemoveImage(imageId);
}

void CRemoteDisplay::DeleteAllUploads() {
    // The manager holds every image and font placed by PlaceImage and PlaceFont, so all of them go
    // here at once.
    m_imageManager.DeleteAll();
}
