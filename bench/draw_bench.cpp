// Drawing: pictures, lines and rectangle outlines, called directly. The
// headless host makes a redraw a few stores; the redraw alone is measured
// separately so it can be told apart.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/bereich.h"
#include "graphics/bild.h"
#include "graphics/gerade.h"
#include "kit/kitmain.h"
#include "platform/host_headless.h"
#include "render/winbitmap.h"

namespace {

void pen(int width, int height, int mode)
{
    disp.penWidth = static_cast<uint8_t>(width);
    disp.penHeight = static_cast<uint8_t>(height);
    disp.penMode = static_cast<uint8_t>(mode);
}

// A 128 x 64 blh picture of random pixels.
std::vector<uint8_t> picture128x64()
{
    std::mt19937 rng(1);
    std::vector<uint8_t> p = {128, 64};
    for (int i = 0; i < 16 * 64; i++)
        p.push_back(static_cast<uint8_t>(rng()));
    return p;
}

// Reading, placing and drawing, without the redraw that BildLoad adds.
// Arguments: x, zoom, link mode.
void BM_PictureFromMemory(benchmark::State& state)
{
    HeadlessHost_Reset();
    SetDisplaySize(128, 64);
    const std::vector<uint8_t> p = picture128x64();
    int x = static_cast<int>(state.range(0)), zoom = static_cast<int>(state.range(1));
    for (auto _ : state) {
        bild.mem = p.data() + 2;
        bild.memEnd = p.data() + p.size();
        bild.width = p[0];
        bild.height = p[1];
        GetBildDat(BildFromMemory, 0);
        bild.zoomX = bild.zoomY = static_cast<uint8_t>(zoom);
        bild.mode = static_cast<uint8_t>(state.range(2));
        disp.akt = {x, 0, x, 0};
        BildDat();
        BildDraw(bild.buf);
        benchmark::DoNotOptimize(disp.mem[0]);
    }
}
BENCHMARK(BM_PictureFromMemory)->Args({0, 1, 4})->Args({3, 1, 4})->Args({0, 1, 3})->Args({0, 2, 4})->Args({0, 1, 7});

// The same turned by 90 degrees.
void BM_PictureTurned(benchmark::State& state)
{
    HeadlessHost_Reset();
    SetDisplaySize(128, 64);
    const std::vector<uint8_t> p = picture128x64();
    for (auto _ : state) {
        bild.mem = p.data() + 2;
        bild.memEnd = p.data() + p.size();
        bild.width = p[0];
        bild.height = p[1];
        GetBildDat(BildFromMemory, 1);
        bild.zoomX = bild.zoomY = 1;
        bild.mode = 4;
        disp.akt = {0, 0, 0, 0};
        BildDat();
        BildDraw(bild.buf);
        benchmark::DoNotOptimize(disp.mem[0]);
    }
}
BENCHMARK(BM_PictureTurned);

// 256-pixel lines on a 256 x 64 display. Arguments: end point, pen size.
void BM_Line(benchmark::State& state)
{
    HeadlessHost_Reset();
    SetDisplaySize(256, 64);
    int size = static_cast<int>(state.range(2));
    pen(size, size, 3);
    for (auto _ : state) {
        disp.akt = {0, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
        DrawGerade();
        benchmark::DoNotOptimize(disp.mem[0]);
    }
}
BENCHMARK(BM_Line)->Args({255, 63, 1})->Args({255, 0, 1})->Args({255, 5, 1})->Args({255, 63, 3})->Args({63, 63, 1});

// The outline over the whole display; DrawRechteck redraws its four bands.
void BM_RectangleOutline(benchmark::State& state)
{
    HeadlessHost_Reset();
    SetDisplaySize(256, 64);
    int size = static_cast<int>(state.range(0));
    pen(size, size, 3);
    for (auto _ : state) {
        disp.akt = {0, 0, 255, 63};
        DrawRechteck();
        benchmark::DoNotOptimize(disp.mem[0]);
    }
}
BENCHMARK(BM_RectangleOutline)->Arg(1)->Arg(3);

// The four band redraws of the outline above on their own.
void BM_RectangleRedrawOnly(benchmark::State& state)
{
    HeadlessHost_Reset();
    SetDisplaySize(256, 64);
    const Area bands[4] = {{0, 0, 255, 1}, {0, 62, 255, 63}, {0, 2, 1, 61}, {254, 2, 255, 61}};
    for (auto _ : state)
        for (const Area& a : bands) {
            disp.akt = a;
            UpdateAktBer();
        }
}
BENCHMARK(BM_RectangleRedrawOnly);

// A terminal scroll on the largest module: everything up by one 8-pixel
// line, then at an odd column offset.
void BM_CopyBereich(benchmark::State& state)
{
    SetDisplaySize(256, 64);
    int dx = static_cast<int>(state.range(0));
    for (auto _ : state) {
        disp.akt = {dx, 8, 255, 63};
        disp.xt = 0;
        disp.yt = 0;
        CopyBereich();
        benchmark::DoNotOptimize(disp.mem[0]);
    }
}
BENCHMARK(BM_CopyBereich)->Arg(0)->Arg(3);

} // namespace
