// A drawing target that writes each call as a line of text, for tests of the graphics interpreter.
#pragma once

#include "display/GfxCommands.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Each drawing call becomes one line of text in calls, so a test compares the list with expected
// strings. Before the run, the test sets the sizes, the known images and fonts, and whether
// SetClip fails.
class GfxRecorder : public CGfxTarget {
public:
    SIZE client = {100, 80};
    SIZE surface = {100, 80};
    // GetImageSize answers from this map; an id not listed is reported as unknown.
    std::map<DWORD, std::pair<DWORD, DWORD>> images; // id -> width, height
    std::set<DWORD> fonts;
    // When true, SetClip returns FALSE and records no clip line.
    bool clipFails = false;
    std::vector<std::string> calls;

    SIZE GetClientSize() override { return client; }
    SIZE GetSurfaceSize() override { return surface; }
    void EndFrame() override { Add("endframe"); }
    // Colours print as six hex digits of the COLORREF value; for example, 0x0000FF prints as
    // 0000ff.
    void SetPixel(int x, int y, COLORREF c) override { Add("pixel %d,%d %06lx", x, y, (unsigned long)c); }
    void Line(int x1, int y1, int x2, int y2, COLORREF c) override {
        Add("line %d,%d-%d,%d %06lx", x1, y1, x2, y2, (unsigned long)c);
    }
    void FillRect(const RECT& r, COLORREF c) override {
        Add("fill %ld,%ld,%ld,%ld %06lx", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom, (unsigned long)c);
    }
    void Text(int slot, COLORREF c, const RECT& r, int x, int y, const char* text, int length) override {
        // The text is taken by the given length, not up to a NUL, so only those bytes are
        // recorded.
        Add("text %d %06lx %ld,%ld,%ld,%ld %d,%d '%s'", slot, (unsigned long)c, (long)r.left, (long)r.top,
            (long)r.right, (long)r.bottom, x, y, std::string(text, (size_t)length).c_str());
    }
    // Leaves w and h untouched when the id is unknown.
    BOOL GetImageSize(DWORD id, DWORD* w, DWORD* h) override {
        auto it = images.find(id);
        if (it == images.end()) {
            return FALSE;
        }
        *w = it->second.first;
        *h = it->second.second;
        return TRUE;
    }
    BOOL HasFont(DWORD id) override { return fonts.count(id) ? TRUE : FALSE; }
    BOOL SetClip(const RECT& r) override {
        if (clipFails) {
            return FALSE;
        }
        Add("clip %ld,%ld,%ld,%ld", (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
        return TRUE;
    }
    void ClearClip() override { Add("unclip"); }
    void TileImage(DWORD id, const RECT& r, int x, int y) override {
        Add("tile %lu %ld,%ld,%ld,%ld from %d,%d", (unsigned long)id, (long)r.left, (long)r.top, (long)r.right,
            (long)r.bottom, x, y);
    }
    void DrawImageStretched(DWORD id, int x, int y, int w, int h) override {
        Add("stretch %lu %d,%d %dx%d", (unsigned long)id, x, y, w, h);
    }
    void DrawFontText(DWORD id, int x, int y, const char* text, COLORREF c) override {
        // This text is read up to its NUL, unlike Text, which is cut by a length.
        Add("fonttext %lu %d,%d '%s' %06lx", (unsigned long)id, x, y, text, (unsigned long)c);
    }
    void ImageMissing(DWORD id) override { Add("imagemissing %lu", (unsigned long)id); }
    void FontMissing(DWORD id) override { Add("fontmissing %lu", (unsigned long)id); }

private:
    // Formats into a fixed 512-byte buffer, so a longer line is cut by vsnprintf to 511
    // characters.
    void Add(const char* format, ...) TAVLO_PRINTF(2, 3) {
        char line[512];
        va_list args;
        va_start(args, format);
        vsnprintf(line, sizeof line, format, args);
        va_end(args);
        calls.push_back(line);
    }
};
