/*
 * Copies pixels from a device context into a memory bitmap, turns that bitmap into top-down RGB()
 * values in a CCapturedImage, and writes such an image out as a 24-bit BMP in the artefacts
 * folder. CaptureWindowClient and CaptureScreenRect both go through ReadDc, which blits the
 * rectangle into a compatible bitmap and passes it to CaptureBitmap. SaveBmp reads pixels only
 * through At. No state is kept between calls beyond the image the caller passes in.
 */
#include "ScreenCapture.h"

#include <cstdio>

namespace {
bool ReadDc(HDC source, int x, int y, int width, int height, CCapturedImage& image) {
    // An empty rectangle, such as a 0×0 client area, returns false before any GDI object is made.
    if (!source || width <= 0 || height <= 0) {
        return false;
    }
    HDC memory = ::CreateCompatibleDC(source);
    HBITMAP bitmap = ::CreateCompatibleBitmap(source, width, height);
    // The bitmap is selected out again and the memory DC deleted before CaptureBitmap, because
    // GetDIBits needs a bitmap that is not selected into any DC.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    bool ok = ::BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY) != FALSE;
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // A failed BitBlt short-circuits the conversion, but the bitmap is deleted either way.
    ok = ok && CaptureBitmap(bitmap, image);
    ::DeleteObject(bitmap);
    return ok;
}
} // namespace

bool CaptureBitmap(HBITMAP bitmap, CCapturedImage& image) {
    BITMAP info = {};
    if (!::GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        return false;
    }
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for top-down rows, so index y * width + x is row y counted
    // from the top, as At reads it.
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> raw((size_t)info.bmWidth * info.bmHeight);
    // The screen DC is only the reference for the colour format; the pixels come from the bitmap.
    HDC screen = ::GetDC(nullptr);
    int lines = ::GetDIBits(screen, bitmap, 0, (UINT)info.bmHeight, raw.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // A partial read fails. The image is written only after this check, so on false the caller's
    // image keeps its earlier contents.
    if (lines != info.bmHeight) {
        return false;
    }
    image.width = info.bmWidth;
    image.height = info.bmHeight;
    image.pixels.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        DWORD p = raw[i];
        // A 32-bit BI_RGB value holds blue in the low byte and red in bits 16–23: 0x00FF8000
        // becomes RGB(255, 128, 0).
        image.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    return true;
}

bool CaptureWindowClient(HWND window, CCapturedImage& image) {
    RECT client = {};
    if (!::GetClientRect(window, &client)) {
        return false;
    }
    HDC dc = ::GetDC(window);
    bool ok = ReadDc(dc, 0, 0, client.right, client.bottom, image);
    ::ReleaseDC(window, dc);
    return ok;
}

bool CaptureScreenRect(const RECT& rect, CCapturedImage& image) {
    HDC dc = ::GetDC(nullptr);
    bool ok = ReadDc(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, image);
    ::ReleaseDC(nullptr, dc);
    return ok;
}

bool CCapturedImage::SaveBmp(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        return false;
    }
    // Each row of 3-byte pixels is padded to a multiple of 4 bytes. For width 5: 15 + 3 = 18,
    // masked to 16, so one pad byte.
    const DWORD stride = ((DWORD)width * 3 + 3) & ~3u;
    const DWORD body = stride * (DWORD)height;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + body;
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height makes the file bottom-up, which is why the loop below writes the last
    // image row first.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = body;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&info, sizeof info, 1, f) == 1;
    // Zeroed once; only the first width * 3 bytes are overwritten, so the padding stays zero in
    // every row.
    std::vector<BYTE> row(stride, 0);
    for (int y = height - 1; ok && y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = At(x, y);
            row[(size_t)x * 3] = GetBValue(c);
            row[(size_t)x * 3 + 1] = GetGValue(c);
            row[(size_t)x * 3 + 2] = GetRValue(c);
        }
        ok = std::fwrite(row.data(), stride, 1, f) == 1;
    }
    // The file is closed even after a failed write; either failure gives false.
    return std::fclose(f) == 0 && ok;
}

std::string ArtefactPath(const std::string& name) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // The executables sit in <build>\bin\; artefacts go beside that folder.
    for (int i = 0; i < 2; ++i) {
        // The first pass drops the executable's name and the second drops its folder:
        // "C:\b\bin\t.exe" becomes "C:\b\bin", then "C:\b". A path with no slash becomes ".".
        size_t slash = folder.find_last_of("\\/");
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    }
    folder += "\\artefacts";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name;
}
