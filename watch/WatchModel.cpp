/*
 * Keeps the channel and group tables and the mode, and turns them into the watch's button texts
 * and colours. Each desk message updates a table and then calls Refresh, which resets the shown
 * table's current item when it is absent and pushes labels and colours to the view. Button presses
 * switch the mode, step the current item, or send a flag change to the desk.
 */
#include "watch/WatchModel.h"

#include "protocol/RemoteNetworkBuilder.h"

namespace {
void WriteU32(CRemoteNetworkBuilder& builder, DWORD value) {
    // Least significant byte first.
    const BYTE bytes[4] = {(BYTE)value, (BYTE)(value >> 8), (BYTE)(value >> 16), (BYTE)(value >> 24)};
    builder.Write(4, bytes);
}
} // namespace

void CWatchModel::SetChannelTable(const BYTE* data, DWORD length) {
    m_channels.Accept(data, length);
    Refresh();
}

void CWatchModel::SetGroupTable(const BYTE* data, DWORD length) {
    m_groups.Accept(data, length);
    Refresh();
}

void CWatchModel::SetHighlightedChannels(const BYTE* data, DWORD length) {
    m_channels.ApplyFlagList(data, length, CWatchTable::FLAG_HIGHLIGHT);
    Refresh();
}

void CWatchModel::SetHighlightedGroups(const BYTE* data, DWORD length) {
    m_groups.ApplyFlagList(data, length, CWatchTable::FLAG_HIGHLIGHT);
    Refresh();
}

void CWatchModel::SetRemDimChannels(const BYTE* data, DWORD length) {
    m_channels.ApplyFlagList(data, length, CWatchTable::FLAG_REMDIM);
    Refresh();
}

void CWatchModel::SetRemDimGroups(const BYTE* data, DWORD length) {
    m_groups.ApplyFlagList(data, length, CWatchTable::FLAG_REMDIM);
    Refresh();
}

CString CWatchModel::FormatLine(DWORD number, const char* name) {
    CString line;
    // The cast to LONG makes numbers above 0x7FFFFFFF print as negative, so 0xFFFFFFFF reads "-1 -
    // name". A null name prints as empty text.
    line.Format("%ld - %s", (long)(LONG)number, name ? name : "");
    return line;
}

void CWatchModel::Refresh() {
    CWatchTable& table = Shown();
    DWORD& current = Current();
    // Find gives 0 for an absent number, and the current item then moves to the table's first
    // record.
    DWORD record = table.Find(current);
    if (record == 0) {
        record = table.First();
        current = table.GetNumber(record);
    }
    BYTE flags = 0;
    CString previous = "--", middle = "--", next = "--";
    // The middle line comes from Next of the previous record, not from record itself. With no
    // record, all three lines stay "--" and both flag colours show off.
    if (record != 0) {
        const DWORD p = table.Prev(record);
        previous = FormatLine(table.GetNumber(p), table.GetName(p));
        const DWORD c = table.Next(p);
        middle = FormatLine(table.GetNumber(c), table.GetName(c));
        flags = table.GetFlags(c);
        const DWORD x = table.Next(c);
        next = FormatLine(table.GetNumber(x), table.GetName(x));
    }
    // The current item has already been corrected, even when there is no view.
    if (!m_view) {
        return;
    }
    m_view->SetButtonLabel(WATCH_BUTTON_PREVIOUS, previous);
    m_view->SetButtonLabel(WATCH_BUTTON_CURRENT, middle);
    m_view->SetButtonLabel(WATCH_BUTTON_NEXT, next);
    m_view->SetButtonLabel(WATCH_BUTTON_MODE, m_mode == MODE_CHANNELS ? "Channels" : "Groups");
    m_view->SetButtonColour(WATCH_BUTTON_HIGHLIGHT,
                            (flags & CWatchTable::FLAG_HIGHLIGHT) ? WATCH_COLOUR_ON : WATCH_COLOUR_OFF);
    m_view->SetButtonColour(WATCH_BUTTON_REMDIM,
                            (flags & CWatchTable::FLAG_REMDIM) ? WATCH_COLOUR_ON : WATCH_COLOUR_OFF);
}

void CWatchModel::Move(bool forward) {
    CWatchTable& table = Shown();
    // An absent current item stays as it is, and Refresh is skipped.
    const DWORD record = table.Find(Current());
    if (record == 0) {
        return;
    }
    Current() = table.GetNumber(forward ? table.Next(record) : table.Prev(record));
    Refresh();
}

// The repeat flag is ignored, so holding the mode button keeps toggling, and the current button
// does nothing.
void CWatchModel::OnButtonDown(int index, BOOL) {
    switch (index) {
    case WATCH_BUTTON_MODE:
        m_mode = m_mode == MODE_CHANNELS ? MODE_GROUPS : MODE_CHANNELS;
        Refresh();
        break;
    case WATCH_BUTTON_PREVIOUS:
        Move(false);
        break;
    case WATCH_BUTTON_NEXT:
        Move(true);
        break;
    case WATCH_BUTTON_HIGHLIGHT:
        SendFlagChange(CWatchTable::FLAG_HIGHLIGHT);
        break;
    case WATCH_BUTTON_REMDIM:
        SendFlagChange(CWatchTable::FLAG_REMDIM);
        break;
    default:
        break;
    }
}

void CWatchModel::SendFlagChange(BYTE flag) {
    const DWORD number = Current();
    // Number 0 counts as no current item. Nothing is sent then, nor when the desk is not
    // connected.
    if (number == 0) {
        return;
    }
    CWatchTable& table = Shown();
    const DWORD record = table.Find(number);
    if (record == 0 || !m_sendPath || m_sendPath->GetConnectionState() != REMOTE_STATE_CONNECTED) {
        return;
    }
    DWORD tag;
    if (m_mode == MODE_CHANNELS) {
        tag = flag == CWatchTable::FLAG_HIGHLIGHT ? REMOTE_TAG_WHLC : REMOTE_TAG_WRDC;
    } else {
        tag = flag == CWatchTable::FLAG_HIGHLIGHT ? REMOTE_TAG_WHLG : REMOTE_TAG_WRDG;
    }
    CRemoteNetworkBuilder builder;
    builder.WriteHeader(tag);
    // The local flag stays as it is: the desk's next flag list shows the change.
    if (table.GetFlags(record) & flag) {
        WriteU32(builder, 0);
    } else {
        WriteU32(builder, 1);
        WriteU32(builder, number);
    }
    if (builder.FinishPacket()) {
        m_sendPath->SendData(builder.GetData(), builder.GetSize());
    }
}
