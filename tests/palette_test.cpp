/*
 * Checks the display palette that SetPalette builds from the chosen colour. Index 0 and indices 16
 * and 17 are black, 15 is the colour at full strength, and 1..14 are a ramp toward it. The photo's
 * glass entry is forced to black. The blend helpers are shown to write only the colour bytes, and
 * a colour change on a grey picture recolours it through the palette alone.
 */
#include <gtest/gtest.h>

#include "kit/oled.h"
#include "tests/render_fixture.h"

namespace {

class PaletteTest : public KitTest {
protected:
    void SetUp() override { prepare(PNL_G2); }

    static void choose(int colour)
    {
        settings.color = colour;
        SetPalette();
    }

    static uint32_t entry(int i) { return Rgb(skin.display.colours[i]); }
};

TEST_F(PaletteTest, DarkLitAndMiddleGreyOfEveryColour)
{
    struct Case {
        int colour;
        uint32_t lit, level8;   // level 8 is 53 % of lit
    };
    const Case cases[] = {
        {0, Rgb(240, 240, 0), Rgb(127, 127, 0)},   {1, Rgb(209, 209, 212), Rgb(110, 110, 112)},
        {2, Rgb(0, 100, 230), Rgb(0, 53, 121)},    {3, Rgb(240, 25, 40), Rgb(127, 13, 21)},
        {4, Rgb(0, 240, 0), Rgb(0, 127, 0)},
    };
    for (const Case& c : cases) {
        // A glass entry that is not black yet must become black.
        setRGB(&skin.photo.colours[skin.glass], 255, 255, 255);
        choose(c.colour);
        EXPECT_EQ(entry(0), 0u) << c.colour;
        EXPECT_EQ(entry(15), c.lit) << c.colour;
        EXPECT_EQ(entry(8), c.level8) << c.colour;
        EXPECT_EQ(entry(16), 0u) << c.colour;
        EXPECT_EQ(entry(17), 0u) << c.colour;
        EXPECT_EQ(Rgb(skin.photo.colours[skin.glass]), 0u) << c.colour;
    }
}

TEST_F(PaletteTest, YellowRampIsLinearInThePercentage)
{
    choose(0);
    const int ramp[] = {14, 31, 48, 62, 79, 96, 110, 127, 144, 158, 175, 192, 206, 223};
    for (int i = 1; i <= 14; i++)
        EXPECT_EQ(entry(i), Rgb(ramp[i - 1], ramp[i - 1], 0)) << "level " << i;
}

TEST_F(PaletteTest, ColourOutsideTheTableFallsBackToYellow)
{
    // Colour 7 lies past the five colours, so both the palette and the title fall back to yellow
    // and its letter G.
    choose(7);
    EXPECT_EQ(entry(15), Rgb(240, 240, 0));
    EXPECT_EQ(ModuleTitle(), "PNL-G2-6LGA");
}

TEST(Palette, BlendWritesOnlyTheColourBytes)
{
    RGBQuad a{200, 0, 100, 0x11}, b{0, 100, 200, 0x22}, dst{9, 9, 9, 0x77};
    calcRGB(&dst, &a, &b, 53);
    // RGBQuad holds blue, green, red, reserved. So red = (200 × 53 + 100 × 47) / 100 = 153, green
    // = 100 × 53 / 100 = 53 and blue = 200 × 47 / 100 = 94.
    EXPECT_EQ(Rgb(dst), Rgb(153, 53, 94));   // (b * 53 + a * 47) / 100, truncated
    EXPECT_EQ(dst.reserved, 0x77);
    setRGB(&dst, 1, 2, 3);
    EXPECT_EQ(dst.blue, 3);
    EXPECT_EQ(dst.reserved, 0x77);
    copyRGB(&dst, &a);
    EXPECT_EQ(Rgb(dst), Rgb(a));
    EXPECT_EQ(dst.reserved, 0x77);
}

// The display bitmap holds indices: a new colour shows at once on grey
// pixels, without converting display memory again.
TEST_F(PaletteTest, ColourChangeRecoloursAGreyPictureInPlace)
{
    settings.greymode = 1;
    begin();
    run(esc("UG") + B(0, 0, 2, 1, 0x8F));
    std::string before = BitmapAscii(0, 0, 1, 0);
    // Pixel 0 holds level 8 and pixel 1 the lit level.
    ASSERT_EQ(before, "8#\n");
    HeadlessHost_Reset();
    headlessHost.recordRepaints = true;
    choose(3);
    DrawNewPalette();
    EXPECT_EQ(BitmapAscii(0, 0, 1, 0), before);
    ASSERT_EQ(headlessHost.repaints.size(), 1u);
    EXPECT_EQ(headlessHost.repaints[0], (HostRect{0, 0, 276, 188}));   // the whole client area
    RgbImage img = WindowImage();
    // Level 8 of red is 53 % of (240, 25, 40), truncated to (127, 13, 21).
    EXPECT_EQ(WindowPixelOfDisplay(img, 0, 0), Rgb(127, 13, 21));
    EXPECT_EQ(WindowPixelOfDisplay(img, 1, 0), Rgb(240, 25, 40));
}

} // namespace
