// Hot paths of the interpreter: area operations, command decoding and a
// whole stream as lumetta-render runs it.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/bench_setup.h"
#include "graphics/bereich.h"
#include "kit/cmdlist.h"
#include "kit/kitdriver.h"
#include "records/trace.h"

namespace {

void startModule(int module)
{
    SelectModule(module);
    KitDriverStart();
    KitDriverInput(std::string("\x1bTC") + '\0');
}

void BM_BereichWholeDisplay(benchmark::State& state)
{
    SetDisplaySize(256, 64);
    int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        disp.akt = {0, 0, 255, 63};
        Bereich(mode, 1);
        benchmark::DoNotOptimize(disp.mem[0]);
    }
}
BENCHMARK(BM_BereichWholeDisplay)->DenseRange(1, 5);

void BM_BereichUnaligned(benchmark::State& state)
{
    SetDisplaySize(256, 64);
    for (auto _ : state) {
        disp.akt = {3, 1, 250, 62};
        Bereich(3, 1);
        benchmark::DoNotOptimize(disp.mem[0]);
    }
}
BENCHMARK(BM_BereichUnaligned);

// ESC G V n draws nothing: pure fetch and decode speed. With argument 1 the
// command monitor collects every command (and the entries are taken and
// listed, as the monitor's window does); with 0 it is closed, which must
// cost nothing measurable.
void BM_DecodePenMode(benchmark::State& state)
{
    startModule(6);
    bool traced = state.range(0) != 0;
    TraceEnable(traced);
    std::string stream;
    while (stream.size() < 64 * 1024)
        stream += std::string("\x1bGV") + static_cast<char>(stream.size() & 7);
    for (auto _ : state) {
        KitDriverInput(stream);
        if (traced)
            for (const TraceEntry& e : TraceTake())
                benchmark::DoNotOptimize(FormatTraceEntry(e));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    KitDriverStop();
    TraceEnable(false);
}
BENCHMARK(BM_DecodePenMode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 93,184 bytes of ESC R I over random areas of PNL-G2. Real time: the
// interpreter runs on its own thread.
void BM_InvertStreamG2(benchmark::State& state)
{
    startModule(6);
    std::mt19937 rng(1);
    std::string stream;
    while (stream.size() + 7 <= 93184) {
        stream += "\x1bRI";
        for (int i = 0; i < 4; i++)
            stream += static_cast<char>(rng() % (i % 2 ? 64 : 128));
    }
    for (auto _ : state)
        KitDriverInput(stream);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    KitDriverStop();
}
BENCHMARK(BM_InvertStreamG2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
