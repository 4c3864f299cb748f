// The portable half of an upload and of a frame: decoding 1024x768 images into rows in memory that is already
// there (as the Windows image decodes into its DIB sections), each as a multiple of a memcpy of the decoded
// colours measured in the same run, and walking a representative command block against a target that draws
// nothing. Under Wine (bench/win32/graphics.cpp) the whole upload is measured.
//
// Measured on x86_64, 8 cores shared (load about 15), AMD EPYC, g++ 12 Release, two runs; before: the same
// benchmark on the decoders that wrote into a pixel buffer a call per pixel (cleared first for BMP files):
//                                   before                      now
//     raw RGB                       0.80-0.84 ms, 11-13x        0.30-0.34 ms, 5.3-5.8x
//     raw RGBA, 1 in 7 transparent  2.2-3.2 ms, 29-53x          0.18 ms, 3.2x
//     24-bit BMP                    1.8-1.9 ms, 24-32x          0.31-0.34 ms, 5.3-5.8x
//     24-bit BMP, 1 in 5 magenta    2.5-4.0 ms, 42-52x          0.35-0.56 ms, 6.1-9.7x
//     RLE8 BMP, runs of 16          2.4-4.0 ms, 39-52x          0.57-0.58 ms, 9.8-10x
//     gradient (once a connection)  5.5-9.8 ms                  4.2-7.8 ms (a six-sector conversion a pixel)
//   frame walk (2680 records) 15 us.
// The gradient with each column's sector and fraction worked out once, against the conversion at every pixel, the
// two builds run in turn on 2026-12-15 (load about 2): 3.14-3.20 ms, 57-58x memcpy -> 1.21-1.22 ms, 22x.
#include "display/GfxCommands.h"
#include "display/ImagePixels.h"
#include "tests/support/BmpFile.h"
#include "tests/support/GfxBlock.h"
#include "tests/support/ImageBuffer.h"
#include "tests/support/NullGfxTarget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {
const DWORD W = 1024, H = 768;

// The floor, measured once in this run: the decoded image's bytes (32 bits a pixel) copied into memory that is
// already there, the best of many copies, in seconds.
double MemcpySeconds() {
    static const double seconds = [] {
        std::vector<DWORD> from((size_t)W * H, 0x123456), to((size_t)W * H);
        double best = 1e9;
        for (int i = 0; i < 500; ++i) {
            const auto start = std::chrono::steady_clock::now();
            memcpy(to.data(), from.data(), to.size() * sizeof(DWORD));
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }();
    return seconds;
}

// Runs the work for the benchmark's iterations and shows the time of one as a multiple of the floor, in the
// column x_memcpy.
template <typename Work> void RunAgainstMemcpy(benchmark::State& state, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        work();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["x_memcpy"] = seconds / (double)state.iterations() / MemcpySeconds();
}

// Desk bytes: a pattern, every 7th RGBA pixel transparent, every 5th BMP pixel magenta.
std::vector<BYTE> RawBody(BOOL alpha) {
    std::vector<BYTE> body((size_t)W * H * (alpha ? 4 : 3));
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = alpha && i % 4 == 3 ? (i / 4 % 7 == 3 ? 0 : 255) : (BYTE)(i % 253);
    }
    return body;
}

std::vector<BYTE> Bmp24() {
    BmpFile bmp;
    bmp.width = W;
    bmp.height = H;
    bmp.pixels.assign((size_t)W * H * 3, 0);
    for (size_t i = 0; i < bmp.pixels.size(); i += 3) {
        const bool magenta = i / 3 % 5 == 2;
        bmp.pixels[i] = magenta ? 255 : (BYTE)(i % 241);
        bmp.pixels[i + 1] = magenta ? 0 : (BYTE)(i % 239);
        bmp.pixels[i + 2] = magenta ? 255 : (BYTE)(i % 233);
    }
    return bmp.Bytes();
}

// The decoders write into memory that is already there, as into the spare surfaces of a display that keeps
// receiving images of one size.
void DecodeRaw(benchmark::State& state, BOOL alpha) {
    const std::vector<BYTE> body = RawBody(alpha);
    ImageBuffer image(W, H, alpha, 0xA5);
    RunAgainstMemcpy(state, [&] {
        benchmark::DoNotOptimize(DecodeRawPixels(image.Rows(), body.data(), (DWORD)body.size(), alpha));
    });
}
void BM_DecodeRawRgb(benchmark::State& state) {
    DecodeRaw(state, FALSE);
}
void BM_DecodeRawRgba(benchmark::State& state) {
    DecodeRaw(state, TRUE);
}

void DecodeFile(benchmark::State& state, const std::vector<BYTE>& file, BOOL transparent) {
    ImageBuffer image(W, H, transparent, 0xA5);
    RunAgainstMemcpy(state,
                     [&] { benchmark::DoNotOptimize(DecodeBmp(image.Rows(), file.data(), (DWORD)file.size())); });
}
void BM_DecodeBmp24(benchmark::State& state) {
    DecodeFile(state, Bmp24(), FALSE);
}
void BM_DecodeBmp24Magenta(benchmark::State& state) {
    DecodeFile(state, Bmp24(), TRUE);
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
    DecodeFile(state, bmp.Bytes(), FALSE); // the image is cleared first: the memory is not new
}

void BM_Gradient(benchmark::State& state) {
    ImageBuffer image(W, H, FALSE, 0xA5);
    RunAgainstMemcpy(state, [&] { benchmark::DoNotOptimize(RenderGradient(image.Rows())); });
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

BENCHMARK(BM_DecodeRawRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRawRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp24Magenta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeRle8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gradient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
