// Graphics under Wine: a representative frame interpreted against the same drawing made with direct GDI calls,
// uploads against a plain SetDIBits of the same pixels, uploads a hostile desk sends in a few bytes, and the GDI
// objects left after a million commands and a thousand uploads (they must not shrink: nothing may leak).
//
// Measured under Wine 8.0 on Xvfb (24-bit), x86_64, 8 cores shared, AMD EPYC, RelWithDebInfo (`make bench`):
//   frame: interpreted 17.3 ms, direct GDI 17.5 ms, ratio 0.99 (0.93 to 1.19 over runs on the shared machine)
//   1024x768 uploads against SetDIBits of their colours into a new bitmap (0.23 to 0.51 ms), two runs each, the
//   machine's load about 15; before: the same benchmark on the code that decoded into a buffer and copied it
//   into compatible bitmaps, the mask into a second colour surface:
//                                   before                      now
//     RGB                           1.30-1.33 ms, 4.9-5.1x      0.27-0.29 ms, 1.01-1.04x
//     RGBA, 1 in 7 transparent      57-101 ms, 249-292x         0.15-0.18 ms, 0.59-0.66x
//     24-bit BMP                    3.3-4.0 ms, 8.0-12.6x       0.21-0.24 ms, 0.75-0.98x
//     24-bit BMP, 1 in 5 magenta    77-103 ms, 300-394x         0.33-0.36 ms, 1.03-1.38x
//   Now the decoders write into the image's DIB sections, taken from the spare surfaces of the image deleted
//   before. With new DIB sections the same uploads take 11-47 ms (before: 1.1-96 ms, every upload made new
//   bitmaps): this machine spends 15-40 us on the first touch of each new 4 KB page, natively too, while Wine
//   keeps the heap memory of its own deleted bitmaps. The spares outlive the emptying at connect and disconnect,
//   so a new link's uploads of the sizes seen before take them too.
//   A later run at load about 4: RGB 0.89x, RGBA 0.62x, 24-bit BMP 0.79x, with magenta 1.01x; with new DIB
//   sections 10.0-10.6 ms each.
//   Hostile uploads (4096x4096 announced): plain rows cut short refused in 0.00 ms (before 5.1-5.3 ms); run-length
//   codes without an end refused in 0.2-0.4 ms (before 5.1-5.6 ms); run-length codes ended at once, and a 1-bit
//   file, loaded (16M black pixels) in 0.06-0.09 ms (before 1.4-1.8 s)
//   GDI objects left: 65323 before, 65323 after 1001572 commands and 1000 uploads
// With the tiler beside the images, main at 24482ea against this code, in turn, three times on 2026-12-15 at load
// about 1: frame 0.97 -> 0.97-0.99 of direct GDI; uploads RGB 1.04 -> 0.91, RGBA 0.60-0.67 -> 0.65-0.90, 24-bit
// BMP 0.97 -> 0.91, with magenta 1.29 -> 1.26 of SetDIBits: the same within the spread of runs.
#include "bench/win32/BenchClock.h"
#include "display/GfxCommands.h"
#include "display/win32/GdiGfxTarget.h"
#include "display/win32/RemoteFont.h"
#include "display/win32/RemoteImage.h"
#include "display/win32/RemoteImageManager.h"
#include "tests/support/BmpFile.h"
#include "tests/support/FontBlobFile.h"
#include "tests/support/GfxBlock.h"
#include "tests/support/win32/GdiObjects.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
const int W = 1024, H = 768;

// Best of five runs, in milliseconds per call.
double Time(int repeats, const std::function<void()>& work) {
    return BenchBest(5, repeats, work);
}

using testsupport::GdiObjectsLeft;

std::vector<BYTE> FontBlob() {
    FontBlobFile file;
    file.spaceWidth = 4;
    file.height = 10;
    for (int c = 33; c < 127; ++c) {
        FontBlobFile::Glyph g;
        g.width = 6;
        for (int i = 0; i < 8; ++i) {
            g.bits.push_back((BYTE)(c * 37 + i * 11));
        }
        file.glyphs[c] = g;
    }
    return file.Bytes();
}

// One operation of the frame, for the direct drawing.
struct Op {
    enum Kind { FILL, TEXT, IMAGE, FONTTEXT, TILE } kind;
    RECT rect;
    COLORREF colour;
    int slot;
    DWORD id;
    int x, y;
    std::string text;
};

struct Scene {
    CClientDC screen{nullptr};
    CRect rect{0, 0, W, H};
    COffscreenMemDC surface{&screen, &rect};
    CRemoteImageManager images;
    CFont* fonts[REMOTE_BUILTIN_FONT_SLOTS] = {};
    COLORREF palette[256] = {};
    BOOL inFrame = FALSE;
    GfxBlock block;
    std::vector<Op> ops;

    Scene() {
        const int slots[] = {0, 1, 2, 6, 7};
        const int points[] = {8, 9, 10, 6, 7};
        for (int i = 0; i < 5; ++i) {
            fonts[slots[i]] = new CFont;
            fonts[slots[i]]->CreatePointFont(points[i] * 10, "MS PGothic");
        }
        for (DWORD id = 1; id <= 10; ++id) {
            std::vector<BYTE> pixels(64 * 48 * 4);
            for (size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = (BYTE)(i * id % 251);
            }
            if (id % 2) {
                for (size_t i = 3; i < pixels.size(); i += 4) {
                    pixels[i] = 255;
                }
            }
            CRemoteImage* image = new CRemoteImage(&images);
            image->LoadRaw(&screen, pixels.data(), (DWORD)pixels.size(), 64, 48, TRUE);
            image->m_id = id;
            images.AddImage(image);
        }
        std::vector<BYTE> blob = FontBlob();
        CRemoteFont* font = new CRemoteFont;
        font->Load(&screen, blob.data(), (DWORD)blob.size());
        font->m_id = 1;
        images.AddFont(font);

        block.Begin();
        for (int c = 0; c < 16; ++c) {
            block.Palette((BYTE)c, (BYTE)(c * 16), (BYTE)(255 - c * 16), (BYTE)(c * 7));
            palette[c] = RGB(c * 16, 255 - c * 16, c * 7);
        }
        for (int i = 0; i < 2000; ++i) {
            const WORD x = (WORD)(i * 37 % 1000), y = (WORD)(i * 53 % 740), w = (WORD)(8 + i % 40),
                       h = (WORD)(6 + i % 20);
            block.Fill(x, y, (WORD)(x + w - 1), (WORD)(y + h - 1), (BYTE)(i % 16));
            ops.push_back({Op::FILL, RECT{x, y, x + w, y + h}, palette[i % 16], 0, 0, 0, 0, {}});
        }
        for (int i = 0; i < 500; ++i) {
            const WORD x = (WORD)(i * 41 % 900), y = (WORD)(i * 29 % 740);
            const std::string text = "Channel " + std::to_string(i);
            block.Text((BYTE)slots[i % 5], (BYTE)(i % 16), x, y, (WORD)(x + 119), (WORD)(y + 19), (short)x, (short)y,
                       text);
            ops.push_back({Op::TEXT, RECT{x, y, x + 120, y + 20}, palette[i % 16], slots[i % 5], 0, x, y, text});
        }
        for (int i = 0; i < 100; ++i) {
            const short x = (short)(i * 67 % 950), y = (short)(i * 31 % 700);
            block.Image((DWORD)(1 + i % 10), x, y, 64, 48, 0, 0, W, H);
            ops.push_back({Op::IMAGE, RECT{0, 0, W, H}, 0, 0, (DWORD)(1 + i % 10), x, y, {}});
        }
        for (int i = 0; i < 50; ++i) {
            const short x = (short)(i * 19 % 800), y = (short)(i * 13 % 740);
            block.FontText(1, (BYTE)(i % 16), 0, 0, W, H, x, y, "Desk monitor, page 1");
            ops.push_back({Op::FONTTEXT, RECT{0, 0, W, H}, palette[i % 16], 0, 1, x, y, "Desk monitor, page 1"});
        }
        for (int i = 0; i < 10; ++i) {
            const WORD x = (WORD)(i * 90), y = (WORD)(i * 60);
            block.Tile((DWORD)(1 + i), 0, 0, x, y, 256, 192);
            ops.push_back({Op::TILE, RECT{x, y, x + 256, y + 192}, 0, 0, (DWORD)(1 + i), x, y, {}});
        }
        block.EndFrame().Finish();
    }
    ~Scene() {
        for (CFont* font : fonts) {
            delete font;
        }
    }

    void Interpret() {
        CGdiGfxTarget target(&surface, SIZE{W, H}, SIZE{W, H}, &images, fonts);
        ExecuteGfxBlock(block.Data(), block.Size(), inFrame, palette, target);
    }

    // The same drawing, each operation with the GDI calls it needs and nothing else.
    void Direct() {
        for (const Op& op : ops) {
            switch (op.kind) {
            case Op::FILL: {
                HBRUSH brush = ::CreateSolidBrush(op.colour);
                ::FillRect(surface.m_hDC, &op.rect, brush);
                ::DeleteObject(brush);
                break;
            }
            case Op::TEXT: {
                HGDIOBJ old = ::SelectObject(surface.m_hDC, fonts[op.slot]->m_hObject);
                ::SetTextColor(surface.m_hDC, op.colour);
                ::SetBkMode(surface.m_hDC, TRANSPARENT);
                ::ExtTextOutA(surface.m_hDC, op.x, op.y, ETO_CLIPPED, &op.rect, op.text.c_str(), (UINT)op.text.size(),
                              nullptr);
                ::SelectObject(surface.m_hDC, old);
                break;
            }
            case Op::IMAGE:
            case Op::FONTTEXT:
            case Op::TILE: {
                HRGN clip = ::CreateRectRgnIndirect(&op.rect);
                ::SelectClipRgn(surface.m_hDC, clip);
                if (op.kind == Op::IMAGE) {
                    images.FindImage(op.id)->DrawStretched(&surface, op.x, op.y, 64, 48);
                } else if (op.kind == Op::FONTTEXT) {
                    images.FindFont(op.id)->DrawText(&surface, op.x, op.y, op.text.c_str(), op.colour);
                } else {
                    CRemoteImage* image = images.FindImage(op.id);
                    for (int y = op.rect.top; y < op.rect.bottom; y += 48) {
                        for (int x = op.rect.left; x < op.rect.right; x += 64) {
                            image->Draw(&surface, x, y);
                        }
                    }
                }
                ::SelectClipRgn(surface.m_hDC, nullptr);
                ::DeleteObject(clip);
                break;
            }
            }
        }
    }
};

// One kind of upload as the dispatcher makes it, and the colours it leaves (0x00RRGGBB, top row first).
struct UploadCase {
    const char* name;
    std::function<BOOL(CRemoteImage&, CDC*)> load;
    std::vector<DWORD> colours;
};

void Uploads(Scene& scene) {
    CDC* screen = &scene.screen;
    // Desk bytes: a pattern, every 7th RGBA pixel transparent, every 5th BMP pixel magenta.
    std::vector<BYTE> rgba((size_t)W * H * 4), rgb((size_t)W * H * 3);
    std::vector<DWORD> rgbColours((size_t)W * H), rgbaColours((size_t)W * H);
    for (size_t i = 0; i < (size_t)W * H; ++i) {
        const BYTE r = (BYTE)(i % 253), g = (BYTE)(i * 7 % 251), b = (BYTE)(i * 13 % 241);
        const bool clear = i % 7 == 3;
        const BYTE px[4] = {r, g, b, (BYTE)(clear ? 0 : 255)};
        memcpy(&rgba[i * 4], px, 4);
        memcpy(&rgb[i * 3], px, 3);
        rgbColours[i] = (DWORD)r << 16 | (DWORD)g << 8 | b;
        rgbaColours[i] = clear ? 0 : rgbColours[i];
    }
    BmpFile bmp;
    bmp.width = W;
    bmp.height = H;
    bmp.pixels.assign((size_t)W * H * 3, 0);
    std::vector<DWORD> bmpColours((size_t)W * H), bmpMaskedColours((size_t)W * H);
    for (size_t i = 0; i < (size_t)W * H; ++i) {
        const size_t x = i % W, y = i / W;
        BYTE* px = &bmp.pixels[((H - 1 - y) * W + x) * 3]; // stored rows: the bottom row first
        const bool magenta = i % 5 == 2;
        px[0] = magenta ? 255 : (BYTE)(i % 241);
        px[1] = magenta ? 0 : (BYTE)(i * 3 % 239);
        px[2] = magenta ? 255 : (BYTE)(i * 5 % 233);
        bmpColours[i] = (DWORD)px[2] << 16 | (DWORD)px[1] << 8 | px[0];
        bmpMaskedColours[i] = magenta ? 0 : bmpColours[i];
    }
    const std::vector<BYTE> file = bmp.Bytes();

    const UploadCase cases[] = {
        {"RGB", [&](CRemoteImage& i, CDC* dc) { return i.LoadRaw(dc, rgb.data(), (DWORD)rgb.size(), W, H, FALSE); },
         rgbColours},
        {"RGBA, every 7th pixel transparent",
         [&](CRemoteImage& i, CDC* dc) { return i.LoadRaw(dc, rgba.data(), (DWORD)rgba.size(), W, H, TRUE); },
         rgbaColours},
        {"24-bit BMP", [&](CRemoteImage& i, CDC* dc) { return i.LoadBmp(dc, file.data(), (DWORD)file.size(), FALSE); },
         bmpColours},
        {"24-bit BMP, every 5th pixel magenta and transparent",
         [&](CRemoteImage& i, CDC* dc) { return i.LoadBmp(dc, file.data(), (DWORD)file.size(), TRUE); },
         bmpMaskedColours},
    };
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = W;
    info.bmiHeader.biHeight = -H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HBITMAP existing = ::CreateCompatibleBitmap(screen->m_hDC, W, H);
    for (const UploadCase& c : cases) {
        bool loaded = true;
        const double ours = Time(10, [&] {
            CRemoteImage image(&scene.images);
            loaded = c.load(image, screen) && loaded;
        });
        // The floor: the image's colours, already in the device's layout, set by one SetDIBits into a bitmap
        // made new (an upload never writes over the image it replaces); the mask is the upload's own cost.
        const double plain = Time(10, [&] {
            HBITMAP colour = ::CreateCompatibleBitmap(screen->m_hDC, W, H);
            ::SetDIBits(screen->m_hDC, colour, 0, H, c.colours.data(), &info, DIB_RGB_COLORS);
            ::DeleteObject(colour);
        });
        // Without a spare surface to take: new DIB sections, whose memory the decoder touches first.
        const double fresh = Time(3, [&] {
            scene.images.DeleteSpareSurfaces();
            CRemoteImage image(&scene.images);
            loaded = c.load(image, screen) && loaded;
        });
        const double into =
            Time(10, [&] { ::SetDIBits(screen->m_hDC, existing, 0, H, c.colours.data(), &info, DIB_RGB_COLORS); });
        printf("1024x768 %s upload %.2f ms vs SetDIBits into a new bitmap %.2f ms: %.2fx (into an existing bitmap "
               "%.2f ms; the upload with new surfaces %.2f ms)%s\n",
               c.name, ours, plain, ours / plain, into, fresh, loaded ? "" : "  ** LOAD FAILED **");
    }
    ::DeleteObject(existing);
}

// Uploads a hostile desk can send in a few bytes: each must end in about the time its pixels take.
void HostileUploads(Scene& scene) {
    struct Hostile {
        const char* name;
        BmpFile bmp;
        BOOL raw;
    };
    auto header = [](DWORD w, DWORD h, WORD bits, DWORD compression, std::vector<BYTE> pixels) {
        BmpFile b;
        b.width = w;
        b.height = h;
        b.bits = bits;
        b.compression = compression;
        if (bits <= 8) {
            b.palette.assign((size_t)1 << bits, 0x123456);
        }
        b.pixels = std::move(pixels);
        return b;
    };
    const Hostile cases[] = {
        {"24-bit BMP 4096x4096, 8 bytes of rows", header(4096, 4096, 24, 0, std::vector<BYTE>(8, 1)), FALSE},
        {"RLE8 BMP 4096x4096, one run and no end", header(4096, 4096, 8, 1, {255, 1, 255, 1}), FALSE},
        {"RLE8 BMP 4096x4096 ended at once (16M black pixels)", header(4096, 4096, 8, 1, {0, 1}), FALSE},
        {"1-bit BMP 4096x4096 (16M black pixels)", header(4096, 4096, 1, 0, {0, 0, 0, 0}), FALSE},
        {"24-bit BMP 4097x1", header(4097, 1, 24, 0, std::vector<BYTE>(12292, 1)), FALSE},
        {"24-bit BMP top-down (height -2)", header(4, 0xFFFFFFFE, 24, 0, std::vector<BYTE>(24, 1)), FALSE},
        {"raw RGBA 4096x4096, 64 bytes of body", {}, TRUE},
    };
    std::vector<BYTE> body(64, 0x55);
    for (const Hostile& c : cases) {
        const std::vector<BYTE> file = c.bmp.Bytes();
        BOOL loaded = FALSE;
        const double ms = Time(3, [&] {
            CRemoteImage image(&scene.images);
            loaded = c.raw ? image.LoadRaw(&scene.screen, body.data(), (DWORD)body.size(), 4096, 4096, TRUE)
                           : image.LoadBmp(&scene.screen, file.data(), (DWORD)file.size(), TRUE);
        });
        printf("hostile: %s: %s in %.2f ms\n", c.name, loaded ? "loaded" : "refused", ms);
    }
}

// A million commands and a thousand uploads, replacing objects by id as the desk does.
bool Leaks(Scene& scene) {
    // The surfaces of deleted images that the manager keeps for the next images are no leak.
    scene.images.DeleteSpareSurfaces();
    const DWORD before = GdiObjectsLeft();
    const DWORD commandsPerFrame = 2000 + 500 + 100 + 50 + 10 + 16 + 2;
    DWORD commands = 0;
    while (commands < 1000000) {
        scene.Interpret();
        commands += commandsPerFrame;
    }
    std::vector<BYTE> rgba(32 * 32 * 4, 255);
    BmpFile bmp;
    bmp.width = 32;
    bmp.height = 32;
    bmp.pixels.assign(32 * 32 * 3, 0x7F);
    const std::vector<BYTE> file = bmp.Bytes(), blob = FontBlob();
    for (int i = 0; i < 1000; ++i) {
        const DWORD id = 100 + i % 7;
        if (i % 3 == 2) {
            CRemoteFont* font = new CRemoteFont;
            font->Load(&scene.screen, blob.data(), (DWORD)blob.size());
            font->m_id = id;
            scene.images.RemoveFont(id);
            scene.images.AddFont(font);
            continue;
        }
        CRemoteImage* image = new CRemoteImage(&scene.images);
        if (i % 3 == 0) {
            image->LoadRaw(&scene.screen, rgba.data(), (DWORD)rgba.size(), 32, 32, TRUE);
        } else {
            image->LoadBmp(&scene.screen, file.data(), (DWORD)file.size(), TRUE);
        }
        image->m_id = id;
        scene.images.RemoveImage(id);
        scene.images.AddImage(image);
    }
    for (DWORD id = 100; id < 107; ++id) {
        scene.images.RemoveImage(id);
        scene.images.RemoveFont(id);
    }
    scene.images.DeleteSpareSurfaces();
    const DWORD after = GdiObjectsLeft();
    printf("GDI objects left: %lu before, %lu after %lu commands and 1000 uploads%s\n", (unsigned long)before,
           (unsigned long)after, (unsigned long)commands, after < before ? "  ** LEAK **" : "");
    return after >= before;
}
} // namespace

int main() {
    Scene scene;
    scene.Interpret(); // warm caches and fonts
    scene.Direct();
    const double interpreted = Time(20, [&] { scene.Interpret(); });
    const double direct = Time(20, [&] { scene.Direct(); });
    printf("graphics frame (2000 fills, 500 texts, 100 images, 50 font texts, 10 tiles): interpreted %.2f ms, "
           "direct GDI %.2f ms, ratio %.2f\n",
           interpreted, direct, interpreted / direct);
    Uploads(scene);
    HostileUploads(scene);
    return Leaks(scene) ? 0 : 1;
}
