// CWatchModel: what the watch interface knows and decides, without a window: the channel and group tables, the
// mode, the current items, the texts and colours of the watch buttons, the button actions and the flag changes
// sent to the desk. The watch window shows it through IWatchView; flag changes leave through IWatchSendPath.
#pragma once

#include "display/RemoteDisplayMessages.h"
#include "framework/String.h"
#include "framework/WinTypes.h"
#include "watch/WatchTable.h"

// The watch buttons as the window numbers them.
enum {
    WATCH_BUTTON_MODE = 0,
    WATCH_BUTTON_PREVIOUS = 1,
    WATCH_BUTTON_CURRENT = 2,
    WATCH_BUTTON_NEXT = 3,
    WATCH_BUTTON_HIGHLIGHT = 4,
    WATCH_BUTTON_REMDIM = 5,
    WATCH_BUTTON_UNPLACED = 6,
    WATCH_BUTTON_COUNT = 7,
    WATCH_BUTTON_NONE = 7,
};

const COLORREF WATCH_COLOUR_ON = 0x007FFF;  // orange: red 255, green 127, blue 0
const COLORREF WATCH_COLOUR_OFF = 0x141414; // dark grey

class IWatchView {
public:
    virtual void SetButtonLabel(int index, const char* text) = 0;
    virtual void SetButtonColour(int index, COLORREF colour) = 0;

protected:
    ~IWatchView() = default;
};

// The display's side as the watch needs it: its connection state (RemoteDisplayState) and its one send path.
class IWatchSendPath {
public:
    virtual DWORD GetConnectionState() const = 0;
    // Queues the whole packet or drops it silently.
    virtual void SendData(const void* data, DWORD length) = 0;

protected:
    ~IWatchSendPath() = default;
};

class CWatchModel {
public:
    enum { MODE_CHANNELS = 0, MODE_GROUPS = 1 };

    explicit CWatchModel(IWatchView* view) : m_view(view) {}
    CWatchModel(const CWatchModel&) = delete;
    CWatchModel& operator=(const CWatchModel&) = delete;

    // nullptr: no display linked, nothing is sent.
    void SetSendPath(IWatchSendPath* path) { m_sendPath = path; }
    IWatchSendPath* GetSendPath() const { return m_sendPath; }

    // The desk's messages: the payload after the packet header. Each ends with Refresh.
    void SetChannelTable(const BYTE* data, DWORD length);
    void SetGroupTable(const BYTE* data, DWORD length);
    void SetHighlightedChannels(const BYTE* data, DWORD length);
    void SetHighlightedGroups(const BYTE* data, DWORD length);
    void SetRemDimChannels(const BYTE* data, DWORD length);
    void SetRemDimGroups(const BYTE* data, DWORD length);

    // Recomputes the texts of buttons 0 to 3 and the colours of buttons 4 and 5, and hands them to the view.
    void Refresh();
    // A press or a repeat of a watch button; both act alike.
    void OnButtonDown(int index, BOOL repeat);

    CWatchTable& Channels() { return m_channels; }
    CWatchTable& Groups() { return m_groups; }
    const CWatchTable& Channels() const { return m_channels; }
    const CWatchTable& Groups() const { return m_groups; }
    int GetMode() const { return m_mode; }
    DWORD GetCurrentChannel() const { return m_currentChannel; }
    DWORD GetCurrentGroup() const { return m_currentGroup; }

    // "%ld - %s" of a record's number (signed 32-bit) and name.
    static CString FormatLine(DWORD number, const char* name);

private:
    CWatchTable& Shown() { return m_mode == MODE_CHANNELS ? m_channels : m_groups; }
    DWORD& Current() { return m_mode == MODE_CHANNELS ? m_currentChannel : m_currentGroup; }
    void Move(bool forward);
    void SendFlagChange(BYTE flag);

    IWatchView* m_view;
    IWatchSendPath* m_sendPath = nullptr;
    int m_mode = MODE_CHANNELS;
    CWatchTable m_channels;
    CWatchTable m_groups;
    DWORD m_currentChannel = 0;
    DWORD m_currentGroup = 0;
};
