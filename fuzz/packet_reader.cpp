// Arbitrary operation sequences over arbitrary bytes against the packet reader, checked against a plain model of
// what the packet holds: every read must succeed exactly when its bytes are there and return them, and a failed
// read must leave the position and its destination alone. Destinations are sized to what may legally be copied,
// so a read that wrongly succeeds overflows under ASan.
#include "protocol/RemoteNetworkPacket.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Model {
    std::vector<BYTE> bytes; // what the read base holds
    bool hasBase = false;
    bool owned = false; // an owned buffer exists (and is then the read base)
    uint64_t capacity = 0;
    uint32_t position = 0;

    // Append and Remove work on the owned buffer; a view's bytes are let go.
    void UseOwned() {
        if (!owned) {
            bytes.clear();
        }
        hasBase = owned;
    }
};

void Check(bool condition) {
    if (!condition) {
        abort();
    }
}

enum Op {
    kAppend,
    kAttach,
    kAttachNull,
    kRead,
    kReadString,
    kReadHeader,
    kRemove,
    kAssign,
    kReceive,
    kSetPosition,
    kRebase,
    kCount
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CRemoteNetworkPacket p;
    Model m;
    std::unique_ptr<BYTE[]> view; // memory of the current view, alive while attached

    for (int steps = 0; steps < 64 && in.remaining_bytes() > 0; ++steps) {
        switch (in.ConsumeIntegralInRange<int>(0, kCount - 1)) {
        case kAppend: {
            std::vector<BYTE> bytes = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange<size_t>(0, 300));
            const BOOL ok = p.Append((DWORD)bytes.size(), bytes.empty() ? nullptr : bytes.data());
            Check(ok);
            m.UseOwned();
            if (!m.owned || m.bytes.size() + bytes.size() > m.capacity) {
                m.capacity += bytes.size() + 1024;
            }
            m.owned = m.hasBase = true;
            m.bytes.insert(m.bytes.end(), bytes.begin(), bytes.end());
            break;
        }
        case kAttach: {
            std::vector<BYTE> bytes = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange<size_t>(0, 300));
            // An exact-size heap block, so a read past the view's end is caught.
            view.reset(new BYTE[bytes.size()]);
            if (!bytes.empty()) {
                memcpy(view.get(), bytes.data(), bytes.size());
            }
            Check(p.Attach(view.get(), (DWORD)bytes.size()));
            m.bytes = bytes;
            m.hasBase = true;
            m.owned = false;
            m.capacity = 0;
            m.position = 0;
            break;
        }
        case kAttachNull:
            Check(!p.Attach(nullptr, in.ConsumeIntegral<uint32_t>()));
            m.bytes.clear();
            m.hasBase = m.owned = false;
            m.capacity = 0;
            m.position = 0;
            break;
        case kRead: {
            const uint32_t len =
                in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 40) : in.ConsumeIntegral<uint32_t>();
            const bool fits = m.hasBase && m.position <= m.bytes.size() && len <= m.bytes.size() - m.position;
            // Room for exactly what may be copied: none when the read must fail.
            std::unique_ptr<BYTE[]> dst(new BYTE[fits ? len : 0]);
            Check(p.Read(dst.get(), len) == (fits ? TRUE : FALSE));
            if (fits) {
                Check(len == 0 || memcmp(dst.get(), m.bytes.data() + m.position, len) == 0);
                m.position += len;
            }
            break;
        }
        case kReadString: {
            CString out("unchanged");
            bool found = false;
            size_t length = 0;
            if (m.hasBase && m.position < m.bytes.size()) {
                const BYTE* start = m.bytes.data() + m.position;
                const BYTE* nul = (const BYTE*)memchr(start, 0, m.bytes.size() - m.position);
                found = nul != nullptr;
                length = found ? (size_t)(nul - start) : 0;
            }
            Check(p.ReadString(out) == (found ? TRUE : FALSE));
            if (found) {
                Check((size_t)out.GetLength() == length);
                Check(length == 0 || memcmp(out.GetString(), m.bytes.data() + m.position, length) == 0);
                m.position += (uint32_t)length + 1;
            } else {
                Check(out == "unchanged");
            }
            break;
        }
        case kReadHeader: {
            RemotePacketHeader h = {1, 2, 3, 4};
            const bool fits = m.hasBase && m.position <= m.bytes.size() && 16 <= m.bytes.size() - m.position;
            Check(p.ReadHeader(h) == (fits ? TRUE : FALSE));
            if (fits) {
                Check(memcmp(&h, m.bytes.data() + m.position, 16) == 0);
                m.position += 16;
            } else {
                Check(h.magic == 1 && h.version == 2 && h.length == 3 && h.tag == 4);
            }
            break;
        }
        case kRemove: {
            const uint32_t count =
                in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 64) : in.ConsumeIntegral<uint32_t>();
            const uint32_t at =
                in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 64) : in.ConsumeIntegral<uint32_t>();
            m.UseOwned();
            const bool fits = at <= m.bytes.size() && count <= m.bytes.size() - at;
            Check(p.Remove(count, at) == (fits ? TRUE : FALSE));
            if (fits) {
                m.bytes.erase(m.bytes.begin() + at, m.bytes.begin() + at + count);
            }
            break;
        }
        case kAssign: {
            const bool zeros = in.ConsumeBool();
            std::vector<BYTE> bytes;
            if (zeros) {
                bytes.assign(in.ConsumeIntegralInRange<size_t>(0, 2048), 0);
            } else {
                bytes = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange<size_t>(0, 300));
            }
            const BOOL ok = p.Assign((DWORD)bytes.size(), zeros || bytes.empty() ? nullptr : bytes.data(), 7, 9);
            if (m.capacity < bytes.size()) {
                m.capacity = bytes.size();
                m.owned = true;
            }
            Check(ok == (m.owned ? TRUE : FALSE));
            m.hasBase = m.owned;
            m.bytes = m.owned ? bytes : std::vector<BYTE>();
            if (ok) {
                Check(p.GetAddress() == 7 && p.GetPort() == 9);
            }
            break;
        }
        case kReceive: {
            // As the discovery socket does: bytes straight into the owned storage, then the size.
            std::vector<BYTE> bytes = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange<size_t>(0, 300));
            if (p.GetBuffer()) {
                Check(m.owned);
                if (bytes.size() > m.capacity) {
                    bytes.resize((size_t)m.capacity);
                }
                if (!bytes.empty()) {
                    memcpy(p.GetBuffer(), bytes.data(), bytes.size());
                }
                Check(p.SetSize((DWORD)bytes.size()));
                m.bytes = bytes;
                m.hasBase = true;
            } else {
                Check(!m.owned);
                Check(!p.SetSize((DWORD)bytes.size()));
            }
            break;
        }
        case kSetPosition:
            m.position =
                in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 400) : in.ConsumeIntegral<uint32_t>();
            p.SetPosition(m.position);
            break;
        case kRebase: {
            // The unread bytes move to the front of a block of the capacity asked; the same capacity keeps the block.
            const uint32_t capacity = in.ConsumeIntegralInRange<uint32_t>(0, 2048);
            m.UseOwned();
            const size_t unread = m.position < m.bytes.size() ? m.bytes.size() - m.position : 0;
            const bool fits = capacity >= unread;
            Check(p.Rebase(capacity) == (fits ? TRUE : FALSE));
            if (fits) {
                m.bytes.erase(m.bytes.begin(), m.bytes.end() - (long)unread);
                m.position = 0;
                if (!m.owned || capacity != m.capacity) {
                    m.capacity = capacity;
                    m.owned = capacity > 0;
                }
                m.hasBase = m.owned;
                Check(unread == 0 || p.GetReadBase() == p.GetBuffer());
            }
            break;
        }
        }
        Check(p.GetPosition() == m.position);
        Check(p.GetSize() == m.bytes.size());
        Check((p.GetReadBase() != nullptr) == m.hasBase);
        Check(p.GetCapacity() == m.capacity);
        Check(p.GetRemaining() == (m.position < m.bytes.size() ? m.bytes.size() - m.position : 0));
    }
    return 0;
}
