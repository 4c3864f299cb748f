// Raw pixel uploads: u16 width, u16 height, u8 flags, then the body.
#include "display/ImagePixels.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) {
        return 0;
    }
    const DWORD width = data[0] | (data[1] << 8), height = data[2] | (data[3] << 8);
    const BOOL alpha = data[4] & 1;
    CImagePixels image;
    if (DecodeRawPixels(image, data + 5, (DWORD)(size - 5), width, height, alpha)) {
        if (image.GetWidth() != width || image.GetHeight() != height || (size - 5) < (size_t)width * height * 3) {
            __builtin_trap();
        }
    }
    return 0;
}
