// The operator's input as the desk receives it: the desk key code of each Windows virtual key, which keyboard
// messages the display sends and which it keeps from the dialog around it, where a pointer lies on the display,
// and the DKey and DTch packets.
#pragma once

#include "framework/WinTypes.h"

class CRemoteNetworkBuilder;

// DKey events.
enum RemoteKeyEvent : BYTE {
    REMOTE_KEY_PRESS = 0,
    REMOTE_KEY_RELEASE = 1,
    REMOTE_KEY_REPEAT = 2,
    REMOTE_KEY_CHARACTER = 3,
};

// DTch events.
enum RemoteTouchEvent : BYTE {
    REMOTE_TOUCH_PRESS = 0,
    REMOTE_TOUCH_RELEASE = 1,
    REMOTE_TOUCH_DRAG = 2,
};

// TRUE and the desk key code for the keys the desk knows; FALSE, with deskKey untouched, for every other key.
BOOL RemoteMapVirtualKeyToDeskKey(UINT virtualKey, DWORD* deskKey);

// The keyboard messages the display looks at.
enum RemoteKeyMessage {
    REMOTE_MSG_KEYDOWN,
    REMOTE_MSG_KEYUP,
    REMOTE_MSG_SYSKEYDOWN,
    REMOTE_MSG_SYSKEYUP,
    REMOTE_MSG_CHAR,
    REMOTE_MSG_OTHER,
};

struct RemoteKeyDecision {
    BOOL send;     // a DKey goes to the desk
    BYTE event;    // RemoteKeyEvent
    DWORD code;    // desk key code, or the character for REMOTE_KEY_CHARACTER
    BOOL consumed; // the display keeps the message from the dialog
};

// wParam is the virtual key (the character for REMOTE_MSG_CHAR), keyData the message's lParam: bit 30 is set
// when the key was already down (an auto-repeat).
RemoteKeyDecision RemoteDecideKeyMessage(RemoteKeyMessage message, UINT_PTR wParam, LONG_PTR keyData, BOOL connected);

// A press starts a touch only inside the display: origin <= point < origin + size, on both axes.
BOOL RemotePointInDisplay(int x, int y, int originX, int originY, int width, int height);
// Clamps a point to the display and makes it relative to the origin. FALSE for a display without pixels,
// which has no point to send.
BOOL RemoteClampToDisplay(int x, int y, int originX, int originY, int width, int height, int* outX, int* outY);

// Whole DKey and DTch packets (29 bytes each); FALSE when the builder could not hold them.
BOOL RemoteBuildKeyPacket(CRemoteNetworkBuilder& builder, DWORD displayId, BYTE event, DWORD code);
BOOL RemoteBuildTouchPacket(CRemoteNetworkBuilder& builder, DWORD displayId, BYTE event, int x, int y);
