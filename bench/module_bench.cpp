// The module output: building the largest transfer (a full refresh of the
// 128 x 128 grey PNL-G9, 143,873 pin bytes; floor 300 us) and the refresh of
// one changed pixel on PNL-G2 with its init and brightness (floor 2 us),
// written to a link that drops the bytes, and the same onto the virtual
// board, which decodes them.
#include <benchmark/benchmark.h>

#include "bench/bench_setup.h"
#include "module/ftdi.h"
#include "module/vboard.h"
#include "module/vex.h"
#include "render/skin.h"

namespace {

constexpr int PNL_G2 = 6, PNL_G9 = 13;

size_t written = 0;

const LinkBackend sink = {
    "sink",
    false,
    [] { return true; },
    [] {},
    [](const char*) -> void* { return &written; },
    [](void*, uint32_t) {},
    [](void*, uint8_t, uint8_t) {},
    [](void*, const uint8_t*, size_t n) {
        written += n;
        return true;
    },
    [](void*) {},
    [](void*) { return true; },
    [](uint32_t*) { return false; },
};

// A module with a board on `link`, the display bitmap full of grey.
void attach(int module, const LinkBackend* link)
{
    SelectModule(module);
    {
        std::lock_guard<std::mutex> l(skin.lock);
        for (int y = 0; y < skin.display.height; y++)
            for (int x = 0; x < skin.display.width; x++)
                PutDIB256pix(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 16), skin.display);
    }
    FTDIinitWith(link);
    CheckVexStarterBoard();
}

void BM_FullRefreshTransferG9(benchmark::State& state)
{
    attach(PNL_G9, &sink);
    for (auto _ : state) {
        written = 0;
        SSD1327out(0, 0, 127, 127);
    }
    state.counters["pin bytes"] = static_cast<double>(written);
    state.counters["floor us"] = 300;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
    FTDIinit(BoardKind::None);
}
BENCHMARK(BM_FullRefreshTransferG9)->Unit(benchmark::kMicrosecond);

// Argument 0: a link that drops the bytes; 1: the virtual board.
void BM_SinglePixelRefreshG2(benchmark::State& state)
{
    attach(PNL_G2, state.range(0) ? &virtualBackend : &sink);
    vboard.logTransfers = false;
    for (auto _ : state)
        VexGrafikBereichOut(5, 10, 5, 10);
    state.counters["floor us"] = 2;
    FTDIinit(BoardKind::None);
}
BENCHMARK(BM_SinglePixelRefreshG2)->Arg(0)->Arg(1);

}   // namespace

BENCHMARK_MAIN();
