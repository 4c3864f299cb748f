// The gradient and its colour conversion over arbitrary sizes and doubles.
#include "display/ImagePixels.h"
#include "tests/support/ImageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    double hsv[3] = {};
    // Inputs shorter than 24 bytes fill only the leading doubles; the rest stay zero.
    memcpy(hsv, data, size < sizeof hsv ? size : sizeof hsv);
    DWORD rgb = HsvToRgb(hsv[0], hsv[1], hsv[2]);
    // Any bit set above the low 24 traps, whatever doubles came in, NaN and infinities included.
    if (rgb > 0xFFFFFF) {
        __builtin_trap();
    }
    if (size >= 2) {
        // Width runs 0 to 79 and height 0 to 59, so empty images are covered too.
        ImageBuffer image(data[0] % 80, data[1] % 60, FALSE, 0xA5, data[0] & 3);
        if (!RenderGradient(image.Rows()) || !image.PaddingIntact()) {
            __builtin_trap();
        }
    }
    return 0;
}
