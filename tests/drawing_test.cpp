// Points, lines, rectangles and pictures, down to the pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/bild.h"
#include "render/winbitmap.h"
#include "tests/fixture.h"

// Lets googletest print an Area as its four corners, x1, y1, x2, y2, when an EXPECT_EQ on update
// areas fails, instead of as raw bytes.
static void PrintTo(const Area& a, std::ostream* os)
{
    *os << "(" << a.x1 << ", " << a.y1 << ", " << a.x2 << ", " << a.y2 << ")";
}

namespace {

// Every command string below starts with this escape byte, followed by two command letters and
// then argument bytes built by B.
const std::string ESC = "\x1b";

// One case for checkShapes: the commands, the part of the display that is read back, and the
// picture that part must show.
struct Shape {
    const char* what;
    std::string cmds;     // after a clear display, pen 1 x 1 and pen mode 1
    Area window;          // the part of the display compared
    // The window's rows, each ending in a newline, with '#' for a lit pixel and '.' for a dark
    // one, in the form DisplayAscii returns.
    const char* expect;
};

// Compares the whole display, spare bits included, with a pixel model of
// rows of rowBits pixels; names the first pixel that differs.
void expectDisplay(const std::vector<uint8_t>& want, int rowBits, const std::string& what)
{
    // Pixel x of row y is bit 7 - x % 8 of byte x / 8 in that row, so the leftmost pixel is the
    // most significant bit; x runs up to rowBits, which reaches past the visible columns into the
    // spare bits.
    for (int y = 0; y <= disp.lastRow; y++)
        for (int x = 0; x < rowBits; x++)
            if (((disp.mem[y * disp.bytesPerRow + x / 8] >> (7 - x % 8)) & 1) != want[y * rowBits + x]) {
                ADD_FAILURE() << what << ": pixel " << x << ", " << y;
                // Stops at the first difference, so one bad drawing gives one failure line and not
                // thousands.
                return;
            }
}

// The cases below draw on a 128 x 64 display, as the coordinates up to (127, 63) and the count of
// 128 * 64 lit pixels show.
struct DrawTest : KitTest {
    void SetUp() override { start(PNL_G2); }

    // A reset, with the terminal cursor hidden again.
    static void reset()
    {
        KitDriverRequest(1);
        run(ESC + "TC" + B(0));
    }

    // Starts a fresh list of repaints, so only the commands run after this call are checked, not
    // those of the setup.
    static void recordRepaints()
    {
        headlessHost.repaints.clear();
        headlessHost.recordRepaints = true;
    }

    // The window rectangles that redrawing these display areas asks for.
    static std::vector<HostRect> windowRects(const std::vector<Area>& areas)
    {
        // Feeds each area through UpdateBereich, the same path drawing takes, so the test compares
        // the recorded repaints with what the host gets for the expected areas. It clears the
        // shared repaints list, so callers must copy headlessHost.repaints before calling it.
        headlessHost.repaints.clear();
        for (const Area& a : areas) {
            disp.upd = a;
            UpdateBereich();
        }
        return headlessHost.repaints;
    }

    static void checkShapes(const std::vector<Shape>& shapes)
    {
        for (const Shape& s : shapes) {
            // Every shape starts from the same state, so no case depends on what the one before it
            // drew.
            run(ESC + "DL" + ESC + "GZ" + B(1, 1) + ESC + "GV" + B(1) + s.cmds);
            const Area& w = s.window;
            EXPECT_EQ(DisplayAscii(w.x1, w.y1, w.x2, w.y2), s.expect) << s.what;
        }
    }
};

TEST_F(DrawTest, PointsAndLinesWithPens)
{
    // The first line steps 10 columns over 4 rows, so the row at column k is k * 4 / 10. Columns 0
    // to 2 give row 0, 3 and 4 give row 1, 5 to 7 give row 2, and 8 and 9 give row 3: the runs of
    // 3, 2, 3 and 2 pixels shown. A pen w pixels wide reaches (w - 1) / 2 columns left of the
    // point and the rest to the right. For the 4 x 1 pen at column 10 that is columns 9 to 12.
    checkShapes({
        {"line (0, 0) to (9, 3)", ESC + "GD" + B(0, 0, 9, 3), {0, 0, 11, 4},
         "###.........\n"
         "...##.......\n"
         ".....###....\n"
         "........##..\n"
         "............\n"},
        {"the same line given backwards", ESC + "GD" + B(9, 3, 0, 0), {0, 0, 11, 4},
         "###.........\n"
         "...##.......\n"
         ".....###....\n"
         "........##..\n"
         "............\n"},
        {"rising line (0, 3) to (9, 0)", ESC + "GD" + B(9, 0, 0, 3), {0, 0, 11, 3},
         "........##..\n"
         ".....###....\n"
         "...##.......\n"
         "###.........\n"},
        {"steep line (0, 0) to (3, 9)", ESC + "GD" + B(0, 0, 3, 9), {0, 0, 4, 10},
         "#....\n#....\n#....\n.#...\n.#...\n..#..\n..#..\n..#..\n...#.\n...#.\n.....\n"},
        {"diagonal", ESC + "GD" + B(2, 2, 0, 0), {0, 0, 3, 3}, "#...\n.#..\n..#.\n....\n"},
        {"3 x 3 point cut at the corner", ESC + "GZ" + B(3, 3) + ESC + "GP" + B(0, 0), {0, 0, 3, 2},
         "##..\n##..\n....\n"},
        {"3 x 3 point", ESC + "GZ" + B(3, 3) + ESC + "GP" + B(5, 5), {3, 3, 7, 7},
         ".....\n.###.\n.###.\n.###.\n.....\n"},
        {"4 x 1 point: one column before, two after", ESC + "GZ" + B(4, 1) + ESC + "GP" + B(10, 0), {8, 0, 14, 1},
         ".####..\n.......\n"},
        {"2 x 2 point", ESC + "GZ" + B(2, 2) + ESC + "GP" + B(5, 5), {4, 4, 7, 7}, "....\n.##.\n.##.\n....\n"},
        {"16 x 16 point cut at the bottom right", ESC + "GZ" + B(0, 0) + ESC + "GP" + B(127, 63), {118, 54, 127, 63},
         "..........\n..........\n..########\n..########\n..########\n"
         "..########\n..########\n..########\n..########\n..########\n"},
        {"3 x 3 horizontal line keeps its columns", ESC + "GZ" + B(3, 3) + ESC + "GD" + B(2, 10, 8, 10),
         {0, 8, 10, 12}, "...........\n..#######..\n..#######..\n..#######..\n...........\n"},
        {"3 x 3 vertical line keeps its rows", ESC + "GZ" + B(3, 3) + ESC + "GD" + B(5, 6, 5, 2), {3, 0, 7, 8},
         ".....\n.....\n.###.\n.###.\n.###.\n.###.\n.###.\n.....\n.....\n"},
        {"1 x 3 flat line: three rows at every column", ESC + "GZ" + B(1, 3) + ESC + "GD" + B(1, 5, 6, 6),
         {0, 3, 7, 8}, "........\n.###....\n.######.\n.######.\n....###.\n........\n"},
        {"1 x 3 steep line stays one pixel wide", ESC + "GZ" + B(1, 3) + ESC + "GD" + B(1, 1, 2, 4), {0, 0, 3, 5},
         "....\n.#..\n.#..\n..#.\n..#.\n....\n"},
        {"3 x 1 steep line: three columns at every row", ESC + "GZ" + B(3, 1) + ESC + "GD" + B(2, 1, 3, 4),
         {0, 0, 5, 5}, "......\n.###..\n.###..\n..###.\n..###.\n......\n"},
        {"3 x 1 flat line stays one pixel high", ESC + "GZ" + B(3, 1) + ESC + "GD" + B(1, 1, 6, 2), {0, 0, 7, 3},
         "........\n.###....\n....###.\n........\n"},
        {"1 x 3 flat line cut at the bottom", ESC + "GZ" + B(1, 3) + ESC + "GD" + B(0, 63, 4, 62), {0, 60, 5, 63},
         "......\n...##.\n#####.\n#####.\n"},
        {"pen mode 2 clears", ESC + "DS" + ESC + "GV" + B(2) + ESC + "GD" + B(1, 0, 4, 0), {0, 0, 5, 1},
         "#....#\n######\n"},
    });
}

// Rectangle (0, 0) to (9, 5) with a 3 x 3 pen: the top band covers rows -1 to 1 and is cut to 0 to
// 1, and the bottom band covers rows 4 to 6, both over columns -1 to 10. The sides fill only rows
// 2 and 3, at columns -1 to 1 and 8 to 10. Drawing it in mode 3 yields the same box only because
// no pixel is inverted twice.
TEST_F(DrawTest, RectangleOutlines)
{
    const char* box3x3 =
        "###########.\n"
        "###########.\n"
        "##......###.\n"
        "##......###.\n"
        "###########.\n"
        "###########.\n"
        "###########.\n"
        "............\n";
    checkShapes({
        {"1 x 1", ESC + "GR" + B(1, 1, 8, 5), {0, 0, 9, 6},
         "..........\n.########.\n.#......#.\n.#......#.\n.#......#.\n.########.\n..........\n"},
        {"corners given backwards", ESC + "GR" + B(8, 5, 1, 1), {0, 0, 9, 6},
         "..........\n.########.\n.#......#.\n.#......#.\n.#......#.\n.########.\n..........\n"},
        {"3 x 3 cut at the top left", ESC + "GZ" + B(3, 3) + ESC + "GR" + B(0, 0, 9, 5), {0, 0, 11, 7}, box3x3},
        {"3 x 3 inverting: the bands do not overlap", ESC + "GZ" + B(3, 3) + ESC + "GV" + B(3) + ESC + "GR" +
         B(0, 0, 9, 5), {0, 0, 11, 7}, box3x3},
        {"2 x 2: the even pen reaches right and down", ESC + "GZ" + B(2, 2) + ESC + "GR" + B(2, 2, 7, 6),
         {0, 0, 9, 8},
         "..........\n..........\n..#######.\n..#######.\n..##...##.\n"
         "..##...##.\n..#######.\n..#######.\n..........\n"},
        {"3 x 3 cut at the bottom right", ESC + "GZ" + B(3, 3) + ESC + "GR" + B(118, 56, 127, 63),
         {116, 54, 127, 63},
         "............\n.###########\n.###########\n.###########\n.###......##\n"
         ".###......##\n.###......##\n.###......##\n.###########\n.###########\n"},
        {"two rows high inverting: no sides, each pixel once", ESC + "GV" + B(3) + ESC + "GR" + B(0, 0, 9, 1),
         {0, 0, 10, 2}, "##########.\n##########.\n...........\n"},
        {"pen higher than the rectangle: the overlap inverts twice",
         ESC + "GZ" + B(1, 3) + ESC + "GV" + B(3) + ESC + "GR" + B(0, 0, 9, 2), {0, 0, 10, 4},
         "##########.\n...........\n##########.\n##########.\n...........\n"},
    });
}

// Modes 0, 6 and 7 are checked on both a cleared (DL) and a fully lit (DS) display, for every
// drawing command, by counting lit pixels.
TEST_F(DrawTest, PenModesSixAndSevenDrawNothing)
{
    for (int mode : {0, 6, 7})
        for (const char* background : {"DL", "DS"}) {
            run(ESC + background);
            int before = LitPixels();
            run(ESC + "GZ" + B(3, 3) + ESC + "GV" + B(mode) + ESC + "GP" + B(5, 5) + ESC + "GD" + B(0, 0, 100, 30) +
                ESC + "GW" + B(50, 60) + ESC + "GR" + B(10, 10, 40, 40));
            EXPECT_EQ(LitPixels(), before) << "mode " << mode << " on " << background;
        }
}

TEST_F(DrawTest, PolylineContinuesFromTheLastEndPoint)
{
    // GW starts from the second point given to GD, here (0, 0), and not from the line's left end
    // after sorting. After a reset, GW starts from (0, 0).
    run(ESC + "GD" + B(3, 3, 0, 0) + ESC + "GW" + B(0, 5));
    EXPECT_EQ(DisplayAscii(0, 0, 4, 6), "#....\n##...\n#.#..\n#..#.\n#....\n#....\n.....\n");
    reset();
    run(ESC + "GW" + B(4, 0));
    EXPECT_EQ(DisplayAscii(0, 0, 4, 1), "#####\n.....\n");
}

// A line redraws exactly the rectangle it touched, once; a point its
// footprint.
TEST_F(DrawTest, UpdateAreasOfPointsAndLines)
{
    struct Case {
        const char* what;
        std::string cmds;
        Area upd;
    };
    // Flat line (10, 20) to (30, 25) with a 1 x 3 pen: the pen around row 20 reaches up to row 19,
    // and around row 25 down to 26, which gives the area (10, 19, 30, 26). The 3 x 3 point at (0,
    // 0) covers -1 to 1 and is cut to (0, 0, 1, 1).
    const Case cases[] = {
        {"flat, pen 1 x 3", ESC + "GZ" + B(1, 3) + ESC + "GD" + B(10, 20, 30, 25), {10, 19, 30, 26}},
        {"flat, pen 5 x 5 at the top", ESC + "GZ" + B(5, 5) + ESC + "GD" + B(20, 3, 0, 1), {0, 0, 20, 5}},
        {"steep upwards, pen 3 x 1", ESC + "GZ" + B(3, 1) + ESC + "GD" + B(10, 40, 12, 20), {9, 20, 13, 40}},
        {"steep, pen 4 x 4 at the right", ESC + "GZ" + B(4, 4) + ESC + "GD" + B(127, 0, 120, 63), {119, 0, 127, 63}},
        {"horizontal, pen 3 x 3", ESC + "GZ" + B(3, 3) + ESC + "GD" + B(8, 10, 2, 10), {2, 9, 8, 11}},
        {"vertical, pen 3 x 3 at the left", ESC + "GZ" + B(3, 3) + ESC + "GD" + B(0, 5, 0, 2), {0, 2, 1, 5}},
        {"polyline step", ESC + "GD" + B(0, 0, 10, 10) + ESC + "GW" + B(30, 12), {10, 10, 30, 12}},
        {"point, pen 3 x 3 at the corner", ESC + "GZ" + B(3, 3) + ESC + "GP" + B(0, 0), {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        // The last escape starts the command under test; everything before it is setup and runs
        // before recording begins.
        size_t last = c.cmds.rfind(ESC);
        run(ESC + "DL" + ESC + "GZ" + B(1, 1) + c.cmds.substr(0, last));
        recordRepaints();
        run(c.cmds.substr(last));
        EXPECT_EQ(disp.upd, c.upd) << c.what;
        // The copy is taken first because windowRects clears the same list.
        std::vector<HostRect> drawn = headlessHost.repaints;
        EXPECT_EQ(drawn, windowRects({c.upd})) << c.what;
    }
}

TEST_F(DrawTest, RectangleRedrawsItsBandsInOrder)
{
    run(ESC + "GZ" + B(3, 3));
    recordRepaints();
    run(ESC + "GR" + B(10, 10, 20, 15));
    // Top and bottom over the full width, then the left and right sides
    // between them.
    std::vector<HostRect> drawn = headlessHost.repaints;
    // For (10, 10) to (20, 15) with a 3 x 3 pen, the bands are rows 9 to 11 and 14 to 16 over
    // columns 9 to 21, then rows 12 and 13 at columns 9 to 11 and 19 to 21. A rectangle two rows
    // high has no rows between its bands, so it gives only two repaints.
    EXPECT_EQ(drawn, windowRects({{9, 9, 21, 11}, {9, 14, 21, 16}, {9, 12, 11, 13}, {19, 12, 21, 13}}));

    recordRepaints();
    run(ESC + "GZ" + B(1, 1) + ESC + "GR" + B(0, 0, 9, 1));
    drawn = headlessHost.repaints;
    EXPECT_EQ(drawn, windowRects({{0, 0, 9, 0}, {0, 1, 9, 1}}));
}

struct WideDrawTest : DrawTest {
    void SetUp() override { start(PNL_G11); }
};

// The stepper against its closed form, for random lines and pens on a
// 256 x 64 display: at column x1 + k of a flat line the pen sits in row
// y1 + s floor(kM / N), at row y1 + sk of a steep line in column
// x1 + floor(kN / M). Drawing inverts, so a pixel covered twice would show
// as a hole; the update area must be the bounding box of what was drawn.
TEST_F(WideDrawTest, LinesMatchTheirClosedForm)
{
    const int W = 256, H = 64;
    // A fixed seed makes every failure repeat with the same lines.
    std::mt19937 rng(4);
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    std::vector<uint8_t> want(W * H);
    for (int i = 0; i < 1500; i++) {
        int x1 = pick(W), y1 = pick(H), x2 = pick(W), y2 = pick(H);
        // Every fifth line is horizontal, the next vertical, and the next short; the other two are
        // any lines at all.
        if (i % 5 == 0)
            y2 = y1;
        else if (i % 5 == 1)
            x2 = x1;
        else if (i % 5 == 2)   // short lines, where rounding matters most
            x2 = std::clamp(x1 + pick(9) - 4, 0, W - 1), y2 = std::clamp(y1 + pick(9) - 4, 0, H - 1);
        // Two lines in three get pens of 1 to 4 pixels on a side, the third up to 16.
        int pw = 1 + pick(i % 3 ? 4 : 16), ph = 1 + pick(i % 3 ? 4 : 16);

        std::fill(want.begin(), want.end(), 0);
        // The box starts inverted, with its lower corner past the display and its upper corner
        // below zero, so the first pen call sets all four edges.
        Area box{W, H, -1, -1};
        // Marks the rectangle from (cx1, cy1) to (cx2, cy2), grown by a w x h pen footprint and
        // cut at the display edges, and widens the expected update area to match.
        auto pen = [&](int cx1, int cy1, int cx2, int cy2, int w, int h) {
            int a1 = std::max(cx1 - (w - 1) / 2, 0), a2 = std::min(cx2 - (w - 1) / 2 + w - 1, W - 1);
            int b1 = std::max(cy1 - (h - 1) / 2, 0), b2 = std::min(cy2 - (h - 1) / 2 + h - 1, H - 1);
            for (int y = b1; y <= b2; y++)
                for (int x = a1; x <= a2; x++)
                    want[y * W + x] = 1;
            box = {std::min(box.x1, a1), std::min(box.y1, b1), std::max(box.x2, a2), std::max(box.y2, b2)};
        };
        // The model steps from left to right; s says whether the rows go down (1) or up (-1), and
        // n and m count the columns and rows the line spans.
        int ax = x1, ay = y1, bx = x2, by = y2;
        if (ax > bx)
            std::swap(ax, bx), std::swap(ay, by);
        int n = bx - ax + 1, m = std::abs(by - ay) + 1, s = ay < by ? 1 : -1;
        if (y1 == y2)
            pen(ax, ay, bx, ay, 1, ph);
        else if (x1 == x2)
            pen(ax, std::min(ay, by), ax, std::max(ay, by), pw, 1);
        else if (m < n)
            for (int k = 0; k < n; k++)
                pen(ax + k, ay + s * (k * m / n), ax + k, ay + s * (k * m / n), 1, ph);
        else
            for (int k = 0; k < m; k++)
                pen(ax + k * n / m, ay + s * k, ax + k * n / m, ay + s * k, pw, 1);

        run(ESC + "DL" + ESC + "GZ" + B(pw, ph) + ESC + "GV" + B(3) + ESC + "GD" + B(x1, y1, x2, y2));
        std::string line = "(" + std::to_string(x1) + ", " + std::to_string(y1) + ") to (" + std::to_string(x2) +
                           ", " + std::to_string(y2) + "), pen " + std::to_string(pw) + " x " + std::to_string(ph);
        EXPECT_EQ(disp.upd, box) << line;
        expectDisplay(want, W, line);
        // Stops at the first failing line, whose text names its ends and pen.
        if (HasFailure())
            return;
    }
}

// The 8 x 2 picture 0xFF 0x81: a full row over a row with its two ends.
const std::string picture8x2 = B(8, 2, 0xFF, 0x81);

// Each case draws picture8x2 at (0, 0) under different attributes. Turning moves the top row to
// the left column, so the 8 x 2 picture becomes 2 x 8, lit down its left side and across both
// ends.
TEST_F(DrawTest, PicturesFromTheInput)
{
    struct Case {
        const char* what;
        std::string attrs;   // picture attributes, set after the defaults
        Area window, upd;
        const char* expect;
    };
    const Case cases[] = {
        {"plain", "", {0, 0, 9, 2}, {0, 0, 7, 1}, "########..\n#......#..\n..........\n"},
        {"zoom 2 x 3", ESC + "UZ" + B(2, 3), {0, 0, 17, 6}, {0, 0, 15, 5},
         "################..\n################..\n################..\n"
         "##............##..\n##............##..\n##............##..\n..................\n"},
        {"turned", ESC + "UW" + B(1), {0, 0, 2, 8}, {0, 0, 1, 7},
         "##.\n#..\n#..\n#..\n#..\n#..\n#..\n##.\n...\n"},
        {"turned with zoom 2 x 1: the zoom turns too", ESC + "UW" + B(1) + ESC + "UZ" + B(2, 1), {0, 0, 2, 16},
         {0, 0, 1, 15},
         "##.\n##.\n#..\n#..\n#..\n#..\n#..\n#..\n#..\n#..\n#..\n#..\n#..\n#..\n##.\n##.\n...\n"},
    };
    for (const Case& c : cases) {
        // A reset before each case keeps the zoom or turn of the case before it from carrying
        // over.
        reset();
        run(c.attrs);
        recordRepaints();
        run(ESC + "UL" + B(0, 0) + picture8x2);
        const Area& w = c.window;
        EXPECT_EQ(DisplayAscii(w.x1, w.y1, w.x2, w.y2), c.expect) << c.what;
        EXPECT_EQ(disp.upd, c.upd) << c.what;
        std::vector<HostRect> drawn = headlessHost.repaints;
        EXPECT_EQ(drawn, windowRects({c.upd})) << c.what;
    }
}

// The picture's second row, 0x81, lights columns 0 and 7. In mode 3 that row turns column 0 on and
// column 7, already lit by the background, off. Modes 6 and 7 act on the whole placed 8 x 2
// rectangle, whatever the picture's bits are.
TEST_F(DrawTest, PictureLinkModes)
{
    // Background: columns 4..11 lit; the picture covers columns 0..7.
    const char* expect[8] = {
        "....########\n....########\n",   // 0: unchanged
        "############\n#...########\n",   // 1: set where the picture is lit
        "........####\n....###.####\n",   // 2: clear where lit
        "####....####\n#...###.####\n",   // 3: invert where lit
        "############\n#......#####\n",   // 4: replace
        "........####\n.######.####\n",   // 5: replace inverted
        "........####\n........####\n",   // 6: clear the placed rectangle
        "############\n############\n",   // 7: set it
    };
    for (int mode = 0; mode < 8; mode++) {
        run(ESC + "DL" + ESC + "RS" + B(4, 0, 11, 1) + ESC + "UV" + B(mode) + ESC + "UL" + B(0, 0) + picture8x2);
        EXPECT_EQ(DisplayAscii(0, 0, 11, 1), expect[mode]) << "mode " << mode;
    }
}

TEST_F(DrawTest, PictureInvertedTwiceRestores)
{
    // Any background will do, as long as inverting it twice must bring it back.
    run(ESC + "RS" + B(3, 2, 40, 9) + ESC + "GD" + B(0, 0, 60, 20));
    std::string before = DisplayAscii(0, 0, 127, 63);
    // A 10 x 3 picture needs two bytes per row, so six data bytes follow its size.
    std::string pic = ESC + "UZ" + B(3, 2) + ESC + "UV" + B(3) + ESC + "UL" + B(5, 3) + B(10, 3, 0xB3, 0x80, 0x5A, 0xC0,
                                                                                        0xFF, 0xFF);
    run(pic);
    // This proves the picture changed something, so the restore check that follows is not
    // trivially true.
    EXPECT_NE(DisplayAscii(0, 0, 127, 63), before);
    run(pic);
    EXPECT_EQ(DisplayAscii(0, 0, 127, 63), before);
}

TEST_F(DrawTest, PicturesAreCutAtTheRightAndBottomAndReadToTheEnd)
{
    // 16 x 8 at (120, 60): only its top-left 8 x 4 shows. Row r has pixel r
    // lit in its visible half.
    std::string pic = B(16, 8);
    // The first byte of each row lights pixel r in the visible half; the second fills the half
    // that lies past the right edge.
    for (int r = 0; r < 8; r++)
        pic += B(0x80 >> r, 0xFF);
    // If the picture reader stopped at the edge, its leftover bytes would be taken as commands.
    // The RS after it lights its one pixel only if every picture byte was used up.
    run(ESC + "UL" + B(120, 60) + pic + ESC + "RS" + B(0, 0, 0, 0));
    EXPECT_EQ(DisplayAscii(118, 58, 127, 63), "..........\n..........\n..#.......\n...#......\n....#.....\n.....#....\n");
    EXPECT_EQ(LitPixels(), 5);   // the area set after the picture ran

    // Width byte 0 is 256 pixels: the left half shows, all bytes are read.
    run(ESC + "DL" + ESC + "UL" + B(0, 0) + B(0, 1) + std::string(16, '\xC3') + std::string(16, '\xFF') + ESC + "RS" +
        B(0, 5, 0, 5));
    // Each 0xC3 byte shows as ##....## over eight columns. Sixteen bytes fill the 128 columns,
    // four lit pixels each, 64 in all, and the 0xFF bytes of the hidden half are read but not
    // drawn.
    EXPECT_EQ(DisplayAscii(0, 0, 15, 0), "##....####....##\n");
    EXPECT_EQ(DisplayAscii(120, 0, 127, 0), "##....##\n");
    EXPECT_EQ(LitPixels(), 64 + 1);
}

TEST_F(DrawTest, PictureOfHeightZeroDrawsAndRedrawsNothing)
{
    run(ESC + "DS");
    recordRepaints();
    // The second picture, in clearing mode 2, would darken pixels if a picture of height zero drew
    // anything. The UV between the two pictures is read as a command only if the first picture
    // took no data bytes.
    run(ESC + "UL" + B(4, 4) + B(8, 0) + ESC + "UV" + B(2) + ESC + "UL" + B(3, 3) + B(8, 0));
    EXPECT_TRUE(headlessHost.repaints.empty());
    EXPECT_EQ(LitPixels(), 128 * 64);
}

TEST_F(DrawTest, PicturesFromTheDataImage)
{
    // Writes picture n's offset into the image's table at byte 32 + 2n, low byte first.
    auto entry = [](int n, uint16_t offset) {
        flash.image[32 + 2 * n] = offset & 0xFF;
        flash.image[33 + 2 * n] = offset >> 8;
    };
    entry(7, 0x3000);
    std::memcpy(flash.image + 0x3000, picture8x2.data(), picture8x2.size());
    // A picture that runs past the image's end reads zeros there.
    entry(9, 0xFFFC);
    std::memcpy(flash.image + 0xFFFC, B(8, 4, 0xFF, 0xFF).data(), 4);

    // Picture 7 is placed at (4, 4); the window starts one pixel earlier to show the dark frame
    // around it.
    run(ESC + "UI" + B(4, 4, 7));
    EXPECT_EQ(DisplayAscii(3, 3, 12, 6), "..........\n.########.\n.#......#.\n..........\n");

    // Picture 8 is absent (0xFFFF): nothing is drawn or redrawn, and the
    // bytes after the number are the next command.
    run(ESC + "DL");
    recordRepaints();
    // The RS directly after the number must still run: its pixel is the only one lit and its area
    // the only repaint.
    run(ESC + "UI" + B(0, 0, 8) + ESC + "RS" + B(9, 9, 9, 9));
    EXPECT_EQ(LitPixels(), 1);
    std::vector<HostRect> drawn = headlessHost.repaints;
    EXPECT_EQ(drawn, windowRects({{9, 9, 9, 9}}));

    // On a lit display, the two rows of 0xFF keep columns 0 to 7 lit, and the zeros read past the
    // end clear rows 2 and 3. Column 8 and row 4 lie outside the picture and stay lit.
    run(ESC + "DS" + ESC + "UI" + B(0, 0, 9));
    EXPECT_EQ(DisplayAscii(0, 0, 8, 4), "#########\n#########\n........#\n........#\n#########\n");
}

// Pictures against a pixel-by-pixel model: random sizes, places, zooms,
// modes and turns, from memory, on a display whose rows end in spare bits
// that must stay as they are.
TEST(PictureModel, DrawnPicturesMatchTheModel)
{
    HeadlessHost_Reset();
    // rowBits counts whole bytes per row, so it can exceed the 100 visible columns; the bits past
    // lastCol are the spare bits the model must leave unchanged.
    SetDisplaySize(100, 40);
    const int H = 40, rowBits = disp.bytesPerRow * 8;
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    auto bit = [](const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; };
    std::vector<uint8_t> want(rowBits * H);
    for (int i = 0; i < 3000; i++) {
        // Every tenth picture is 256 wide, whose width byte wraps to 0; h can be 0, which gives an
        // empty picture.
        int w = i % 10 == 0 ? 256 : 1 + pick(i % 2 ? 20 : 120), h = pick(i % 2 ? 12 : 60);
        int ax = 1 + pick(4), ay = 1 + pick(4), mode = pick(8), rot = pick(2);
        int x0 = pick(100), y0 = pick(H);
        int rowBytes = (w + 7) / 8;
        std::vector<uint8_t> data = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(h)};
        for (int k = 0; k < rowBytes * h; k++)
            data.push_back(static_cast<uint8_t>(rng()));
        // The display is filled with random bits, so both set and clear outcomes of every mode
        // show and the spare bits hold arbitrary values.
        for (int k = 0; k < disp.bytesPerRow * H; k++)
            disp.mem[k] = static_cast<uint8_t>(rng());

        // The turned picture: the source's top row becomes the left column,
        // its left column the bottom row, and the zoom factors swap.
        int pw = rot ? h : w, ph = rot ? std::min(w, H) : h;
        int zx = rot ? ay : ax, zy = rot ? ax : ay;
        // Maps a drawn pixel to its source pixel. When turned, output (x, y) reads source column w
        // - 1 - y of row x, so with w = 8 the bottom output row, y = 7, reads source column 0.
        auto pixel = [&](int x, int y) {
            int c = rot ? w - 1 - y : x, r = rot ? x : y;
            return bit(&data[2 + r * rowBytes], c);
        };
        // Cut at the last visible column and the last row, so pixels in the spare bits are never
        // inside the picture.
        int x2 = std::min(x0 + pw * zx - 1, disp.lastCol), y2 = std::min(y0 + ph * zy - 1, H - 1);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < rowBits; x++) {
                int old = bit(&disp.mem[y * disp.bytesPerRow], x), b = 0;
                bool inside = pw > 0 && ph > 0 && x >= x0 && x <= x2 && y >= y0 && y <= y2;
                if (inside)
                    b = pixel((x - x0) / zx, (y - y0) / zy);
                // Indexed by link mode, in the order PictureLinkModes checks: keep, set, clear,
                // invert, replace, replace inverted, clear all, set all.
                const int result[8] = {old, old | b, old & !b, old ^ b, b, !b, 0, 1};
                want[y * rowBits + x] = static_cast<uint8_t>(inside ? result[mode] : old);
            }

        // Sets the attributes, source bounds and drawing position directly and calls BildLoad,
        // without going through command parsing.
        disp.picAttr = OutAttr{static_cast<uint8_t>(ax), static_cast<uint8_t>(ay), static_cast<uint8_t>(mode),
                              static_cast<uint8_t>(rot)};
        bild.mem = data.data();
        bild.memEnd = data.data() + data.size();
        disp.akt = {x0, y0, x0, y0};
        // Counting from zero lets an empty picture be checked for having caused no repaint at all.
        headlessHost.repaintCount = 0;
        BildLoad(BildFromMemory, 0, nullptr);

        std::string what = "picture " + std::to_string(w) + " x " + std::to_string(h) + " at " + std::to_string(x0) +
                           ", " + std::to_string(y0) + " zoom " + std::to_string(ax) + " x " + std::to_string(ay) +
                           " mode " + std::to_string(mode) + " turned " + std::to_string(rot);
        EXPECT_EQ(bild.mem, bild.memEnd) << what;   // every byte read, however much shows
        if (pw > 0 && ph > 0)
            EXPECT_EQ(disp.upd, (Area{x0, y0, x2, y2})) << what;
        else
            EXPECT_EQ(headlessHost.repaintCount, 0) << what;
        expectDisplay(want, rowBits, what);
        // Stops at the first picture that differs, which the text names in full.
        if (::testing::Test::HasFailure())
            return;
    }
}

// A source in memory that ends early reads zeros for the rest, turned or not.
TEST(PictureModel, ShortMemoryReadsZeros)
{
    HeadlessHost_Reset();
    SetDisplaySize(16, 8);
    // An 8 x 4 picture with only its first data byte present, 0xC1, which lights columns 0, 1 and
    // 7. Mode 4 replaces the pixels on a fully lit display, so the rows read as zeros come out
    // dark.
    const uint8_t data[] = {8, 4, 0xC1};
    const char* expect[2] = {
        "##.....##\n........#\n........#\n........#\n#########\n",
        "#...#\n....#\n....#\n....#\n....#\n....#\n#...#\n#...#\n",
    };
    // Turned, output column 0 shows source row 0: rows 0, 6 and 7 are lit, from source columns 7,
    // 1 and 0; the column of zeros to its right comes from the missing rows.
    for (int rot : {0, 1}) {
        std::memset(disp.mem, 0xFF, sizeof disp.mem);
        disp.picAttr = OutAttr{1, 1, 4, static_cast<uint8_t>(rot)};
        bild.mem = data;
        bild.memEnd = data + sizeof data;
        disp.akt = {0, 0, 0, 0};
        BildLoad(BildFromMemory, 0, nullptr);
        EXPECT_EQ(bild.mem, bild.memEnd);
        EXPECT_EQ(DisplayAscii(0, 0, rot ? 4 : 8, rot ? 7 : 4), expect[rot]) << "turned " << rot;
    }
}

} // namespace
