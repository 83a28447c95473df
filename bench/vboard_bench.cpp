// The virtual board's decoder on the largest transfer the link builds: a
// full refresh of PNL-G9 (128 rows, each a 6-byte command group and a
// 64-byte data group, 143,873 pin bytes). A user watching the virtual module
// runs this on every drawing step; the floor is 100 MB/s of pin bytes.
#include <benchmark/benchmark.h>

#include "module/vboard.h"
#include "tests/pinwave.h"

namespace {

constexpr int PNL_G9 = 13;

std::vector<uint8_t> fullRefreshG9()
{
    PinWave w;
    uint32_t x = 1;
    for (int y = 0; y < 128; y++) {
        w.spi({0x15, 0, 63, 0x75, static_cast<uint8_t>(y), static_cast<uint8_t>(y)}, false);
        std::vector<uint8_t> row(64);
        for (uint8_t& b : row) {
            x = x * 1103515245 + 12345;
            b = static_cast<uint8_t>(x >> 16);
        }
        w.spi(row, true);
    }
    w.end();
    return w.pins;
}

// Argument: 1 with the transfer log, 0 with errors only.
void BM_VBoardFullRefreshG9(benchmark::State& state)
{
    VBoardPlug(PNL_G9);
    for (auto [mask, mode] : SetterCalls(58, true))
        VBoardBitMode(mask, mode);
    vboard.logTransfers = state.range(0) != 0;
    std::vector<uint8_t> pins = fullRefreshG9();
    for (auto _ : state) {
        VBoardWrite(pins.data(), pins.size());
        VBoardLogClear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pins.size()));
    state.counters["floor MB/s"] = 100;
}
BENCHMARK(BM_VBoardFullRefreshG9)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}   // namespace

BENCHMARK_MAIN();
