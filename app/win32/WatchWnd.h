// CWatchWnd: the connected page's watch window, taking the desk's watch messages from the display.
#pragma once

#include "display/RemoteDisplayCore.h"
#include "watch/win32/WatchInterface.h"

// Each of the six sink calls passes its bytes and length unchanged to the CWatchInterface method
// of the same name. So an object reached only as an IRemoteWatchSink fills the watch window's
// channel and group tables, highlights and RemDim data.
class CWatchWnd : public CWatchInterface, public IRemoteWatchSink {
public:
    void SetChannelTable(const BYTE* data, DWORD length) override { CWatchInterface::SetChannelTable(data, length); }
    void SetGroupTable(const BYTE* data, DWORD length) override { CWatchInterface::SetGroupTable(data, length); }
    void SetHighlightedChannels(const BYTE* data, DWORD length) override {
        CWatchInterface::SetHighlightedChannels(data, length);
    }
    void SetHighlightedGroups(const BYTE* data, DWORD length) override {
        CWatchInterface::SetHighlightedGroups(data, length);
    }
    void SetRemDimChannels(const BYTE* data, DWORD length) override {
        CWatchInterface::SetRemDimChannels(data, length);
    }
    void SetRemDimGroups(const BYTE* data, DWORD length) override { CWatchInterface::SetRemDimGroups(data, length); }
};
