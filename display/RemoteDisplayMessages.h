// The display stream's message tags, connection states and link constants. Every message is one packet with the
// 16-byte header; payload fields follow from offset 16, little-endian and unaligned.
#pragma once

#include "display/ImagePixels.h"
#include "framework/WinTypes.h"
#include "protocol/RemotePacketHeader.h"

// Tags, by direction. "both" tags are read from the desk and also sent to it.
constexpr DWORD REMOTE_TAG_DIRQ = RemoteTag("DIRq"); // to the desk: information request
constexpr DWORD REMOTE_TAG_DIRS = RemoteTag("DIRs"); // from the desk: u16 word, u32 flags, text
constexpr DWORD REMOTE_TAG_CONN = RemoteTag("Conn"); // to the desk: id, width, height, mode, password
constexpr DWORD REMOTE_TAG_CRSP = RemoteTag("CRsp"); // from the desk: id, code, optional u16 word
constexpr DWORD REMOTE_TAG_WSAC = RemoteTag("WSAC"); // to the desk: the link reached the connected state
constexpr DWORD REMOTE_TAG_DCON = RemoteTag("DCon"); // to the desk: id, disconnect notice
constexpr DWORD REMOTE_TAG_DPNG = RemoteTag("DPng"); // both: id, sequence
constexpr DWORD REMOTE_TAG_DGFX = RemoteTag("DGfx"); // from the desk: id, u8 token, u32 n, n command bytes
constexpr DWORD REMOTE_TAG_DGCP = RemoteTag("DGCp"); // to the desk: id, u8 token
constexpr DWORD REMOTE_TAG_DDRW = RemoteTag("DDrw"); // to the desk: id, full redraw request
constexpr DWORD REMOTE_TAG_DRSZ = RemoteTag("DRSz"); // to the desk: id, width, height
constexpr DWORD REMOTE_TAG_DKEY = RemoteTag("DKey"); // to the desk: id, u8 event, u32 code, u32 0
constexpr DWORD REMOTE_TAG_DTCH = RemoteTag("DTch"); // to the desk: id, u8 event, i32 x, i32 y
constexpr DWORD REMOTE_TAG_IMGC = RemoteTag("ImgC"); // from the desk: id, image, type, width, height, flags
constexpr DWORD REMOTE_TAG_IMGU = RemoteTag("ImgU"); // from the desk: id, image, count, width, height, flags, pixels
constexpr DWORD REMOTE_TAG_BMPU = RemoteTag("BmpU"); // from the desk: id, image, count, flags, BMP file
constexpr DWORD REMOTE_TAG_IMGR = RemoteTag("ImgR"); // from the desk: id, image to remove
constexpr DWORD REMOTE_TAG_IMGM = RemoteTag("ImgM"); // to the desk: id, missing image
constexpr DWORD REMOTE_TAG_FNTU = RemoteTag("FntU"); // from the desk: id, font, count, flags, font blob
constexpr DWORD REMOTE_TAG_FNTM = RemoteTag("FntM"); // to the desk: id, missing font
constexpr DWORD REMOTE_TAG_WCHN = RemoteTag("Wchn"); // from the desk: channel table
constexpr DWORD REMOTE_TAG_WGRP = RemoteTag("Wgrp"); // from the desk: group table
constexpr DWORD REMOTE_TAG_WHLC = RemoteTag("WHLC"); // both: highlighted channels / highlight change
constexpr DWORD REMOTE_TAG_WHLG = RemoteTag("WHLG"); // both: highlighted groups
constexpr DWORD REMOTE_TAG_WRDC = RemoteTag("WRDC"); // both: rem-dim channels
constexpr DWORD REMOTE_TAG_WRDG = RemoteTag("WRDG"); // both: rem-dim groups

// Connection states of the display.
enum RemoteDisplayState : DWORD {
    REMOTE_STATE_INITIALISING = 0,
    REMOTE_STATE_DISCONNECTED = 1,
    REMOTE_STATE_CONNECTING_SOCKET = 2,
    REMOTE_STATE_GET_DESK_INFO = 3,
    REMOTE_STATE_CONNECTING_DISPLAY = 4,
    REMOTE_STATE_CONNECTED = 5,
    REMOTE_STATE_CONNECT_FAILED = 6,
    REMOTE_STATE_PASSWORD_INVALID = 7,
};

// CRsp codes.
constexpr DWORD REMOTE_CONNECT_CODE_OK = 1;
constexpr DWORD REMOTE_CONNECT_CODE_FAILED = 2;
constexpr DWORD REMOTE_CONNECT_CODE_PASSWORD_INVALID = 3;

// Display modes of Conn.
constexpr DWORD REMOTE_DISPLAY_MODE_MAIN = 23;
constexpr DWORD REMOTE_DISPLAY_MODE_SMALL = 15;

// Desk flags of DIRs: the desk offers a variable-size display.
constexpr DWORD REMOTE_DESK_FLAG_VARIABLE_SIZE = 0x1;

// Link timing, in milliseconds of GetTime64.
constexpr UINT REMOTE_TICK_PERIOD = 100;
constexpr long long REMOTE_PING_INTERVAL = 1000;
constexpr unsigned long long REMOTE_INFO_REQUEST_TIMEOUT = 3000; // Conn goes out without DIRs after this
constexpr long long REMOTE_SILENCE_LATE = 3000;
constexpr long long REMOTE_SILENCE_BAD = 5000;
constexpr long long REMOTE_SILENCE_LIMIT = 20000;            // states 3, 4 and 5
constexpr long long REMOTE_SILENCE_LIMIT_CONNECTING = 60000; // state 2
constexpr DWORD REMOTE_QUALITY_HOLD_LATE = 5;                // ticks
constexpr DWORD REMOTE_QUALITY_HOLD_BAD = 10;
constexpr long long REMOTE_OVERLAY_HOLD = 1000;
constexpr long long REMOTE_RESIZE_SETTLE = 500;

// Connection quality.
constexpr int REMOTE_QUALITY_GOOD = 1;
constexpr int REMOTE_QUALITY_LATE = 2;
constexpr int REMOTE_QUALITY_BAD = 3;

// Stream and queue sizes.
constexpr DWORD REMOTE_SEND_QUEUE_SIZE = 16384;
constexpr DWORD REMOTE_RECEIVE_CHUNK = 32768;
constexpr DWORD REMOTE_SEND_CHUNK = 4096;
// Bytes read in one receive notification before the bytes are processed and the thread is let go; the socket
// notifies again while more are waiting.
constexpr DWORD REMOTE_RECEIVE_BUDGET = 4u * 1024 * 1024;
// A header announcing more than this is taken for a false magic, so one bad header cannot make the display
// buffer without end. It holds the largest upload the display takes: an image of the largest side with alpha,
// with its fixed fields (or a 32-bit BMP of that size with its headers).
constexpr DWORD REMOTE_MAX_PACKET_LENGTH = REMOTE_IMAGE_MAX_SIDE * REMOTE_IMAGE_MAX_SIDE * 4 + 4096;
static_assert(REMOTE_IMAGE_MAX_SIDE <= 16384, "the largest packet must fit 32 bits");

// Socket events of the link: FD_READ, FD_WRITE, FD_OOB, FD_ACCEPT, FD_CONNECT, FD_CLOSE.
constexpr long REMOTE_SOCKET_EVENTS = 63;
