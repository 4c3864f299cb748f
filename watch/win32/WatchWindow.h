// CWatchWindow: the "Watch" window, a small top-level window with a header (product word and clock), a mode
// button, a framed list of three lines and the "Highlight" and "Rem Dim" buttons. It knows nothing of desks: the
// button texts and the flag buttons' colours are set from outside (IWatchView), and presses, repeats and
// releases of the buttons go to OnButtonDown and OnButtonUp, which the watch interface overrides.
#pragma once

#include "framework/win32/Afx.h"
#include "watch/WatchButtons.h"
#include "watch/WatchModel.h"

class CWatchWindow : public CWnd, public IWatchView {
    DECLARE_DYNAMIC(CWatchWindow)

public:
    CWatchWindow();
    ~CWatchWindow() override;

    // Creates the window, hidden, and starts the 25 ms watch tick.
    void Create();
    // Both ignore indexes outside 0 to 6; they repaint the whole window when it exists.
    void SetButtonLabel(int index, const char* text) override;
    void SetButtonColour(int index, COLORREF colour) override;

    static BOOL RegisterWindowClass();
    static void DrawTextInRect(CDC* dc, int left, int top, int right, int bottom, COLORREF colour, const char* text,
                               int vAlign, int hAlign);
    static int GetTextHeight(CDC* dc);
    static int GetTextWidth(CDC* dc, const char* text);
    static void TextOutColour(CDC* dc, int x, int y, COLORREF colour, const char* text);
    static CRect& InitRect(CRect& rect);

    virtual void OnButtonDown(int index, BOOL repeat);
    virtual void OnButtonUp(int index);

    // Read access for the owner and for tests.
    const CString& GetButtonLabel(int index) const { return label[index]; }
    COLORREF GetButtonColour(int index) const { return colour[index]; }
    const CString& GetClockText() const { return clock; }
    const CWatchButtons& GetButtons() const { return m_buttons; }

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    class Events : public IWatchButtonEvents {
    public:
        explicit Events(CWatchWindow* owner) : m_owner(owner) {}
        void OnButtonDown(int index, BOOL repeat) override { m_owner->OnButtonDown(index, repeat); }
        void OnButtonUp(int index) override { m_owner->OnButtonUp(index); }
        void CaptureMouse() override { m_owner->SetCapture(); }
        void ReleaseMouse() override { ::ReleaseCapture(); }

    private:
        CWatchWindow* m_owner;
    };
    void Repaint();

    CString label[WATCH_BUTTON_COUNT];
    COLORREF colour[WATCH_BUTTON_COUNT] = {};
    CString clock;
    Events m_events;
    CWatchButtons m_buttons; // buttonRect, pressed, lastTick, repeatCountdown
};
