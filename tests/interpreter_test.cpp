#include <gtest/gtest.h>

#include <cstring>

#include "graphics/terminal.h"
#include "kit/makro.h"
#include "kit/rbuf.h"
#include "tests/fixture.h"

namespace {

const std::string ESC = "\x1b";

TEST_F(KitTest, StartUpClearsTheDisplayAndIdles)
{
    prepare(PNL_G2);
    std::memset(disp.mem, 0xAA, sizeof disp.mem);
    begin();
    EXPECT_EQ(LitPixels(), 0);
    EXPECT_EQ(kit.tickEnable, 1);
    // The whole display at zoom 2, from the display origin (5, 21).
    EXPECT_EQ(headlessHost.repaintUnion, (HostRect{10, 42, 266, 170}));
}

TEST_F(KitTest, LettersAreCaseInsensitive)
{
    start();
    run(ESC + "ds");
    EXPECT_EQ(LitPixels(), 128 * 64);
    run(ESC + "rL" + B(0, 0, 127, 62));
    EXPECT_EQ(LitPixels(), 128);
}

// Every command must consume exactly its bytes: the bytes after it spell
// ESC D S, which sets the whole display only when it is read as a command.
// Bytes that reach the terminal print on its first row, so only the rows
// below it are counted.
TEST_F(KitTest, UnknownLettersConsumeExactlyTheirBytes)
{
    struct Case {
        std::string cmd;
        bool displaySet;   // whether the ESC D S that follows runs
    };
    const Case cases[] = {
        {ESC + "Q", true},          // not a group: Q goes to the terminal
        {ESC + "q", true},
        {ESC + "\x01", true},
        {ESC + "GX", true},         // groups read nothing after an unknown second letter...
        {ESC + "ZT", true},
        {ESC + "UX", true},
        {ESC + "TX", true},
        {ESC + "MX", true},
        {ESC + "DX", true},
        {ESC + "SX", true},
        {ESC + "RX", false},        // ...except R, which always reads its four corners
        {ESC + "GV", false},        // known commands read their arguments
        {ESC + "ZY", false},
        {ESC + "X", false},
    };
    for (const Case& c : cases) {
        start();
        run(c.cmd + ESC + "DS" + B(0, 0, 0, 0, 0));
        EXPECT_EQ(LitPixels(0, 8, 127, 63) == 128 * 56, c.displaySet) << "command bytes " << c.cmd.substr(1);
        KitDriverStop();
    }
}

TEST_F(KitTest, LongInputRunsToItsEnd)
{
    start();
    run(std::string(30000, 'x') + ESC + "DS");
    EXPECT_FALSE(RbufHasData());
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(KitTest, CornersAreClampedAndOrdered)
{
    start();
    run(ESC + "RS" + B(50, 40, 10, 5));
    EXPECT_EQ(LitPixels(), 41 * 36);
    EXPECT_EQ(getpixel(disp.mem, 10, 5), 1);
    EXPECT_EQ(getpixel(disp.mem, 50, 40), 1);
    EXPECT_EQ(getpixel(disp.mem, 51, 40), 0);
    run(ESC + "DL" + ESC + "RS" + B(255, 255, 126, 62));
    EXPECT_EQ(DisplayAscii(125, 61, 127, 63), "...\n.##\n.##\n");
}

TEST_F(KitTest, SizeReadersWrapIntoTheirRanges)
{
    start();
    run(ESC + "GZ" + B(0, 17) + ESC + "UZ" + B(0, 5) + ESC + "ZZ" + B(2, 7) + ESC + "GV" + B(0xFE) + ESC + "ZV" +
        B(9) + ESC + "UW" + B(3));
    EXPECT_EQ(disp.penWidth, 16);
    EXPECT_EQ(disp.penHeight, 1);
    EXPECT_EQ(disp.picAttr.zoomX, 4);
    EXPECT_EQ(disp.picAttr.zoomY, 1);
    EXPECT_EQ(disp.textAttr.zoomX, 2);
    EXPECT_EQ(disp.textAttr.zoomY, 3);
    EXPECT_EQ(disp.penMode, 6);
    EXPECT_EQ(disp.textAttr.mode, 1);
    EXPECT_EQ(disp.picAttr.rot, 1);
}

TEST_F(KitTest, DisplayOffKeepsMemory)
{
    start();
    run(ESC + "DS" + ESC + "DA");
    EXPECT_EQ(disp.displayOn, 0);
    EXPECT_EQ(LitPixels(), 128 * 64);
    run(ESC + "DE");
    EXPECT_EQ(disp.displayOn, 1);
}

TEST_F(KitTest, WaitRunsSimulatedTicks)
{
    start();
    uint64_t t0 = kitSync.ticks;
    run(ESC + "X" + B(0));
    EXPECT_EQ(kitSync.ticks, t0);
    run(ESC + "X" + B(25) + ESC + "DS");
    EXPECT_EQ(kitSync.ticks, t0 + 25);
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(KitTest, PowerOnResetDuringAWaitDiscardsQueuedInput)
{
    start();
    run(ESC + "DS");
    uint64_t t0 = kitSync.ticks;
    // Queue a long wait and a command behind it, then reset before the
    // driver has served the wait.
    std::string queued = ESC + "X" + B(200) + ESC + "DI";
    blk2Rbuf(reinterpret_cast<const uint8_t*>(queued.data()), static_cast<long>(queued.size()));
    KitRequest(1);
    KitDriverRunUntilIdle();
    EXPECT_LE(kitSync.ticks - t0, 1u);
    EXPECT_EQ(LitPixels(), 6 * 8);   // cleared by the reset but for the cursor; ESC D I never ran
    EXPECT_EQ(kit.request, 0);
}

TEST_F(KitTest, TickCountsDownOnlyOnceEnabled)
{
    start();
    kit.tickEnable = 0;
    kit.blinkTimer = 3;
    Kit100msInterrupt();
    EXPECT_EQ(kit.blinkTimer, 3);
    EXPECT_EQ(kit.boardCheckRequest, 0);
    kit.tickEnable = 1;
    KitDriverTicks(1);
    // The tick raised the board check; idle work found no board and greyed
    // the board's menu items.
    EXPECT_EQ(kit.boardCheckRequest, 0);
    EXPECT_FALSE(headlessHost.enabled.at(260));
    EXPECT_FALSE(headlessHost.enabled.at(440));
}

// A small data image written straight into the image buffer.
class MacroTest : public KitTest {
protected:
    uint32_t next = 0x0E30;

    static void entry(int table, int n, uint32_t offset, uint32_t length)
    {
        uint8_t* e = flash.image + table + 4 * n;
        e[0] = offset & 0xFF;
        e[1] = static_cast<uint8_t>(offset >> 8);
        e[2] = length & 0xFF;
        e[3] = static_cast<uint8_t>(length >> 8);
    }

    void macro(int table, int n, const std::string& body)
    {
        std::memcpy(flash.image + next, body.data(), body.size());
        entry(table, n, next, static_cast<uint32_t>(body.size()));
        next += static_cast<uint32_t>(body.size());
    }

    // Normal macro n inverts pixel (n mod 128, 63), away from the terminal's
    // first cells.
    void markerMacros(int from, int to)
    {
        for (int n = from; n <= to; n++)
            macro(MacroTableNormal, n, ESC + "RI" + B(n & 127, 63, n & 127, 63));
    }

    static std::string row63() { return DisplayAscii(0, 63, 15, 63); }

    void SetUp() override { prepare(PNL_G2); }
};

TEST_F(MacroTest, MacroBytesRunBeforeTheRing)
{
    macro(MacroTableNormal, 7, ESC + "RS" + B(1, 1, 2, 2));
    begin();
    run(ESC + "MN" + B(7) + ESC + "RI" + B(0, 0, 3, 3));
    EXPECT_EQ(DisplayAscii(0, 0, 3, 3), "####\n#..#\n#..#\n####\n");
}

TEST_F(MacroTest, AMacroRunsExactlyItsBytesAndReadsZerosPastTheImage)
{
    // A three-byte macro at 0x1000 between two ESC D I.
    std::string around = ESC + "DI" + ESC + "DS" + ESC + "DI";
    std::memcpy(flash.image + 0x0FFD, around.data(), around.size());
    entry(MacroTableNormal, 3, 0x1000, 3);
    // The image's last three bytes and four zeros beyond: ESC R S 0 0 0 0.
    std::memcpy(flash.image + 0xFFFD, "\x1bRS", 3);
    entry(MacroTableNormal, 4, 0xFFFD, 7);
    begin();
    run(ESC + "MN" + B(3));
    EXPECT_EQ(LitPixels(), 128 * 64);
    run(ESC + "DL" + ESC + "MN" + B(4) + ESC + "RS" + B(5, 5, 5, 5));
    EXPECT_EQ(DisplayAscii(0, 0, 5, 5), "#.....\n......\n......\n......\n......\n.....#\n");
    EXPECT_EQ(makro.depth, 0);
}

TEST_F(MacroTest, MacroCommandsReachAllThreeTables)
{
    macro(MacroTablePowerOn, 9, ESC + "RS" + B(1, 0, 1, 0));
    macro(MacroTableDemo, 9, ESC + "RS" + B(2, 0, 2, 0));
    macro(MacroTableNormal, 9, ESC + "RS" + B(0, 0, 0, 0));
    begin();
    run(ESC + "MT" + B(9));
    EXPECT_EQ(DisplayAscii(0, 0, 2, 0), ".#.\n");
    run(ESC + "MM" + B(9));
    EXPECT_EQ(DisplayAscii(0, 0, 2, 0), ".##\n");
    run(ESC + "MN" + B(9));
    EXPECT_EQ(DisplayAscii(0, 0, 2, 0), "###\n");
}

TEST_F(MacroTest, PowerOnMacroOfTheModuleRunsAtEveryReset)
{
    macro(MacroTablePowerOn, 5, ESC + "RS" + B(100, 60, 103, 60));   // PNL-G2 uses number 5
    macro(MacroTablePowerOn, 4, ESC + "DS");
    begin();
    EXPECT_EQ(LitPixels(), 4);
    run(ESC + "DI");
    KitDriverRequest(1);
    EXPECT_EQ(LitPixels(0, 8, 127, 63), 4);
}

TEST_F(MacroTest, NestingStopsAtEight)
{
    // Macro n starts n+1 first, then inverts its own pixel: with 9 in the
    // chain, the ninth is not started.
    for (int n = 1; n <= 9; n++)
        macro(MacroTableNormal, n, ESC + "MN" + B(n + 1) + ESC + "RI" + B(n, 63, n, 63));
    begin();
    run(ESC + "MN" + B(1));
    EXPECT_EQ(row63(), ".########.......\n");
}

TEST_F(MacroTest, AMacroEndingInAStartDoesNotNest)
{
    // Each macro's last command starts the next one, so none of them nests:
    // all twenty run.
    for (int n = 1; n <= 20; n++)
        macro(MacroTableNormal, n, ESC + "RI" + B(n, 1, n, 1) + ESC + "MN" + B(n + 1));
    begin();
    run(ESC + "MN" + B(1));
    EXPECT_EQ(DisplayAscii(0, 1, 22, 1), ".####################..\n");
}

TEST_F(MacroTest, AbsentMacrosAreSkipped)
{
    macro(MacroTableNormal, 3, "");   // length 0
    begin();
    run(ESC + "MN" + B(3) + ESC + "MN" + B(200) + ESC + "RS" + B(0, 0, 0, 0));
    EXPECT_EQ(LitPixels(), 1);
    EXPECT_EQ(makro.depth, 0);
}

// The macros that ran after each step, as the pixels they toggled.
TEST_F(MacroTest, AutomaticSequencesOverTicks)
{
    struct Case {
        std::string cmd;
        int ticksPerStep;
        std::vector<int> expectRuns;   // macro run at each step (start, then every interval)
    };
    const Case cases[] = {
        {ESC + "MA" + B(3, 1, 10), 10, {3, 2, 1, 3, 2, 1}},
        {ESC + "MJ" + B(1, 3, 5), 5, {1, 2, 3, 2, 1, 2, 3}},
        {ESC + "ME" + B(2, 4, 3), 3, {2, 3, 4, -1, -1}},
    };
    for (const Case& c : cases) {
        flash.cursor = 0;
        next = 0x0E30;
        markerMacros(0, 10);
        begin();
        std::string prev = DisplayAscii(0, 63, 10, 63);
        run(c.cmd);
        for (size_t step = 0; step < c.expectRuns.size(); step++) {
            if (step > 0)
                KitDriverTicks(c.ticksPerStep);
            std::string now = DisplayAscii(0, 63, 10, 63);
            int ran = -1;
            for (int x = 0; x <= 10; x++)
                if (now[x] != prev[x])
                    ran = x;
            EXPECT_EQ(ran, c.expectRuns[step]) << c.cmd.substr(1, 2) << " step " << step;
            prev = now;
        }
        KitDriverStop();
    }
}

// Ping-pong adds before it compares: with equal ends it goes once round all
// 256 numbers before it turns.
TEST_F(MacroTest, PingPongBetweenEqualEndsGoesAllTheWayRound)
{
    for (int n = 0; n < 256; n++)
        macro(MacroTableNormal, n, ESC + "RI" + B(n % 128, 62 + n / 128, n % 128, 62 + n / 128));
    begin();
    auto pixels = [] { return DisplayAscii(0, 62, 127, 63); };
    std::string prev = pixels();
    run(ESC + "MJ" + B(5, 5, 1));
    std::vector<int> ran;
    for (int step = 0; step < 260; step++) {
        if (step > 0)
            KitDriverTicks(1);
        std::string now = pixels();
        int which = -1;
        for (int n = 0; n < 256; n++)
            if (size_t i = n / 128 * 129 + n % 128; now[i] != prev[i])
                which = n;
        ran.push_back(which);
        prev = now;
    }
    std::vector<int> expect;
    for (int n = 5; n < 256 + 5; n++)
        expect.push_back(n % 256);
    for (int n : {5, 4, 3, 2})
        expect.push_back(n);
    EXPECT_EQ(ran, expect);
}

TEST_F(MacroTest, OnceSequenceWithoutIntervalRunsOnePerIdlePass)
{
    markerMacros(1, 3);
    begin();
    run(ESC + "ME" + B(1, 3, 0));
    EXPECT_EQ(row63(), ".###............\n");
    EXPECT_EQ(makro.autoMode, KindOff);
}

TEST_F(MacroTest, StartOnceAfterTicks)
{
    markerMacros(5, 5);
    begin();
    run(ESC + "MG" + B(5, 4));
    KitDriverTicks(3);
    EXPECT_EQ(row63(), "................\n");
    KitDriverTicks(1);
    EXPECT_EQ(row63(), ".....#..........\n");
    KitDriverTicks(10);
    EXPECT_EQ(row63(), ".....#..........\n");
}

TEST_F(MacroTest, ProcessSlotOnceThenRestartedByNewInterval)
{
    markerMacros(7, 9);
    begin();
    run(ESC + "MD" + B(1, 0, 7, 9, 10));
    std::vector<std::string> seen;
    for (int i = 0; i < 4; i++) {
        KitDriverTicks(10);
        seen.push_back(DisplayAscii(7, 63, 9, 63));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"#..\n", "##.\n", "###\n", "###\n"}));
    run(ESC + "MZ" + B(1, 10));
    KitDriverTicks(30);
    EXPECT_EQ(DisplayAscii(7, 63, 9, 63), "...\n");
}

TEST_F(MacroTest, ProcessSlotsHonourLongIntervalsAndHoldWhileDisabled)
{
    markerMacros(4, 4);
    begin();
    run(ESC + "MD" + B(2, 2, 4, 4, 200));   // loop, every 20 s
    KitDriverTicks(199);
    EXPECT_EQ(getpixel(disp.mem, 4, 63), 0);
    KitDriverTicks(1);
    EXPECT_EQ(getpixel(disp.mem, 4, 63), 1);

    run(ESC + "MS" + B(0));
    KitDriverTicks(200);
    EXPECT_EQ(makro.slot[1].due, 1);
    EXPECT_EQ(getpixel(disp.mem, 4, 63), 1);
    run(ESC + "MS" + B(1));
    EXPECT_EQ(getpixel(disp.mem, 4, 63), 0);
}

TEST_F(MacroTest, BadSlotsAndZeroIntervalsDoNothing)
{
    markerMacros(4, 4);
    begin();
    run(ESC + "MD" + B(5, 2, 4, 4, 1) + ESC + "MD" + B(0, 2, 4, 4, 1) + ESC + "MD" + B(2, 2, 4, 4, 0) + ESC + "MZ" +
        B(3, 1));
    KitDriverTicks(20);
    EXPECT_EQ(LitPixels(), 0);
    EXPECT_EQ(makro.slot[2].kind, KindOff);
}

TEST_F(MacroTest, EndlessZeroIntervalLoopStillLetsARunEnd)
{
    markerMacros(1, 2);
    begin();
    run(ESC + "MA" + B(1, 2, 0));   // runs forever on a module; the driver must come back
    EXPECT_NE(makro.autoMode, KindOff);
}

// A macro that restarts itself never comes to rest; under the driver the run
// still comes back, as it does for waits inside such a loop.
TEST_F(MacroTest, EndlessMacroLoopsStillLetARunEnd)
{
    struct Limits {
        long bytes = kitSync.maxMacroBytes, ticks = kitSync.maxServedTicks;
        ~Limits() { kitSync.maxMacroBytes = bytes, kitSync.maxServedTicks = ticks; }
    } keep;
    kitSync.maxMacroBytes = 10000;
    kitSync.maxServedTicks = 50;
    macro(MacroTableNormal, 1, ESC + "RI" + B(1, 63, 1, 63) + ESC + "MN" + B(1));
    macro(MacroTableNormal, 2, ESC + "X" + B(1) + ESC + "MN" + B(2));
    begin();
    run(ESC + "MN" + B(1));
    EXPECT_EQ(makro.depth, 1);
    KitDriverRequest(1);
    EXPECT_EQ(makro.depth, 0);
    uint64_t t0 = kitSync.ticks;
    run(ESC + "MN" + B(2));
    EXPECT_EQ(kitSync.ticks - t0, 50u);
}

TEST_F(MacroTest, DemoRunsTheDemoMacroAndTypingStopsIt)
{
    macro(MacroTableDemo, 5, ESC + "MA" + B(1, 2, 5));
    markerMacros(1, 2);
    begin();
    kit.demoState = 1;
    KitDriverTicks(1);
    EXPECT_EQ(kit.demoState, 2);
    EXPECT_EQ(row63(), ".#..............\n");
    EXPECT_EQ(headlessHost.checked.count(120), 0u);
    putTbuf('x');
    KitDriverRunUntilIdle();
    EXPECT_EQ(kit.demoState, 0);
    EXPECT_EQ(makro.autoMode, KindOff);
    EXPECT_FALSE(headlessHost.checked.at(120));
    KitDriverTicks(20);
    EXPECT_EQ(row63(), ".#..............\n");
}

} // namespace
