// Hot paths of the window image: converting display memory, selecting a
// module, composing the window and writing it as PNG.
#include <benchmark/benchmark.h>

#include <random>

#include "app/startup.h"
#include "kit/oled.h"
#include "records/display.h"
#include "platform/host_headless.h"
#include "platform/png.h"
#include "render/palette.h"
#include "render/skin.h"
#include "render/winbitmap.h"

namespace {

constexpr int PNL_G9 = 13, PNL_G10 = 14, PNL_G11 = 15, PNL_G12 = 16;

void selectModule(int module, int zoomWindow = 1)
{
    HeadlessHost_Reset();
    CoreStart start;
    start.settings.module = module;
    start.settings.zoomWindow = zoomWindow;
    StartCore(start);
    std::mt19937 rng(1);
    for (uint8_t& b : disp.mem)
        b = static_cast<uint8_t>(rng());
}

// The whole display: PNL-G11 (256 x 64) and the round PNL-G10 with its mask.
void BM_Ber2dibWholeDisplay(benchmark::State& state)
{
    selectModule(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ber2dib(0, 0, disp.lastCol, disp.lastRow);
        benchmark::DoNotOptimize(skin.display.bits[0]);
    }
    state.SetItemsProcessed(state.iterations() * disp.width * disp.height);
}
BENCHMARK(BM_Ber2dibWholeDisplay)->Arg(PNL_G11)->Arg(PNL_G10)->Unit(benchmark::kMicrosecond);

// PNL-G9 has the largest photograph.
void BM_NewOledLargestPhotograph(benchmark::State& state)
{
    selectModule(PNL_G9);
    for (auto _ : state)
        NewOled(0);
}
BENCHMARK(BM_NewOledLargestPhotograph)->Unit(benchmark::kMillisecond);

// The whole window: PNL-G12 at "ZoomWindow" 2 (1208 x 540, enlarged) and
// PNL-G9 at 1 (the photograph shrunk to half).
void BM_DrawBitmapsWholeWindow(benchmark::State& state)
{
    selectModule(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    UpdateDisplay();
    ClientSize c = SkinClientSize(oled.zoom);
    RgbImage img(c.width, c.height);
    for (auto _ : state) {
        DrawBitmaps(img, 0, 0, c.width, c.height, oled.zoom);
        benchmark::DoNotOptimize(img.pixels[0]);
    }
    state.SetItemsProcessed(state.iterations() * c.width * c.height);
}
BENCHMARK(BM_DrawBitmapsWholeWindow)->Args({PNL_G12, 2})->Args({PNL_G9, 1})->Unit(benchmark::kMillisecond);

void BM_MakeRegion(benchmark::State& state)
{
    selectModule(PNL_G9);
    for (auto _ : state)
        MakeRegion(0);
    state.counters["rectangles"] = static_cast<double>(headlessHost.region.size());
}
BENCHMARK(BM_MakeRegion)->Unit(benchmark::kMillisecond);

void BM_EncodePngWindow(benchmark::State& state)
{
    selectModule(PNL_G12, 2);
    UpdateDisplay();
    ClientSize c = SkinClientSize(oled.zoom);
    RgbImage img(c.width, c.height);
    DrawBitmaps(img, 0, 0, c.width, c.height, oled.zoom);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePng(img.width, img.height, img.pixels.data()));
}
BENCHMARK(BM_EncodePngWindow)->Unit(benchmark::kMillisecond);

} // namespace
