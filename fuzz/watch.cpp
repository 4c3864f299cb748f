// Watch tables, flag lists and button sequences in any order: the model must never read outside a table, hang
// or send anything but a whole 20- or 24-byte flag change in the connected state.
#include "watch/WatchModel.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
class View : public IWatchView {
public:
    size_t total = 0;
    void SetButtonLabel(int, const char* text) override { total += std::strlen(text); }
    void SetButtonColour(int, COLORREF colour) override { total += colour & 1; }
};

class Desk : public IWatchSendPath {
public:
    DWORD state = REMOTE_STATE_CONNECTED;
    DWORD GetConnectionState() const override { return state; }
    void SendData(const void* data, DWORD length) override {
        if (state != REMOTE_STATE_CONNECTED || (length != 20 && length != 24) || std::memcmp(data, "KV7R", 4) != 0) {
            std::abort();
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    View view;
    Desk desk;
    CWatchModel model(&view);
    model.SetSendPath(&desk);
    size_t pos = 0;
    while (pos < size) {
        const uint8_t op = data[pos++];
        if (op < 0xC0) {
            // A message: the op's low bits pick it, the next two bytes give its length (cut to what is left).
            size_t length = 0;
            if (size - pos >= 2) {
                length = data[pos] | (data[pos + 1] << 8);
                pos += 2;
            }
            if (length > size - pos) {
                length = size - pos;
            }
            const BYTE* payload = data + pos;
            pos += length;
            switch (op % 6) {
            case 0:
                model.SetChannelTable(payload, (DWORD)length);
                break;
            case 1:
                model.SetGroupTable(payload, (DWORD)length);
                break;
            case 2:
                model.SetHighlightedChannels(payload, (DWORD)length);
                break;
            case 3:
                model.SetHighlightedGroups(payload, (DWORD)length);
                break;
            case 4:
                model.SetRemDimChannels(payload, (DWORD)length);
                break;
            default:
                model.SetRemDimGroups(payload, (DWORD)length);
                break;
            }
        } else if (op < 0xF0) {
            model.OnButtonDown((int)(op - 0xC2), op & 1); // -2 to 45: every button and some that are not
        } else if (op < 0xF8) {
            desk.state = op & 7;
        } else {
            model.Refresh();
        }
    }
    // Walk the record operations over whatever the tables became.
    for (CWatchTable* table : {&model.Channels(), &model.Groups()}) {
        DWORD r = table->First();
        for (int i = 0; i < 64 && r != 0; ++i) {
            const char* name = table->GetName(r);
            view.total += name ? std::strlen(name) : 0;
            view.total += table->GetFlags(r) + table->GetNumber(r);
            r = i & 1 ? table->Prev(r) : table->Next(table->Next(r));
        }
    }
    return 0;
}
