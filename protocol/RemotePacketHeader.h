// The 16-byte header that starts every packet exchanged with a desk, on the display stream and in discovery
// datagrams alike. All fields are little-endian and packed:
//   0  magic "KV7R"
//   4  u32 version (always written as 1)
//   8  u32 total length, header included
//   12 message tag, four characters
// Tags are compared as the u32 their four bytes form in memory order.
#pragma once

#include "framework/WinTypes.h"

// The u32 formed by a four-character tag in memory order: RemoteTag("Loct") == 0x74636F4C.
constexpr DWORD RemoteTag(const char (&text)[5]) {
    return (DWORD)(BYTE)text[0] | ((DWORD)(BYTE)text[1] << 8) | ((DWORD)(BYTE)text[2] << 16) |
           ((DWORD)(BYTE)text[3] << 24);
}

constexpr DWORD REMOTE_PACKET_MAGIC = RemoteTag("KV7R");
constexpr DWORD REMOTE_PACKET_VERSION = 1;
constexpr DWORD REMOTE_PACKET_HEADER_SIZE = 16;
constexpr DWORD REMOTE_PACKET_LENGTH_OFFSET = 8;

static_assert(REMOTE_PACKET_MAGIC == 0x5237564B, "magic bytes 4B 56 37 52");

struct RemotePacketHeader {
    DWORD magic;
    DWORD version;
    DWORD length;
    DWORD tag;
};
