// BMP uploads: the whole input is the file; the first byte's low bit also picks magenta transparency.
#include "display/ImagePixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DWORD width = 0, height = 0;
    if (!ReadBmpSize(data, (DWORD)size, &width, &height)) {
        return 0;
    }
    // Large images decode through the same code; keep each run quick.
    if ((uint64_t)width * height > (1u << 20)) {
        return 0;
    }
    CImagePixels image;
    if (!image.Allocate(width, height, size & 1)) {
        return 0;
    }
    DecodeBmp(image, data, (DWORD)size);
    return 0;
}
