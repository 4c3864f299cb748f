// Font uploads: parse the blob and expand every glyph it declares.
#include "display/FontBlob.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    CFontBlob font;
    if (!font.Parse(data, (DWORD)size)) {
        return 0;
    }
    std::vector<BYTE> bitmap;
    for (int c = 0; c < 256; ++c) {
        if (font.IsPresent(c)) {
            bitmap.assign(font.GetGlyphBitmapSize(c), 0);
            font.ExpandGlyph(c, bitmap.data());
        }
    }
    return 0;
}
