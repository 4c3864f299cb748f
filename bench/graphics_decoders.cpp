// The portable half of an upload and of a frame: decoding 1024x768 images into the pixel buffer (which the
// Windows image then copies in whole rows) and walking a representative command block against a target that
// draws nothing. Under Wine (bench/win32/graphics.cpp) the GDI side is measured.
//
// Measured on x86_64, 8 cores shared, AMD EPYC (Release): RGBA decode 2.5 ms, 24-bit BMP 3.0 ms, RLE8 BMP
// 2.8 ms, gradient 5.5 ms, frame walk (2680 records) 15 us.
#include "display/GfxCommands.h"
#include "display/ImagePixels.h"
#include "tests/support/BmpFile.h"
#include "tests/support/GfxBlock.h"
#include "tests/support/NullGfxTarget.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
const DWORD W = 1024, H = 768;

void BM_DecodeRawRgba(benchmark::State& state) {
    std::vector<BYTE> rgba((size_t)W * H * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = (BYTE)(i % 253);
    }
    CImagePixels image;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeRawPixels(image, rgba.data(), (DWORD)rgba.size(), W, H, TRUE));
    }
}

void BM_DecodeBmp24(benchmark::State& state) {
    BmpFile bmp;
    bmp.width = W;
    bmp.height = H;
    bmp.pixels.assign((size_t)W * H * 3, 0);
    for (size_t i = 0; i < bmp.pixels.size(); ++i) {
        bmp.pixels[i] = (BYTE)(i % 241);
    }
    const std::vector<BYTE> file = bmp.Bytes();
    CImagePixels image;
    for (auto _ : state) {
        image.Allocate(W, H, TRUE);
        benchmark::DoNotOptimize(DecodeBmp(image, file.data(), (DWORD)file.size()));
    }
}

void BM_DecodeRle8(benchmark::State& state) {
    BmpFile bmp;
    bmp.width = W;
    bmp.height = H;
    bmp.bits = 8;
    bmp.compression = 1;
    for (DWORD i = 0; i < 256; ++i) {
        bmp.palette.push_back(i * 0x010101);
    }
    for (DWORD y = 0; y < H; ++y) { // runs of 16 and an end of line
        for (DWORD x = 0; x < W; x += 16) {
            bmp.pixels.push_back(16);
            bmp.pixels.push_back((BYTE)(x + y));
        }
        bmp.pixels.push_back(0);
        bmp.pixels.push_back(0);
    }
    bmp.pixels.push_back(0);
    bmp.pixels.push_back(1);
    const std::vector<BYTE> file = bmp.Bytes();
    CImagePixels image;
    for (auto _ : state) {
        image.Allocate(W, H, FALSE);
        benchmark::DoNotOptimize(DecodeBmp(image, file.data(), (DWORD)file.size()));
    }
}

void BM_Gradient(benchmark::State& state) {
    CImagePixels image;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RenderGradient(image, W, H));
    }
}

void BM_WalkFrame(benchmark::State& state) {
    GfxBlock block;
    block.Begin();
    for (int i = 0; i < 2000; ++i) {
        block.Fill((WORD)(i % 1000), (WORD)(i % 700), (WORD)(i % 1000 + 20), (WORD)(i % 700 + 10), (BYTE)i);
    }
    for (int i = 0; i < 500; ++i) {
        block.Text((BYTE)(i % 3), 1, 0, 0, 1023, 767, (short)i, (short)i, "Channel 123");
    }
    for (int i = 0; i < 100; ++i) {
        block.Image(1, (short)i, (short)i, 64, 48, 0, 0, 1024, 768);
    }
    for (int i = 0; i < 50; ++i) {
        block.FontText(1, 1, 0, 0, 1024, 768, (short)i, (short)i, "Desk monitor, page 1");
    }
    for (int i = 0; i < 10; ++i) {
        block.Tile(1, 0, 0, (WORD)(i * 90), (WORD)(i * 60), 256, 192);
    }
    block.EndFrame().Finish();
    NullGfxTarget target(SIZE{(LONG)W, (LONG)H});
    BOOL inFrame = FALSE;
    COLORREF palette[256] = {};
    for (auto _ : state) {
        ExecuteGfxBlock(block.Data(), block.Size(), inFrame, palette, target);
    }
}
} // namespace

BENCHMARK(BM_DecodeRawRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRle8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
