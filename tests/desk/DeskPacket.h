// The bytes the test desk sends: little-endian fields appended to a byte vector, whole packets with their header,
// and the payloads of uploads and watch tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

typedef std::vector<unsigned char> DeskBytes;

inline DeskBytes& U8(DeskBytes& b, uint8_t v) {
    b.push_back(v);
    return b;
}
inline DeskBytes& U16(DeskBytes& b, uint16_t v) {
    return U8(U8(b, (uint8_t)v), (uint8_t)(v >> 8));
}
inline DeskBytes& U32(DeskBytes& b, uint32_t v) {
    return U16(U16(b, (uint16_t)v), (uint16_t)(v >> 16));
}
inline DeskBytes& Raw(DeskBytes& b, const DeskBytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return b;
}
inline DeskBytes& Text(DeskBytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    return U8(b, 0);
}

inline uint32_t LoadU32(const unsigned char* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// A packet with the true total length, or the given one.
inline DeskBytes Packet(const char* tag, const DeskBytes& payload, uint32_t version = 1, uint32_t length = 0) {
    DeskBytes b{'K', 'V', '7', 'R'};
    U32(b, version);
    U32(b, length ? length : (uint32_t)(16 + payload.size()));
    b.insert(b.end(), tag, tag + 4);
    return Raw(b, payload);
}

// An upload: display id, object id, then the fields of its message and the body.
inline DeskBytes Upload(const char* tag, uint32_t id, std::initializer_list<uint32_t> fields, const DeskBytes& body) {
    DeskBytes payload;
    U32(U32(payload, 0), id);
    for (uint32_t f : fields) {
        U32(payload, f);
    }
    return Packet(tag, Raw(payload, body));
}

struct WatchItem {
    uint32_t number;
    const char* name;
    uint8_t flags;
};

// A watch table: count, record size 9, first record at 12, the records, then their names.
inline DeskBytes WatchTable(const std::vector<WatchItem>& items) {
    DeskBytes b;
    U32(U32(U32(b, (uint32_t)items.size()), 9), 12);
    uint32_t name = 12 + 9 * (uint32_t)items.size();
    for (const WatchItem& item : items) {
        U8(U32(U32(b, item.number), name), item.flags);
        name += (uint32_t)strlen(item.name) + 1;
    }
    for (const WatchItem& item : items) {
        Text(b, item.name);
    }
    return b;
}
