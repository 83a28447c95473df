/*
 * Tests the area operations on display memory: linking a value into an area, set and clear,
 * invert, boxes and copies, plus the rectangle helpers. Each test names its area in disp.akt, and
 * a copy names its target in disp.xt and disp.yt. The fixture resets the headless host and
 * settings, sizes the display to 16 x 4 and zeroes all of its memory. Pictures go in with
 * PaintAscii and come back through DisplayAscii, getpixel and LitPixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/bereich.h"
#include "records/rect.h"
#include "tests/fixture.h"

namespace {

class BereichTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessHost_Reset();
        settings = Settings{};
        SetDisplaySize(16, 4);
        std::memset(disp.mem, 0, sizeof disp.mem);
    }
};

TEST_F(BereichTest, LinkModesOverAnArea)
{
    // The table shows each mode over columns 2..9. Mode 1 ORs the value in, mode 2 clears where
    // the value is 1, mode 3 XORs, mode 4 writes the value and mode 5 writes its inverse. Modes 0,
    // 6 and 7 leave memory as it was.
    struct Case {
        int mode, value;
        const char* expect;   // row 0 after the area (2..9, row 0) was applied to "##..##..##..##.."
    };
    const Case cases[] = {
        {0, 1, "##..##..##..##.."}, {1, 1, "##########..##.."}, {1, 0, "##..##..##..##.."},
        {2, 1, "##..........##.."}, {3, 1, "####..##....##.."}, {3, 0, "##..##..##..##.."},
        {4, 1, "##########..##.."}, {4, 0, "##..........##.."}, {5, 1, "##..........##.."},
        {5, 0, "##########..##.."}, {6, 1, "##..##..##..##.."}, {7, 1, "##..##..##..##.."},
    };
    for (const Case& c : cases) {
        PaintAscii({"##..##..##..##.."});
        disp.akt = {2, 0, 9, 0};
        Bereich(c.mode, c.value);
        EXPECT_EQ(DisplayAscii(0, 0, 15, 0), std::string(c.expect) + "\n") << "mode " << c.mode << " value " << c.value;
    }
}

// An area with x1 > x2 or y1 > y2 is empty. Even mode 4 with value 1, which lights everything it
// covers, must light nothing.
TEST_F(BereichTest, EmptyAreaChangesNothing)
{
    disp.akt = {5, 0, 4, 3};
    Bereich(4, 1);
    disp.akt = {0, 3, 15, 2};
    Bereich(4, 1);
    EXPECT_EQ(LitPixels(), 0);
}

// 102 columns need 13 bytes a row (12.75 rounded up). The last byte holds columns 96..101 in its
// top six bits, giving 0xFC, and its low two bits are spare.
TEST_F(BereichTest, DisplaySetKeepsSpareBitsOfA102PixelRow)
{
    SetDisplaySize(102, 64);
    ASSERT_EQ(disp.bytesPerRow, 13);
    std::memset(disp.mem, 0, sizeof disp.mem);
    DisplaySet();
    for (int y = 0; y < 64; y++) {
        EXPECT_EQ(disp.mem[y * 13 + 12], 0xFC) << "row " << y;   // columns 96..101 set, 2 spare bits clear
        EXPECT_EQ(disp.mem[y * 13 + 11], 0xFF);
    }
    // DisplaySet covers the whole display and leaves that as the current area.
    EXPECT_EQ(disp.akt.x2, 101);
    EXPECT_EQ(disp.akt.y2, 63);
    // Spare bits that happen to be set stay set through a clear.
    disp.mem[12] |= 0x03;
    DisplayClear();
    EXPECT_EQ(disp.mem[12], 0x03);
}

// The first 8 bytes are all four rows of the 16-column display, at 2 bytes a row.
TEST_F(BereichTest, InvertTwiceRestores)
{
    PaintAscii({"#.#.#.#.##..##..", "..##..##........", "################", "................"});
    std::vector<uint8_t> before(disp.mem, disp.mem + 8);
    disp.akt = {3, 1, 13, 3};
    BereichInvers();
    EXPECT_NE(std::vector<uint8_t>(disp.mem, disp.mem + 8), before);
    disp.akt = {3, 1, 13, 3};
    BereichInvers();
    EXPECT_EQ(std::vector<uint8_t>(disp.mem, disp.mem + 8), before);
}

// DisplaySet lights the whole display, including the inside of the area, so the box must clear its
// interior. The frame is the one-pixel edge of 10..20 x 10..15, and the area shrinks to the
// interior 11..19 x 11..14.
TEST_F(BereichTest, BoxFramesAndFills)
{
    SetDisplaySize(24, 18);
    disp.akt = {10, 10, 20, 15};
    DisplaySet();   // the inside must be cleared by the box
    // The repaint union is reset so that it covers only the box.
    HeadlessHost_Reset();
    disp.akt = {10, 10, 20, 15};
    BereichBox(0);
    EXPECT_EQ(DisplayAscii(9, 9, 21, 16),
              "#############\n"
              "#############\n"
              "##.........##\n"
              "##.........##\n"
              "##.........##\n"
              "##.........##\n"
              "#############\n"
              "#############\n");
    EXPECT_EQ(disp.akt.x1, 11);
    EXPECT_EQ(disp.akt.y1, 11);
    EXPECT_EQ(disp.akt.x2, 19);
    EXPECT_EQ(disp.akt.y2, 14);
    // Repainted in whole bytes of display memory.
    EXPECT_EQ(headlessHost.repaintUnion, (HostRect{8, 10, 24, 16}));
}

// A box one row, two rows or one column thick has no interior, so it stays fully lit: 16, 32 or 4
// pixels. Nothing outside it may change.
TEST_F(BereichTest, ThinBoxesFillSolidAndStayInside)
{
    struct Case {
        Area area;
        int lit;
    };
    const Case cases[] = {
        {{0, 0, 15, 0}, 16}, {{0, 3, 15, 3}, 16}, {{0, 0, 15, 1}, 32}, {{0, 0, 0, 3}, 4}, {{15, 0, 15, 3}, 4},
    };
    for (const Case& c : cases) {
        std::memset(disp.mem, 0, sizeof disp.mem);
        disp.akt = c.area;
        BereichBox(0);
        EXPECT_EQ(LitPixels(), c.lit);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 16; x++) {
                bool inside = x >= c.area.x1 && x <= c.area.x2 && y >= c.area.y1 && y <= c.area.y2;
                EXPECT_EQ(getpixel(disp.mem, x, y), inside ? 1 : 0) << x << "," << y;
            }
    }
}

// The pattern (x * 7 + y * 3) % 5 lets every copied pixel be checked against its source by
// formula.
TEST_F(BereichTest, CopyMovesAndCutsAtTheEdges)
{
    SetDisplaySize(128, 64);
    std::memset(disp.mem, 0, sizeof disp.mem);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++)
            setpixel(disp.mem, x, y, (x * 7 + y * 3) % 5 == 0);
    std::vector<uint8_t> before(disp.mem, disp.mem + 16 * 64);

    // Rows 8..63 move up to row 0, and rows 56..63 keep their old pixels. The area becomes the
    // target, so y2 is 63 - 8 = 55.
    disp.akt = {0, 8, 127, 63};
    disp.xt = 0;
    disp.yt = 0;
    CopyBereich();
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++) {
            int want = y < 56 ? (x * 7 + (y + 8) * 3) % 5 == 0 : (x * 7 + y * 3) % 5 == 0;
            ASSERT_EQ(getpixel(disp.mem, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(disp.akt.y2, 55);

    // Unaligned source and target, overlapping, cut at the right and bottom.
    std::memcpy(disp.mem, before.data(), before.size());
    // The 38 x 19 source fits only as columns 101..127 and rows 50..63. The area is cut to 127,
    // 63, and target x takes source x - 101 + 3.
    disp.akt = {3, 2, 40, 20};
    disp.xt = 101;
    disp.yt = 50;
    CopyBereich();
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++) {
            int want = (x * 7 + y * 3) % 5 == 0;
            if (x >= 101 && y >= 50)
                want = ((x - 101 + 3) * 7 + (y - 50 + 2) * 3) % 5 == 0;
            ASSERT_EQ(getpixel(disp.mem, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(disp.akt.x2, 127);
    EXPECT_EQ(disp.akt.y2, 63);

    std::memcpy(disp.mem, before.data(), before.size());
    // The target overlaps the source, 3 to the right and 2 down. Target pixel (x, y) must still
    // show the original pixel (x - 3, y - 2).
    disp.akt = {10, 10, 60, 30};
    disp.xt = 13;
    disp.yt = 12;
    CopyBereich();
    for (int y = 12; y <= 32; y++)
        for (int x = 13; x <= 63; x++)
            ASSERT_EQ(getpixel(disp.mem, x, y), ((x - 3) * 7 + (y - 2) * 3) % 5 == 0) << x << "," << y;
}

// Rectangles include their right and bottom edges. a and b don't meet, while c reaching column 10
// meets b, and c becomes the overlap 10..10.
TEST(RectTest, IntersectAndInside)
{
    Rect a{0, 0, 9, 9}, b{10, 0, 19, 9};
    EXPECT_EQ(rect_intersect(&a, &b), 0);
    Rect c{0, 0, 10, 9};
    EXPECT_EQ(rect_intersect(&c, &b), 1);
    EXPECT_EQ(c.left, 10);
    EXPECT_EQ(c.right, 10);
    EXPECT_EQ(c.bottom, 9);
    EXPECT_EQ(rect_inside(10, 9, &b), 1);
    EXPECT_EQ(rect_inside(20, 5, &b), 0);
    EXPECT_EQ(rect_inside(-65536 + 12, 3, &b), 1);   // taken as 16-bit
}

} // namespace
