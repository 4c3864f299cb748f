// Pixels of windows and of the screen for the Wine tests, and pictures of them saved as test artefacts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CCapturedImage {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels; // top-down rows, each pixel as RGB()

    COLORREF At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[(size_t)y * width + x] : CLR_INVALID;
    }
    // A 24-bit BMP file; false when it cannot be written.
    bool SaveBmp(const std::string& path) const;
};

// The client area of a window of this process, read through the window's own device context.
bool CaptureWindowClient(HWND window, CCapturedImage& image);
// A rectangle of the screen, read through the screen's device context. This also works for another process's
// windows (their own DCs give CLR_INVALID there), but shows whatever window is on top.
bool CaptureScreenRect(const RECT& rect, CCapturedImage& image);
// The pixels of a bitmap, as CaptureWindowClient gives them.
bool CaptureBitmap(HBITMAP bitmap, CCapturedImage& image);

// "<build folder>\artefacts\<name>": the folder is made when missing. Screenshots that a person looks at go there.
std::string ArtefactPath(const std::string& name);
