#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "render/winbitmap.h"
#include "tests/render_fixture.h"

namespace {

constexpr int PNL_G10 = 14;   // 128 x 128, round

std::string escape(const std::string& s)
{
    return "\x1b" + s;
}

std::string bytes(size_t n, uint8_t v)
{
    return std::string(n, static_cast<char>(v));
}

// `n` rows of `row`, each ending in a newline.
std::string rows(int n, const std::string& row)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += row + "\n";
    return s;
}

std::string repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return r;
}

class WinBitmapTest : public KitTest {
protected:
    static void recordRepaints()
    {
        HeadlessHost_Reset();
        headlessHost.recordRepaints = true;
    }

    // The window rectangle of a display rectangle (inclusive corners).
    static HostRect window(int x1, int y1, int x2, int y2)
    {
        const Rect& o = skin.display.placement;
        int z = oled.zoom;
        return {(o.left + x1) * z, (o.top + y1) * z, (o.left + x2 + 1) * z, (o.top + y2 + 1) * z};
    }
};

// The conversion takes whole bytes of display memory, so it may replace the
// grey of the pixels beside the change: those are repainted too, or the
// window would go on showing the grey that the bitmap no longer holds.
TEST_F(WinBitmapTest, ConvertsAndRepaintsWholeBytes)
{
    prepare(PNL_G2);
    UpdateDisplay();
    for (int x = 0; x < 24; x++)
        PutDIB256pix(x, 3, 7, skin.display);   // grey left by an earlier picture
    setpixel(disp.mem, 13, 3, 1);
    recordRepaints();
    ber2dib(13, 3, 13, 3);
    EXPECT_EQ(BitmapAscii(0, 3, 23, 3), "77777777.....#..77777777\n");
    ASSERT_EQ(headlessHost.repaints.size(), 1u);
    EXPECT_EQ(headlessHost.repaints[0], window(8, 3, 15, 3));
}

TEST_F(WinBitmapTest, DisplayOffShowsDarkAndKeepsMemory)
{
    start(PNL_G2);
    run(esc("DS") + esc("DA"));
    EXPECT_EQ(BitmapAscii(0, 0, 127, 63), rows(64, std::string(128, '.')));
    EXPECT_EQ(LitPixels(), 128 * 64);
    run(esc("DE"));
    EXPECT_EQ(BitmapAscii(0, 0, 3, 0), "####\n");
    EXPECT_EQ(BitmapAscii(124, 63, 127, 63), "####\n");
}

TEST_F(WinBitmapTest, RoundModuleCornersStayBlackInEveryColour)
{
    start(PNL_G10);
    run(esc("DS"));
    // Row 0 of a circle of diameter 128 is lit only in its middle.
    EXPECT_EQ(BitmapAscii(0, 0, 3, 0), "oooo\n");
    EXPECT_EQ(BitmapAscii(62, 0, 65, 0), "####\n");
    EXPECT_EQ(BitmapAscii(0, 64, 1, 64), "##\n");
    for (int c = 0; c < ModuleColourCount; c++) {
        settings.color = c;
        SetPalette();
        RgbImage img = WindowImage();
        for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}})
            EXPECT_EQ(WindowPixelOfDisplay(img, x, y), 0u) << "colour " << c << " corner " << x << "," << y;
        EXPECT_EQ(WindowPixelOfDisplay(img, 64, 64), Rgb(palette.row[ColourLit])) << "colour " << c;
    }
}

TEST_F(WinBitmapTest, SelectingASquareModuleDropsTheRoundMask)
{
    prepare(PNL_G10);
    EXPECT_NE(skin.mask.bits, nullptr);
    prepare(13);   // PNL-G9, also 128 x 128
    EXPECT_EQ(skin.mask.bits, nullptr);
    begin();
    run(esc("DS"));
    EXPECT_EQ(BitmapAscii(0, 0, 1, 0), "##\n");
}

// A display whose width is not a multiple of 8 and whose rows have no
// padding: the last byte's spare bits must not spill into the next row.
TEST_F(WinBitmapTest, LastByteOfARowStaysInsideTheRow)
{
    prepare(PNL_G2);
    oled.width = 100;
    oled.height = 4;
    InitBitmaps({}, {});   // no photograph: the bare display
    ASSERT_EQ(skin.display.stride, 100u);
    std::memset(disp.mem, 0xFF, sizeof disp.mem);
    std::memset(disp.mem + disp.bytesPerRow, 0, disp.bytesPerRow);   // row 1 dark
    UpdateDisplay();
    EXPECT_EQ(BitmapAscii(0, 0, 99, 0), std::string(100, '#') + "\n");
    EXPECT_EQ(BitmapAscii(0, 1, 99, 1), std::string(100, '.') + "\n");
    EXPECT_EQ(BitmapAscii(96, 3, 99, 3), "####\n");
}

TEST_F(WinBitmapTest, OutOfDisplayRectanglesAreClipped)
{
    prepare(PNL_G2);
    std::memset(disp.mem, 0xFF, sizeof disp.mem);
    recordRepaints();
    ber2dib(120, 60, 400, 300);
    ber2dib(-5, -5, 2, 0);
    ber2dib(200, 0, 300, 10);   // entirely outside: nothing at all
    ASSERT_EQ(headlessHost.repaints.size(), 2u);
    EXPECT_EQ(headlessHost.repaints[0], window(120, 60, 127, 63));
    EXPECT_EQ(headlessHost.repaints[1], window(0, 0, 7, 0));
    EXPECT_EQ(BitmapAscii(120, 63, 127, 63), "########\n");
}

// Grey pictures: their bytes are consumed in every case (the ESC R S that
// follows them lights pixel (0, 63) only when the stream stayed in step).
struct GreyCase {
    const char* name;
    int module;
    bool grey;
    std::string cmd;
    int x1, y1, x2, y2;          // bitmap region to look at
    std::string expect;          // its ASCII after the command
    bool repaint;
    HostRect repaintRect;        // display pixels, inclusive
};

void PrintTo(const GreyCase& c, std::ostream* os)
{
    *os << c.name;
}

class GreyPictureTest : public WinBitmapTest, public ::testing::WithParamInterface<GreyCase> {};

TEST_P(GreyPictureTest, DrawsClipsAndStaysInStep)
{
    const GreyCase& c = GetParam();
    prepare(c.module);
    settings.greymode = c.grey;
    begin();
    run(esc("DL"));
    {
        std::lock_guard<std::mutex> l(skin.lock);
        PutDIB256pix(c.x1, c.y1, 9, skin.display);   // shows whether a pixel was left alone
    }
    recordRepaints();
    run(c.cmd + esc("RS") + B(0, 63, 0, 63));
    EXPECT_EQ(BitmapAscii(c.x1, c.y1, c.x2, c.y2), c.expect);
    EXPECT_EQ(getpixel(disp.mem, 0, 63), 1) << "the stream fell out of step";
    ASSERT_GE(headlessHost.repaints.size(), 1u);
    headlessHost.repaints.pop_back();   // the ESC R S
    if (c.repaint) {
        ASSERT_EQ(headlessHost.repaints.size(), 1u);
        const HostRect& r = c.repaintRect;
        EXPECT_EQ(headlessHost.repaints[0], window(r.left, r.top, r.right, r.bottom));
    } else {
        EXPECT_TRUE(headlessHost.repaints.empty());
    }
}

const GreyCase greyCases[] = {
    {"OddWidthWritesBothNibblesOfTheLastByte", PNL_G2, true, escape("UG") + B(2, 1, 3, 2, 0x12, 0x34, 0xAB, 0xCD),
     1, 1, 6, 2, "91234.\n.abcd.\n", true, {2, 1, 5, 2}},
    {"WidthZeroIs256", PNL_G11, true, escape("UG") + B(0, 5, 0, 1) + bytes(128, 0xF1), 0, 5, 255, 5,
     rows(1, repeat("#1", 128)), true, {0, 5, 255, 5}},
    {"GreyModeOffConsumesAndDrawsNothing", PNL_G2, false, escape("UG") + B(0, 0, 4, 2) + bytes(4, 0xFF), 0, 0, 3, 1,
     "9...\n....\n", false, {}},
    {"ClippedAtTheRightAndBottom", PNL_G2, true, escape("UG") + B(125, 62, 6, 3) + bytes(9, 0x77), 124, 61, 127, 63,
     "9...\n.777\n.777\n", true, {125, 62, 127, 63}},
    {"EntirelyOutsideDrawsNothing", PNL_G2, true, escape("UG") + B(200, 0, 2, 1, 0xFF), 0, 0, 1, 0, "9.\n", false, {}},
    {"RoundMaskWins", PNL_G10, true, escape("UG") + B(52, 0, 8, 1, 0x12, 0x34, 0x56, 0x78), 52, 0, 59, 0,
     "oooo5678\n", true, {52, 0, 59, 0}},
    {"LayeredOnePlaneShowsOnlyDarkAndLit", PNL_G2, true, escape("UT") + B(4, 2, 0, 0, 1, 0, 4, 0, 1, 0, 0xA0), 3, 2, 8,
     2, "9#.#..\n", true, {4, 2, 7, 2}},
    {"LayeredTwoPlanesGiveFourLevels", PNL_G2, true, escape("UT") + B(0, 0, 0, 0, 2, 0, 4, 0, 1, 0, 0x50, 0x30), 0, 0,
     4, 0, ".5a#.\n", true, {0, 0, 3, 0}},
    {"LayeredMaskKeepsWhatWasThere", PNL_G2, true,
     escape("UT") + B(0, 0, 0, 0, 3, 1, 4, 0, 1, 0, 0x60, 0xF0, 0xF0), 0, 0, 3, 0, "9##.\n", true, {0, 0, 3, 0}},
    {"LayeredClippedAtTheDisplayEdge", PNL_G2, true, escape("UT") + B(126, 0, 0, 0, 1, 0, 4, 0, 1, 0, 0xF0), 125, 0,
     127, 0, "9##\n", true, {126, 0, 127, 0}},
    {"LayeredPlaneBeyondTheBuffersIsConsumedOnly", PNL_G2, true,
     escape("UT") + B(0, 0, 0, 0, 2, 0, 0, 1, 1, 1) + bytes(2 * 32 * 257, 0xFF), 0, 0, 3, 1, "9...\n....\n", false,
     {}},
    {"LayeredGreyModeOffConsumesOnly", PNL_G2, false,
     escape("UT") + B(0, 0, 0, 0, 3, 1, 8, 0, 2, 0) + bytes(6, 0xFF), 0, 0, 3, 0, "9...\n", false, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GreyPictureTest, ::testing::ValuesIn(greyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinBitmapTest, LaterConversionReplacesGreyPixels)
{
    prepare(PNL_G2);
    settings.greymode = 1;
    begin();
    run(esc("UG") + B(0, 0, 8, 1, 0x12, 0x34, 0x56, 0x78) + esc("RS") + B(9, 0, 9, 0));
    EXPECT_EQ(BitmapAscii(0, 0, 9, 0), "12345678.#\n");
    run(esc("RS") + B(15, 0, 15, 0));
    EXPECT_EQ(BitmapAscii(0, 0, 9, 0), "12345678.#\n");   // another byte column
    run(esc("RL") + B(7, 0, 7, 0));
    EXPECT_EQ(BitmapAscii(0, 0, 9, 0), ".........#\n");
}

// The paint reads the display bitmap on its own thread while the
// interpreter writes it; run under ThreadSanitizer this shows any race.
TEST_F(WinBitmapTest, PaintWhileTheInterpreterDraws)
{
    prepare(PNL_G2);
    settings.greymode = 1;
    begin();
    int zoom = oled.zoom;
    HostRect area = window(0, 0, disp.lastCol, disp.lastRow);
    ClientSize c = SkinClientSize(zoom);
    std::atomic<bool> done{false};
    std::atomic<int> paints{0};
    std::thread painter([&] {
        RgbImage img(c.width, c.height);
        while (!done) {
            DrawBitmaps(img, area.left, area.top, area.right, area.bottom, zoom);
            paints++;
            // A window paints a frame at a time; painting flat out would
            // starve the drawing under ThreadSanitizer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (paints == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string stream;
    for (int i = 0; i < 200; i++)
        stream += esc("RI") + B(i % 128, i % 64, 127, 63) + esc("UG") + B(i % 100, i % 60, 4, 2) + bytes(4, i);
    // Draw until a few paints have run alongside; ThreadSanitizer is the
    // judge of this test.
    int before = paints;
    while (paints - before < 5)
        run(stream);
    done = true;
    painter.join();
}

// A module change replaces the bitmaps on the interpreter thread while the
// user interface may be painting them.
TEST_F(WinBitmapTest, PaintWhileTheModuleChanges)
{
    prepare(PNL_G2);
    begin();
    int zoom = oled.zoom;
    std::atomic<bool> done{false};
    std::atomic<int> paints{0};
    std::thread painter([&] {
        while (!done) {
            ClientSize c = SkinClientSize(zoom);
            RgbImage img(c.width, c.height);
            DrawBitmaps(img, 0, 0, c.width, c.height, zoom);
            paints++;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Paints run before, between and after the changes however the threads
    // are scheduled; without a lock ThreadSanitizer sees the conflict even
    // when the two never overlap in time.
    auto paintOnce = [&] {
        int before = paints;
        while (paints == before)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    paintOnce();
    for (int module : {13, 14, 5, 16, 0, PNL_G2}) {
        settings.module = module;
        KitDriverRequest(2);
        run(esc("DS"));
    }
    paintOnce();
    done = true;
    painter.join();
    EXPECT_EQ(skin.display.width, 128);
}

} // namespace
