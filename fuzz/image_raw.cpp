// Raw pixel uploads: u16 width, u16 height, u8 flags, then the body.
#include "display/ImagePixels.h"
#include "tests/support/ImageBuffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) {
        return 0;
    }
    const DWORD width = data[0] | (data[1] << 8), height = data[2] | (data[3] << 8);
    const BOOL alpha = data[4] & 1;
    const DWORD count = (DWORD)(size - 5);
    if (!IsRawBodyComplete(count, width, height, alpha)) {
        return 0;
    }
    // Rows padded and bottom-up now and then, over memory that starts with garbage.
    ImageBuffer image(width, height, alpha, 0xA5, data[4] >> 4, data[4] & 2);
    if (!DecodeRawPixels(image.Rows(), data + 5, count, alpha) || !image.PaddingIntact()) {
        __builtin_trap();
    }
    return 0;
}
