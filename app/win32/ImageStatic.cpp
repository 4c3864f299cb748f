/*
 * Paints the header bitmap, loaded afresh for every paint, over a background fill of the whole
 * client area.
 */
#include "app/win32/ImageStatic.h"

#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CImageStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CImageStatic::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Loaded for each paint and freed again: nothing is kept between paints.
    HBITMAP bitmap = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_HEADER), IMAGE_BITMAP, 0, 0,
                                           LR_DEFAULTCOLOR);
    if (!bitmap) {
        return;
    }
    BITMAP info = {};
    if (!::GetObjectA(bitmap, sizeof info, &info)) {
        ::DeleteObject(bitmap);
        return;
    }
    CDC memory;
    if (memory.CreateCompatibleDC(&dc)) {
        HGDIOBJ old = memory.SelectObject(bitmap);
        dc.FillSolidRect(&client, kBackground);
        // Centred by halving the spare room: a 200-pixel-wide client and a 120-pixel bitmap give x
        // = left + 40, and a narrower client gives a negative offset.
        int x = client.left + (client.Width() - info.bmWidth) / 2;
        int y = client.top + (client.Height() - info.bmHeight) / 2;
        dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
        // The old object goes back before the context is deleted, so the bitmap is no longer
        // selected when it is freed.
        memory.SelectObject(old);
        memory.DeleteDC();
    }
    ::DeleteObject(bitmap);
}
