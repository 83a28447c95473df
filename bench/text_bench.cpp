// Text: terminal characters, scrolling and graphic text, alone and as a
// whole stream through the interpreter.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/bench_setup.h"
#include "graphics/terminal.h"
#include "kit/kitdriver.h"
#include "kit/kitmain.h"

namespace {

constexpr int PNL_G2 = 6;

// Called on this thread, no interpreter running: the glyph drawn into its
// cell and the cell redrawn, with the cursor hidden and shown around it when
// it is visible (argument 1).
void BM_TerminalCharacter(benchmark::State& state)
{
    SelectModule(PNL_G2);
    initKitVar();
    term.cursorVisible = static_cast<uint8_t>(state.range(0));
    uint8_t c = 0x20;
    for (auto _ : state) {
        TerminalOut(c, false);
        c = c == 0x7E ? 0x20 : c + 1;
        if (term.column == term.columns)
            TermCursorPos(1, 1);   // never scroll
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerminalCharacter)->Arg(0)->Arg(1);

// A line feed on the last row of PNL-G2: 56 rows copied, 8 cleared.
void BM_TerminalScroll(benchmark::State& state)
{
    SelectModule(PNL_G2);
    initKitVar();
    TermCursorPos(1, term.rows);
    for (auto _ : state)
        TerminalOut('\n', false);
}
BENCHMARK(BM_TerminalScroll);

std::string textStream(size_t size)
{
    std::mt19937 rng(5);
    std::string s = "\r";
    while (s.size() < size) {
        int len = 1 + static_cast<int>(rng() % 60);   // some lines wrap
        for (int i = 0; i < len && s.size() < size; i++)
            s += static_cast<char>(i % 6 == 5 ? ' ' : 'a' + rng() % 26);
        s += "\r\n";
    }
    s.resize(size);
    return s;
}

// 93,184 bytes of text with line ends and scrolling on PNL-G2, as
// lumetta-render runs a file of it. Real time: the interpreter has its own
// thread.
void BM_TextStreamG2(benchmark::State& state)
{
    SelectModule(PNL_G2);
    KitDriverStart();
    std::string stream = textStream(93184);
    for (auto _ : state)
        KitDriverInput(stream);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    KitDriverStop();
}
BENCHMARK(BM_TextStreamG2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ESC Z L with a 20-character line in the built-in font, placed all over
// PNL-G2.
void BM_GraphicTextLine(benchmark::State& state)
{
    SelectModule(PNL_G2);
    KitDriverStart();
    std::string stream = std::string("\x1bZF") + '\0';
    for (int i = 0; i < 1000; i++)
        stream += "\x1bZL" + std::string{static_cast<char>(i % 100), static_cast<char>(i % 56)} +
                  "Graphic text line 20" + '\0';
    for (auto _ : state)
        KitDriverInput(stream);
    state.SetItemsProcessed(state.iterations() * 1000);
    KitDriverStop();
}
BENCHMARK(BM_GraphicTextLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
