// The program's entry object. Until the main dialog exists, the program shows a plain window that says what it is.
#include "framework/win32/Afx.h"

namespace {
class CPlaceholderWnd : public CWnd {
public:
    BOOL CreatePlaceholder() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = "TavloMonitorPlaceholder";
        AfxRegisterClass(&wc);
        return CreateEx(0, wc.lpszClassName, "Tavlo Monitor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                        CW_USEDEFAULT, 520, 200, nullptr, nullptr);
    }

protected:
    void OnPaint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.SetBkMode(TRANSPARENT);
        dc.DrawText("Tavlo Monitor\n\nThe desk monitor's shell is not built yet.", &client,
                    DT_CENTER | DT_VCENTER | DT_WORDBREAK);
    }
    void OnNcDestroy() {
        CWnd::OnNcDestroy();
        ::PostQuitMessage(0);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPlaceholderWnd, CWnd)
ON_WM_PAINT()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

class CPlaceholderApp : public CWinApp {
public:
    CPlaceholderApp() : CWinApp("TavloMonitor") {}
    BOOL InitInstance() override {
        m_pMainWnd = &m_window;
        return m_window.CreatePlaceholder();
    }

private:
    CPlaceholderWnd m_window;
};

CPlaceholderApp theApp;
} // namespace
