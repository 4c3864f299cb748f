/*
 * Binds the watch window to CWatchModel. Desk table and flag-list messages and button presses go
 * straight to the model, and the nested DisplayLink is the model's send path, reading the linked
 * display's state and sending through it.
 */
#include "watch/win32/WatchInterface.h"

#include "display/win32/RemoteDisplay.h"

// m_link is declared before m_model, so it already exists when the model is built.
CWatchInterface::CWatchInterface() : m_link(this), m_model(this) {
    Refresh();
}

void CWatchInterface::SetDisplay(CRemoteDisplay* linked) {
    display = linked;
    // DisplayLink dereferences display without a check, so the model gets it only while a display
    // is linked.
    m_model.SetSendPath(linked ? &m_link : nullptr);
}

DWORD CWatchInterface::DisplayLink::GetConnectionState() const {
    return m_owner->display->m_state;
}

void CWatchInterface::DisplayLink::SendData(const void* data, DWORD length) {
    m_owner->display->SendData(data, length);
}

CWatchInterface::~CWatchInterface() = default;

void CWatchInterface::SetChannelTable(const BYTE* data, DWORD length) {
    m_model.SetChannelTable(data, length);
}
void CWatchInterface::SetGroupTable(const BYTE* data, DWORD length) {
    m_model.SetGroupTable(data, length);
}
void CWatchInterface::SetHighlightedChannels(const BYTE* data, DWORD length) {
    m_model.SetHighlightedChannels(data, length);
}
void CWatchInterface::SetHighlightedGroups(const BYTE* data, DWORD length) {
    m_model.SetHighlightedGroups(data, length);
}
void CWatchInterface::SetRemDimChannels(const BYTE* data, DWORD length) {
    m_model.SetRemDimChannels(data, length);
}
void CWatchInterface::SetRemDimGroups(const BYTE* data, DWORD length) {
    m_model.SetRemDimGroups(data, length);
}

void CWatchInterface::Refresh() {
    m_model.Refresh();
}

void CWatchInterface::OnButtonDown(int index, BOOL repeat) {
    m_model.OnButtonDown(index, repeat);
}

void CWatchInterface::OnButtonUp(int) {}
