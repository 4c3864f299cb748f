/*
 * Checks the remote-input helpers against fixed tables: the map from virtual key to desk key over
 * every byte value, the decision whether a key message is sent and whether it is consumed or
 * passed on, point tests and clamping against a display rectangle, and the exact bytes of key and
 * touch packets. Each helper is a free function called with plain values, so no window or
 * connection is needed. Packets are built into a CRemoteNetworkBuilder and read back through
 * GetData and GetSize. ExpectedDeskKeys is the one source of expected codes for the map test.
 */
#include "display/RemoteInput.h"

#include "protocol/RemoteNetworkBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {
// The desk's key codes, written out key by key.
std::map<UINT, DWORD> ExpectedDeskKeys() {
    // Ranges are filled by loop, so 'A' (0x41) gets 10, keypad 0x63 gets 43, and F4 (0x73) gets 90
    // + 3 = 93, the code the Alt+F4 row below expects.
    std::map<UINT, DWORD> keys;
    for (UINT i = 0; i < 10; ++i) {
        keys[0x30 + i] = i;      // '0'..'9'
        keys[0x60 + i] = 40 + i; // numeric keypad
    }
    for (UINT i = 0; i < 26; ++i) {
        keys[0x41 + i] = 10 + i; // 'A'..'Z'
    }
    for (UINT i = 0; i < 12; ++i) {
        keys[0x70 + i] = 90 + i; // F1..F12
    }
    // Keys outside the ranges above; none of these codes falls inside a range, so the loop order
    // cannot overwrite an entry.
    const std::pair<UINT, DWORD> singles[] = {
        {0x6E, 50},  {0x6D, 51},  {0x6B, 52},  {0x6F, 53},  {0x6A, 54},  {0xBD, 60},  {0xBB, 61},  {0x08, 62},
        {0xBC, 68},  {0xBE, 69},  {0xBF, 70},  {0x20, 71},  {0x09, 73},  {0x0D, 74},  {0x11, 80},  {0x10, 81},
        {0x14, 82},  {0x90, 83},  {0x91, 84},  {0x26, 110}, {0x28, 111}, {0x25, 112}, {0x27, 113}, {0x21, 120},
        {0x22, 121}, {0x24, 122}, {0x23, 123}, {0x2D, 124}, {0x2E, 125}, {0x13, 126}, {0x1B, 127},
    };
    for (const auto& s : singles) {
        keys[s.first] = s.second;
    }
    return keys;
}

// Bit 30 of the key data; in the rows below a key-down with it set is reported as REPEAT instead
// of PRESS, as in "A held" and "Left held".
const LONG_PTR kWasDown = 1L << 30;
// F13 at 0x7C lies just past the F1..F12 range filled above, so it has no desk key and is never
// sent.
const UINT VK_ENTER = 0x0D, VK_ESC = 0x1B, VK_A = 0x41, VK_TABKEY = 0x09, VK_F4KEY = 0x73, VK_F13KEY = 0x7C;
} // namespace

TEST(RemoteInput, EveryVirtualKeyMapsAsTheDeskExpects) {
    const std::map<UINT, DWORD> expected = ExpectedDeskKeys();
    // Walking all 256 byte values makes any extra or missing mapping fail, not only the listed
    // keys.
    for (UINT vk = 0; vk < 256; ++vk) {
        // The sentinel shows whether the out-parameter is written when the lookup fails.
        DWORD desk = 0xDEADBEEF;
        auto it = expected.find(vk);
        if (it == expected.end()) {
            EXPECT_FALSE(RemoteMapVirtualKeyToDeskKey(vk, &desk)) << "vk " << vk;
            EXPECT_EQ(desk, 0xDEADBEEFu) << "vk " << vk; // left unwritten
        } else {
            EXPECT_TRUE(RemoteMapVirtualKeyToDeskKey(vk, &desk)) << "vk " << vk;
            EXPECT_EQ(desk, it->second) << "vk " << vk;
        }
    }
    DWORD desk = 7;
    // If the function masked to the low byte, 0x141 would become 'A' and map to 10; FALSE here
    // shows the full value is checked.
    EXPECT_FALSE(RemoteMapVirtualKeyToDeskKey(0x141, &desk)); // 'A' + 256 is no key
    EXPECT_EQ(desk, 7u);
}

TEST(RemoteInput, KeyMessagesAreSentAndConsumedByTheDecisionTable) {
    struct Case {
        const char* name;
        RemoteKeyMessage message;
        UINT_PTR wParam;
        LONG_PTR keyData;
        BOOL connected;
        BOOL send;
        BYTE event;
        DWORD code;
        BOOL consumed;
    };
    // In these rows characters, Enter, Escape, the arrow keys and every system-key message are
    // consumed, while letters, Tab and F13 on plain key messages are passed on; where a row is
    // repeated disconnected, send turns FALSE but consumed stays as when connected.
    const Case cases[] = {
        {"A pressed", REMOTE_MSG_KEYDOWN, VK_A, 0, TRUE, TRUE, REMOTE_KEY_PRESS, 10, FALSE},
        {"A held", REMOTE_MSG_KEYDOWN, VK_A, kWasDown | 1, TRUE, TRUE, REMOTE_KEY_REPEAT, 10, FALSE},
        {"A released", REMOTE_MSG_KEYUP, VK_A, (LONG_PTR)0xC0000001, TRUE, TRUE, REMOTE_KEY_RELEASE, 10, FALSE},
        {"a typed", REMOTE_MSG_CHAR, 97, 0, TRUE, TRUE, REMOTE_KEY_CHARACTER, 97, TRUE},
        {"A typed with Shift", REMOTE_MSG_CHAR, 65, 0, TRUE, TRUE, REMOTE_KEY_CHARACTER, 65, TRUE},
        {"character while disconnected", REMOTE_MSG_CHAR, 97, 0, FALSE, FALSE, REMOTE_KEY_CHARACTER, 97, TRUE},
        {"Tab goes on to the dialog", REMOTE_MSG_KEYDOWN, VK_TABKEY, 0, TRUE, TRUE, REMOTE_KEY_PRESS, 73, FALSE},
        {"Enter kept", REMOTE_MSG_KEYDOWN, VK_ENTER, 0, TRUE, TRUE, REMOTE_KEY_PRESS, 74, TRUE},
        {"Enter kept while disconnected", REMOTE_MSG_KEYDOWN, VK_ENTER, 0, FALSE, FALSE, REMOTE_KEY_PRESS, 74, TRUE},
        {"Escape up kept", REMOTE_MSG_KEYUP, VK_ESC, 0, FALSE, FALSE, REMOTE_KEY_RELEASE, 127, TRUE},
        {"Left held kept", REMOTE_MSG_KEYDOWN, 0x25, kWasDown, TRUE, TRUE, REMOTE_KEY_REPEAT, 112, TRUE},
        {"Up kept", REMOTE_MSG_KEYDOWN, 0x26, 0, TRUE, TRUE, REMOTE_KEY_PRESS, 110, TRUE},
        {"Right kept", REMOTE_MSG_KEYUP, 0x27, 0, TRUE, TRUE, REMOTE_KEY_RELEASE, 113, TRUE},
        {"Down kept", REMOTE_MSG_KEYDOWN, 0x28, 0, TRUE, TRUE, REMOTE_KEY_PRESS, 111, TRUE},
        {"F13 has no desk key", REMOTE_MSG_KEYDOWN, VK_F13KEY, 0, TRUE, FALSE, REMOTE_KEY_PRESS, 0, FALSE},
        {"F13 released", REMOTE_MSG_KEYUP, VK_F13KEY, 0, TRUE, FALSE, REMOTE_KEY_RELEASE, 0, FALSE},
        {"Alt+F4", REMOTE_MSG_SYSKEYDOWN, VK_F4KEY, 0, TRUE, TRUE, REMOTE_KEY_PRESS, 93, TRUE},
        {"Alt+F4 disconnected", REMOTE_MSG_SYSKEYDOWN, VK_F4KEY, 0, FALSE, FALSE, REMOTE_KEY_PRESS, 93, TRUE},
        {"Alt+F13 held", REMOTE_MSG_SYSKEYDOWN, VK_F13KEY, kWasDown, TRUE, FALSE, REMOTE_KEY_REPEAT, 0, TRUE},
        {"Alt up", REMOTE_MSG_SYSKEYUP, 0x12, 0, TRUE, FALSE, REMOTE_KEY_RELEASE, 0, TRUE},
        {"F10 up", REMOTE_MSG_SYSKEYUP, 0x79, 0, TRUE, TRUE, REMOTE_KEY_RELEASE, 99, TRUE},
        {"any other message", REMOTE_MSG_OTHER, VK_ENTER, 0, TRUE, FALSE, 0, 0, FALSE},
    };
    for (const Case& c : cases) {
        RemoteKeyDecision d = RemoteDecideKeyMessage(c.message, c.wParam, c.keyData, c.connected);
        EXPECT_EQ(d.send, c.send) << c.name;
        EXPECT_EQ(d.consumed, c.consumed) << c.name;
        // Event and code are checked only for sent rows; rows that are not sent hold placeholder
        // values.
        if (c.send) {
            EXPECT_EQ(d.event, c.event) << c.name;
            EXPECT_EQ(d.code, c.code) << c.name;
        }
    }
}

TEST(RemoteInput, PointsAreInsideOrClampedToTheDisplay) {
    // The display is half-open: x in [ox, ox + w) and y in [oy, oy + h), so 1023 is inside a
    // 1024-wide display and 1024 is not; a zero width holds no point.
    EXPECT_TRUE(RemotePointInDisplay(1023, 767, 0, 0, 1024, 768));
    EXPECT_FALSE(RemotePointInDisplay(1024, 10, 0, 0, 1024, 768));
    EXPECT_FALSE(RemotePointInDisplay(10, 768, 0, 0, 1024, 768));
    EXPECT_TRUE(RemotePointInDisplay(10, 5, 10, 5, 1024, 768));
    EXPECT_FALSE(RemotePointInDisplay(9, 5, 10, 5, 1024, 768));
    EXPECT_FALSE(RemotePointInDisplay(-1, -1, 0, 0, 1024, 768));
    EXPECT_FALSE(RemotePointInDisplay(0, 0, 0, 0, 0, 768));

    struct Case {
        int x, y, ox, oy, w, h;
        BOOL ok;
        int cx, cy;
    };
    // Clamped results are relative to the origin: (500, 300) with origin (10, 5) gives (490, 295);
    // (-40, 900) gives x 0 and y 895 capped at h - 1 = 767. A width or height of zero or less
    // returns FALSE.
    const Case cases[] = {
        {-40, 900, 10, 5, 1024, 768, TRUE, 0, 767},
        {2000, 2000, 10, 5, 1024, 768, TRUE, 1023, 767},
        {500, 300, 10, 5, 1024, 768, TRUE, 490, 295},
        {-32768, 32767, 0, 0, 1, 1, TRUE, 0, 0},
        {5, 5, 0, 0, 0, 768, FALSE, 0, 0}, // no pixels: no point, never -1
        {5, 5, 0, 0, 1024, 0, FALSE, 0, 0},
        {5, 5, 0, 0, -3, 768, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        // -99 marks the outputs; they are compared only when the call succeeds.
        int cx = -99, cy = -99;
        EXPECT_EQ(RemoteClampToDisplay(c.x, c.y, c.ox, c.oy, c.w, c.h, &cx, &cy), c.ok) << c.x << "," << c.y;
        if (c.ok) {
            EXPECT_EQ(cx, c.cx) << c.x << "," << c.y;
            EXPECT_EQ(cy, c.cy) << c.x << "," << c.y;
        }
    }
}

TEST(RemoteInput, KeyAndTouchPacketsAre29Bytes) {
    CRemoteNetworkBuilder key;
    // The whole buffer is compared byte by byte, so any change to header, tag, field order, field
    // width or padding fails, and both packet kinds must come out the same length.
    ASSERT_TRUE(RemoteBuildKeyPacket(key, 0, REMOTE_KEY_CHARACTER, 0x1234));
    const std::vector<BYTE> expectedKey = {'K', 'V', '7', 'R', 1, 0, 0,    0,    29, 0, 0, 0, 'D', 'K', 'e',
                                           'y', 0,   0,   0,   0, 3, 0x34, 0x12, 0,  0, 0, 0, 0,   0};
    EXPECT_EQ(std::vector<BYTE>(key.GetData(), key.GetData() + key.GetSize()), expectedKey);

    CRemoteNetworkBuilder touch;
    ASSERT_TRUE(RemoteBuildTouchPacket(touch, 0, REMOTE_TOUCH_DRAG, -2, 767));
    const std::vector<BYTE> expectedTouch = {'K', 'V',  '7',  'R',  1,    0,    0,    0, 29, 0,
                                             0,   0,    'D',  'T',  'c',  'h',  0,    0, 0,  0,
                                             2,   0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(touch.GetData(), touch.GetData() + touch.GetSize()), expectedTouch);
}
