// The send ring against a std::deque<uint8_t> model: after every operation of an arbitrary sequence the ring
// must hold exactly the model's bytes in order, report the model's used and free counts, and refuse exactly the
// puts that do not fit.
#include "protocol/RemoteBuffer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {
// Aborts rather than asserting, so the check stays in builds with NDEBUG and libFuzzer keeps the
// input that failed.
void Check(bool condition) {
    if (!condition) {
        abort();
    }
}

// kCount stays last: the switch draws from 0 to kCount - 1, one value per operation.
enum Op { kAllocate, kPut, kRead, kPeek, kSkip, kReset, kCount };
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CRemoteBuffer ring;
    std::deque<uint8_t> model;
    // Size of the last Allocate; the ring keeps one byte unused, so it holds at most capacity - 1.
    uint32_t capacity = 0; // 0: no storage

    for (int steps = 0; steps < 256 && in.remaining_bytes() > 0; ++steps) {
        switch (in.ConsumeIntegralInRange<int>(0, kCount - 1)) {
        case kAllocate: {
            // Mostly small sizes, so writes wrap often; a size of 0 must fail and leave no
            // storage.
            const uint32_t n = in.ConsumeBool() ? 16384 : in.ConsumeIntegralInRange<uint32_t>(0, 64);
            Check(ring.Allocate(n) == (n > 0 ? TRUE : FALSE));
            capacity = n;
            model.clear();
            break;
        }
        case kPut: {
            const std::vector<uint8_t> bytes =
                in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, in.ConsumeBool() ? 70 : 17000));
            // Example: capacity 16 with 10 queued leaves 5 free, so 5 bytes fit and 6 do not; an
            // empty put succeeds even without storage.
            const bool fits = bytes.empty() || (capacity > 0 && bytes.size() <= capacity - 1 - model.size());
            Check(ring.Put(bytes.empty() ? nullptr : bytes.data(), (DWORD)bytes.size()) == (fits ? TRUE : FALSE));
            if (fits) {
                model.insert(model.end(), bytes.begin(), bytes.end());
            }
            break;
        }
        case kRead:
        case kPeek: {
            const bool consume = in.ConsumeBool();
            // 17000 is above any capacity, so the request exceeds what is queued.
            const uint32_t n = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 80) : 17000;
            const size_t expected = std::min<size_t>(n, model.size());
            // Room for exactly what may be copied.
            std::unique_ptr<uint8_t[]> dst(new uint8_t[expected]);
            // Both must return min(n, queued), and only Read removes the bytes, so dst must never
            // receive more than expected.
            const DWORD got = consume ? ring.Read(dst.get(), n) : ring.Peek(dst.get(), n);
            Check(got == expected);
            Check(std::equal(dst.get(), dst.get() + got, model.begin()));
            if (consume) {
                model.erase(model.begin(), model.begin() + got);
            }
            break;
        }
        case kSkip: {
            const uint32_t n =
                in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 80) : in.ConsumeIntegral<uint32_t>();
            ring.Skip(n);
            // n may be far past the queue; skipping then just empties it.
            model.erase(model.begin(), model.begin() + std::min<size_t>(n, model.size()));
            break;
        }
        case kReset:
            ring.Reset();
            model.clear();
            break;
        }
        Check(ring.GetUsed() == model.size());
        Check(ring.GetFree() == (capacity > 0 ? capacity - 1 - model.size() : 0));
    }
    // Everything still queued comes out in order.
    std::vector<uint8_t> rest(model.size() + 1);
    // One slot more than queued, so the request exceeds the queue and rest.data() is a real buffer
    // even when the model is empty.
    Check(ring.Peek(rest.data(), (DWORD)rest.size()) == model.size());
    Check(std::equal(model.begin(), model.end(), rest.begin()));
    return 0;
}
