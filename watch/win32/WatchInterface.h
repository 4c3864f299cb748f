// CWatchInterface: the watch window bound to the remote display. It keeps the connected desk's channel and
// group tables, shows three neighbouring items of one of them with the flags of the middle one, and turns the
// window's buttons into a switch between channels and groups, movement through the list and flag changes sent
// through the display's send path. The rules are CWatchModel's; this class gives them the window.
#pragma once

#include "display/RemoteDisplayCore.h"
#include "watch/WatchModel.h"
#include "watch/win32/WatchWindow.h"

class CRemoteDisplay;

class CWatchInterface : public CWatchWindow, public IRemoteWatchSink {
public:
    CWatchInterface();
    ~CWatchInterface() override;

    // The display whose connection carries the flag changes (not owned; nullptr: none). The connected page sets
    // it, and the display's watch sink, at every connection set-up.
    void SetDisplay(CRemoteDisplay* display);
    CRemoteDisplay* GetDisplay() const { return display; }

    // The desk's watch messages from the display's dispatcher: the bytes after the packet header and their count.
    void SetChannelTable(const BYTE* data, DWORD length) override;
    void SetGroupTable(const BYTE* data, DWORD length) override;
    void SetHighlightedChannels(const BYTE* data, DWORD length) override;
    void SetHighlightedGroups(const BYTE* data, DWORD length) override;
    void SetRemDimChannels(const BYTE* data, DWORD length) override;
    void SetRemDimGroups(const BYTE* data, DWORD length) override;

    void Refresh();
    void OnButtonDown(int index, BOOL repeat) override;
    void OnButtonUp(int index) override;

    // Records of the channel table and of the group table, by their offset in the stored table (0: none).
    DWORD FirstChannel() const { return m_model.Channels().First(); }
    DWORD NextChannel(DWORD record) const { return m_model.Channels().Next(record); }
    DWORD PrevChannel(DWORD record) const { return m_model.Channels().Prev(record); }
    DWORD FindChannel(DWORD number) const { return m_model.Channels().Find(number); }
    DWORD GetChannelNumber(DWORD record) const { return m_model.Channels().GetNumber(record); }
    const char* GetChannelName(DWORD record) const { return m_model.Channels().GetName(record); }
    BYTE GetChannelFlags(DWORD record) const { return m_model.Channels().GetFlags(record); }
    void SetChannelFlags(DWORD record, BYTE flags) { m_model.Channels().SetFlags(record, flags); }
    DWORD FirstGroup() const { return m_model.Groups().First(); }
    DWORD NextGroup(DWORD record) const { return m_model.Groups().Next(record); }
    DWORD PrevGroup(DWORD record) const { return m_model.Groups().Prev(record); }
    DWORD FindGroup(DWORD number) const { return m_model.Groups().Find(number); }
    DWORD GetGroupNumber(DWORD record) const { return m_model.Groups().GetNumber(record); }
    const char* GetGroupName(DWORD record) const { return m_model.Groups().GetName(record); }
    BYTE GetGroupFlags(DWORD record) const { return m_model.Groups().GetFlags(record); }
    void SetGroupFlags(DWORD record, BYTE flags) { m_model.Groups().SetFlags(record, flags); }

    int GetMode() const { return m_model.GetMode(); }
    DWORD GetCurrentChannel() const { return m_model.GetCurrentChannel(); }
    DWORD GetCurrentGroup() const { return m_model.GetCurrentGroup(); }

private:
    // The display's state and send path as the model asks for them.
    class DisplayLink : public IWatchSendPath {
    public:
        explicit DisplayLink(CWatchInterface* owner) : m_owner(owner) {}
        DWORD GetConnectionState() const override;
        void SendData(const void* data, DWORD length) override;

    private:
        CWatchInterface* m_owner;
    };

    CRemoteDisplay* display = nullptr;
    DisplayLink m_link;
    CWatchModel m_model;
};
