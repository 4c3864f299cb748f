/*
 * Tests CWatchModel through a fake view and a fake send path. Channel and group tables arrive as
 * byte blocks, three buttons show the previous, current and next item, and a mode button switches
 * between lists that each keep their own current item. Two flag buttons, coloured at view indices
 * 4 and 5, turn presses into desk packets. Packets go out only with a connected send path and a
 * nonzero current item, while local flags and colours change only when the desk's flag lists
 * arrive. The fixture gives the model its view at construction and its send path in SetUp.
 */
#include "watch/WatchModel.h"

#include "WatchTestTables.h"

#include <gtest/gtest.h>

#include <string>

using namespace watchtest;

namespace {
// Keeps the last label and colour per button index and records the call order as "L" or "C" plus
// the index, so tests see both the result and the repaint order.
class FakeView : public IWatchView {
public:
    std::string label[WATCH_BUTTON_COUNT];
    COLORREF colour[WATCH_BUTTON_COUNT] = {};
    std::vector<std::string> calls;
    void SetButtonLabel(int index, const char* text) override {
        label[index] = text;
        calls.push_back("L" + std::to_string(index));
    }
    void SetButtonColour(int index, COLORREF c) override {
        colour[index] = c;
        calls.push_back("C" + std::to_string(index));
    }
};

class FakeSendPath : public IWatchSendPath {
public:
    // Starts connected, and tests set other states to check that no packet goes out; each SendData
    // keeps a copy of the bytes.
    DWORD state = REMOTE_STATE_CONNECTED;
    std::vector<std::vector<BYTE>> packets;
    DWORD GetConnectionState() const override { return state; }
    void SendData(const void* data, DWORD length) override {
        packets.emplace_back((const BYTE*)data, (const BYTE*)data + length);
    }
};

class WatchModelTest : public ::testing::Test {
protected:
    FakeView view;
    FakeSendPath desk;
    // Declared after view and desk, so both exist when the model is built and are destroyed after
    // it.
    CWatchModel model{&view};

    void SetUp() override { model.SetSendPath(&desk); }
    void Channels(const std::vector<BYTE>& t) { model.SetChannelTable(t.data(), (DWORD)t.size()); }
    void Groups(const std::vector<BYTE>& t) { model.SetGroupTable(t.data(), (DWORD)t.size()); }
    // Buttons 1, 2 and 3 show the previous, current and next item.
    std::vector<std::string> Lines() const { return {view.label[1], view.label[2], view.label[3]}; }
    void Press(int button) { model.OnButtonDown(button, FALSE); }
};

// Builds the expected packet: four fixed bytes, then 1 at offset 4, the total length of 16 + 4 per
// field at offset 8, the tag at 12 and the fields. One field gives 20 bytes and two give 24.
std::vector<BYTE> Packet(const char tag[5], std::initializer_list<DWORD> fields) {
    std::vector<BYTE> p = {'K', 'V', '7', 'R'};
    PutU32(p, 4, 1);
    PutU32(p, 8, (DWORD)(16 + 4 * fields.size()));
    p.insert(p.end(), tag, tag + 4);
    for (DWORD f : fields) {
        PutU32(p, p.size(), f);
    }
    return p;
}
} // namespace

TEST_F(WatchModelTest, RefreshShowsTheNeighboursOfTheCurrentItem) {
    // With no table, each line shows "--" and both flag colours are off.
    model.Refresh();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"--", "--", "--"}));
    EXPECT_EQ(view.label[0], "Channels");
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_OFF);
    EXPECT_EQ(view.colour[5], WATCH_COLOUR_OFF);
    // Texts 1, 2, 3, then the mode, then the two colours.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"L1", "L2", "L3", "L0", "C4", "C5"}));

    // 0x80000000 prints as signed, -2147483648, and the line before the first record wraps to the
    // last.
    Channels(MakeTable({{1, "Front"}, {2, "Back", 0x02}, {0x80000000u, "High"}}));
    EXPECT_EQ(model.GetCurrentChannel(), 1u); // the first table makes its first record current
    EXPECT_EQ(Lines(), (std::vector<std::string>{"-2147483648 - High", "1 - Front", "2 - Back"}));
    Press(WATCH_BUTTON_NEXT);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1 - Front", "2 - Back", "-2147483648 - High"}));
    // Channel 2 carries flag 0x02, which lights colour 4.
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_ON);
    EXPECT_EQ(view.colour[5], WATCH_COLOUR_OFF);
    Press(WATCH_BUTTON_PREVIOUS);
    Press(WATCH_BUTTON_PREVIOUS);
    EXPECT_EQ(model.GetCurrentChannel(), 0x80000000u);
    Press(WATCH_BUTTON_CURRENT);
    EXPECT_EQ(model.GetCurrentChannel(), 0x80000000u);

    // Channel 0x80000000 is not in this table, so the current item becomes its first record, 5.
    // With two records, the previous and next lines both show 6, and an empty name leaves "5 - ".
    Channels(MakeTable({{5, ""}, {6, "Two"}}));
    EXPECT_EQ(model.GetCurrentChannel(), 5u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"6 - Two", "5 - ", "6 - Two"}));
    Channels(MakeTable({{5, "One"}}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"5 - One", "5 - One", "5 - One"}));
}

TEST_F(WatchModelTest, ModesKeepTheirOwnCurrentItem) {
    Channels(MakeTable({{1, "c1"}, {2, "c2"}}));
    Press(WATCH_BUTTON_NEXT);
    Groups(MakeTable({{7, "g7"}, {8, "g8"}})); // stored, but the group's current item waits until shown
    EXPECT_EQ(model.GetCurrentGroup(), 0u);
    Press(WATCH_BUTTON_MODE);
    EXPECT_EQ(model.GetMode(), (int)CWatchModel::MODE_GROUPS);
    EXPECT_EQ(view.label[0], "Groups");
    EXPECT_EQ(model.GetCurrentGroup(), 7u);
    Press(WATCH_BUTTON_NEXT);
    // A channel table that drops channel 2 arrives in group mode: corrected only when channels are shown.
    Channels(MakeTable({{3, "c3"}}));
    EXPECT_EQ(model.GetCurrentChannel(), 2u);
    Press(WATCH_BUTTON_MODE);
    EXPECT_EQ(model.GetCurrentChannel(), 3u);
    Press(WATCH_BUTTON_MODE);
    EXPECT_EQ(view.label[2], "8 - g8");

    // A refused table in the mode shown empties the list and that mode's current item.
    std::vector<BYTE> bad(8, 0);
    // Eight zero bytes are refused as a group table.
    Groups(bad);
    EXPECT_EQ(model.GetCurrentGroup(), 0u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"--", "--", "--"}));
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_OFF);
}

TEST_F(WatchModelTest, FlagButtonsToggleThroughTheDesk) {
    Channels(MakeTable({{4, "c4", 0x02}, {9, "c9", 0x01}}));
    Groups(MakeTable({{300, "g"}}));
    // A field of 0 switches a flag off, and 1 with the item number switches it on. Channel 4
    // carries 0x02, so its highlight goes off and its clear remdim goes on; channel 9 carries
    // 0x01, so the repeat switches remdim off.
    Press(WATCH_BUTTON_HIGHLIGHT); // channel 4 is highlighted: switch off
    Press(WATCH_BUTTON_REMDIM);    // not dimmed: switch on
    Press(WATCH_BUTTON_NEXT);
    model.OnButtonDown(WATCH_BUTTON_REMDIM, TRUE); // a repeat acts like a press
    Press(WATCH_BUTTON_MODE);
    Press(WATCH_BUTTON_HIGHLIGHT);
    Press(WATCH_BUTTON_REMDIM);
    ASSERT_EQ(desk.packets.size(), 5u);
    EXPECT_EQ(desk.packets[0], Packet("WHLC", {0}));
    EXPECT_EQ(desk.packets[0].size(), 20u);
    EXPECT_EQ(desk.packets[1], Packet("WRDC", {1, 4}));
    EXPECT_EQ(desk.packets[1].size(), 24u);
    EXPECT_EQ(desk.packets[2], Packet("WRDC", {0}));
    EXPECT_EQ(desk.packets[3], Packet("WHLG", {1, 300}));
    EXPECT_EQ(desk.packets[4], Packet("WRDG", {1, 300}));
    // The local flags wait for the desk's flag list.
    EXPECT_EQ(model.Groups().GetFlags(model.Groups().First()), 0);
    auto list = MakeFlagList({300});
    // Once the desk lists group 300, colour 4 lights, and the next press asks to switch the
    // highlight off.
    model.SetHighlightedGroups(list.data(), (DWORD)list.size());
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_ON);
    Press(WATCH_BUTTON_HIGHLIGHT);
    EXPECT_EQ(desk.packets.back(), Packet("WHLG", {0}));
}

TEST_F(WatchModelTest, FlagButtonsSendNothingWithoutAnItemOrALink) {
    Press(WATCH_BUTTON_HIGHLIGHT); // no table
    Channels(MakeTable({}));
    Press(WATCH_BUTTON_REMDIM); // no record
    Channels(MakeTable({{0, "zero"}, {1, "one"}}));
    EXPECT_EQ(view.label[2], "0 - zero"); // a record numbered 0 can be current...
    Press(WATCH_BUTTON_HIGHLIGHT);        // ...but counts as none for the flags
    Press(WATCH_BUTTON_NEXT);
    EXPECT_EQ(model.GetCurrentChannel(), 1u);
    // Every state from 0 to 7 other than connected blocks the send.
    for (DWORD state = 0; state <= 7; ++state) {
        if (state != REMOTE_STATE_CONNECTED) {
            desk.state = state;
            Press(WATCH_BUTTON_HIGHLIGHT);
        }
    }
    desk.state = REMOTE_STATE_CONNECTED;
    // With no send path nothing goes out either; restoring the path lets the next press through.
    model.SetSendPath(nullptr);
    Press(WATCH_BUTTON_HIGHLIGHT);
    EXPECT_TRUE(desk.packets.empty());
    model.SetSendPath(&desk);
    Press(WATCH_BUTTON_HIGHLIGHT);
    EXPECT_EQ(desk.packets.size(), 1u);
}

TEST_F(WatchModelTest, FlagListsRepaintTheCurrentItemsButtons) {
    Channels(MakeTable({{1, "a"}, {2, "b"}}));
    auto both = MakeFlagList({1, 2});
    // Both channels are remdim, so colour 5 lights for channel 1; the highlight list names only
    // channel 2, so colour 4 lights only after moving to it.
    model.SetRemDimChannels(both.data(), (DWORD)both.size());
    EXPECT_EQ(view.colour[5], WATCH_COLOUR_ON);
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_OFF);
    auto two = MakeFlagList({2});
    model.SetHighlightedChannels(two.data(), (DWORD)two.size());
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_OFF);
    Press(WATCH_BUTTON_NEXT);
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_ON);
    auto none = MakeFlagList({});
    model.SetRemDimChannels(none.data(), (DWORD)none.size());
    EXPECT_EQ(view.colour[5], WATCH_COLOUR_OFF);
    // Group lists leave the channel list alone.
    model.SetHighlightedGroups(none.data(), (DWORD)none.size());
    EXPECT_EQ(view.colour[4], WATCH_COLOUR_ON);
}
