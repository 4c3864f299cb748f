// BMP uploads: the whole input is the file; the first byte's low bit also picks magenta transparency, and the
// size byte's next bits whether the destination starts cleared or with garbage, padded or bottom-up.
#include "display/ImagePixels.h"
#include "tests/support/ImageBuffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DWORD width = 0, height = 0;
    if (!ReadBmpSize(data, (DWORD)size, &width, &height) || !IsBmpComplete(data, (DWORD)size)) {
        return 0;
    }
    // Large images decode through the same code; keep each run quick.
    if ((uint64_t)width * height > (1u << 20)) {
        return 0;
    }
    ImageBuffer image(width, height, size & 1, size & 2 ? 0xA5 : 0, size & 4 ? 3 : 0, size & 8);
    DecodeBmp(image.Rows(), data, (DWORD)size);
    if (!image.PaddingIntact()) {
        __builtin_trap();
    }
    return 0;
}
