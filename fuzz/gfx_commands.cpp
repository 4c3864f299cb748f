// Command blocks from a hostile desk: the interpreter must stay inside the block and the target's bounds, and
// its work must stay proportional to the surface.
#include "display/GfxCommands.h"

#include <cstddef>
#include <cstdint>

namespace {
class CheckingTarget : public CGfxTarget {
public:
    long tiles = 0;
    SIZE GetClientSize() override { return SIZE{640, 480}; }
    SIZE GetSurfaceSize() override { return SIZE{600, 500}; }
    void EndFrame() override {}
    void SetPixel(int x, int y, COLORREF) override { Check(x >= 0 && x <= 640 && y >= 0 && y <= 480); }
    void Line(int x1, int y1, int x2, int y2, COLORREF) override {
        Check(x1 >= 0 && x1 <= 641 && x2 >= 0 && x2 <= 641 && y1 >= 0 && y1 <= 481 && y2 >= 0 && y2 <= 481);
    }
    void FillRect(const RECT& r, COLORREF) override {
        Check(r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= 642 && r.bottom <= 482);
    }
    void Text(int slot, COLORREF, const RECT& clip, int, int, const char* text, int length) override {
        Check(slot >= 0 && slot < REMOTE_BUILTIN_FONT_SLOTS && clip.left < clip.right && clip.top < clip.bottom);
        for (int i = 0; i < length; ++i) {
            Check(text[i] != 0);
        }
    }
    BOOL GetImageSize(DWORD id, DWORD* w, DWORD* h) override {
        static const DWORD sizes[][2] = {{1, 1}, {0, 5}, {64, 64}, {4096, 1}, {3, 0}, {2, 3}};
        if (id >= 6) {
            return FALSE;
        }
        *w = sizes[id][0];
        *h = sizes[id][1];
        return TRUE;
    }
    BOOL HasFont(DWORD id) override { return id < 3; }
    BOOL SetClip(const RECT&) override { return TRUE; }
    void ClearClip() override {}
    void DrawImage(DWORD id, int x, int y) override {
        Check(id < 6 && x < 600 && y < 500 && x > -4097 && y > -65);
        Check(++tiles <= 600L * 500L * 200L);
    }
    void DrawImageStretched(DWORD id, int, int, int, int) override { Check(id < 6); }
    void DrawFontText(DWORD id, int, int, const char* text, COLORREF) override { Check(id < 3 && text != nullptr); }
    void ImageMissing(DWORD id) override { Check(id >= 6); }
    void FontMissing(DWORD id) override { Check(id >= 3); }

private:
    static void Check(bool ok) {
        if (!ok) {
            __builtin_trap();
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    BOOL inFrame = size > 0 && (data[0] & 1);
    COLORREF palette[256] = {};
    CheckingTarget target;
    ExecuteGfxBlock(data, (DWORD)size, inFrame, palette, target);
    return 0;
}
