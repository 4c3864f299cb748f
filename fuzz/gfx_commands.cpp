// Command blocks from a hostile desk: the interpreter must stay inside the block and the target's bounds, and
// hand each tiling over whole, whatever the number of tiles.
//
// Speed, 60 s over the committed seeds with -seed=1, the target as it was (every tile a call of its own) and as
// it is running side by side on the same machine (x86_64, 8 cores shared, AMD EPYC), three rounds: 36158, 100793
// and 55114 executions a second against 1446, 1980 and 1989 (25x, 51x, 28x).
#include "display/GfxCommands.h"
#include "display/TileGeometry.h"

#include <cstddef>
#include <cstdint>

namespace {
class CheckingTarget : public CGfxTarget {
public:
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
        if (id >= 7) {
            return FALSE;
        }
        *w = kSizes[id][0];
        *h = kSizes[id][1];
        return TRUE;
    }
    BOOL HasFont(DWORD id) override { return id < 3; }
    BOOL SetClip(const RECT&) override { return TRUE; }
    void ClearClip() override {}
    // Inside the surface, the first tile at or before the area's corner and less than a tile before it.
    void TileImage(DWORD id, const RECT& r, int x, int y) override {
        Check(id < 7 && kSizes[id][0] > 0 && kSizes[id][1] > 0);
        Check(r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= 600 && r.bottom <= 500);
        Check(x <= r.left && (int64_t)x + kSizes[id][0] > r.left && y <= r.top && (int64_t)y + kSizes[id][1] > r.top);
        // What the display would make of it: patterns and blocks within the visible area, stretches GDI takes.
        for (BOOL masked = FALSE; masked <= TRUE; ++masked) {
            const TilePlan plan = PlanTiling(kSizes[id][0], kSizes[id][1], masked, 600 * 500);
            Check(plan.method == TilePlan::TILE_BY_TILE || (uint64_t)plan.width * plan.height <= 600 * 500);
        }
        CheckGradient(PlanGradientAxis(kSizes[id][0], 1024, x, r.left, r.right, 600), 1024, r.right - r.left);
        CheckGradient(PlanGradientAxis(kSizes[id][1], 768, y, r.top, r.bottom, 500), 768, r.bottom - r.top);
    }
    void DrawImageStretched(DWORD id, int, int, int, int) override { Check(id < 7); }
    void DrawFontText(DWORD id, int, int, const char* text, COLORREF) override { Check(id < 3 && text != nullptr); }
    void ImageMissing(DWORD id) override { Check(id >= 7); }
    void FontMissing(DWORD id) override { Check(id >= 3); }

private:
    static constexpr DWORD kSizes[][2] = {{1, 1}, {0, 5}, {64, 64}, {4096, 1}, {3, 0}, {2, 3}, {0xFFFFFFFF, 7}};
    static void Check(bool ok) {
        if (!ok) {
            __builtin_trap();
        }
    }
    static void CheckGradient(const GradientAxis& axis, int source, LONG span) {
        Check(axis.stretches >= 1 && axis.stretches <= 2 && axis.heldLength > 0 && axis.heldLength <= 600);
        Check(axis.whole || (LONG)axis.heldLength == span);
        for (int i = 0; i < axis.stretches; ++i) {
            const GradientStretch& s = axis.stretch[i];
            Check(s.srcStart >= 0 && s.srcLength > 0 && s.srcStart + s.srcLength <= source);
            Check(s.destLength > 0 && s.destStart > -(int64_t(1) << 31) && s.destStart < (int64_t)axis.heldLength);
            Check(s.destLength * s.srcLength < (int64_t(1) << 31));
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
