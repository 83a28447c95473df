// The one start-up that every program uses: it brings the core into the same
// state whatever ran before, and builds the palette once.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "kit/commands.h"
#include "kit/rbuf.h"
#include "module/contrastdlg.h"
#include "module/stromdlg.h"
#include "render/skin.h"
#include "tests/files.h"
#include "tests/fixture.h"

namespace {

uint32_t displayColour(uint32_t index)
{
    std::lock_guard<std::mutex> l(skin.lock);
    return DibColour(skin.display, index);
}

TEST(StartCore, BuildsThePaletteOnceInTheChosenColour)
{
    const uint32_t lit[] = {0xF0F000, 0xD1D1D4, 0x0064E6, 0xF01928, 0x00F000};
    for (int colour = 0; colour < ModuleColourCount; colour++) {
        CoreStart start;
        start.settings.module = PNL_G2;
        start.settings.color = colour;
        ASSERT_TRUE(StartCore(start));
        EXPECT_EQ(palette.builds, 1) << colour;
        EXPECT_EQ(displayColour(15), lit[colour]) << colour;
        EXPECT_EQ(displayColour(0), 0u) << colour;
    }
}

TEST(StartCore, AnUnreadableDataImageIsReportedAndTheStartGoesOn)
{
    CoreStart start;
    start.settings.module = PNL_G2;
    start.imageFile = TestTempPath("missing.bin");
    EXPECT_FALSE(StartCore(start));
    EXPECT_EQ(disp.width, 128);
    start.imageFile = TestTempPath("image.bin");
    WriteFile(start.imageFile, std::string(4, '\0'));
    EXPECT_TRUE(StartCore(start));
    EXPECT_EQ(flash.image[0], 0);
    EXPECT_EQ(flash.image[4], 0xFF);   // beyond the short file: erased, as the built-in image leaves it
}

class Restart : public KitTest {};

// Everything a run leaves behind (drawing, registers, fonts, input waiting,
// the demo) is gone after the next start, so tests, benchmarks and fuzz runs
// never depend on what ran before them.
TEST_F(Restart, NothingOfAnEarlierRunSurvivesTheStart)
{
    start(PNL_G2);
    run(esc("DS") + esc("GV") + B(3) + esc("GZ") + B(4, 4) + esc("ZV") + B(6) + esc("UZ") + B(2, 2) + esc("ZF") +
        B(2) + esc("DA"));
    std::string ring(Rbuf::RingSize / 2, 'x');
    Ram2buffer(reinterpret_cast<const uint8_t*>(ring.data()), static_cast<long>(ring.size()));
    greyLayers.mask[0] = 0x5A;
    kit.demoState = 2;
    contrastdlg.open = 1;
    stromdlg.open = 1;
    KitDriverStop();

    prepare(PNL_G1);
    EXPECT_EQ(LitPixels(0, 0, disp.lastCol, disp.lastRow), 0);
    EXPECT_EQ(disp.displayOn, 1);
    EXPECT_EQ(disp.penMode, 1);
    EXPECT_EQ(disp.penWidth, 1);
    EXPECT_EQ(disp.textAttr.mode, 4);
    EXPECT_EQ(disp.picAttr.zoomX, 1);
    EXPECT_EQ(fonts.grafik.number, 0);
    EXPECT_EQ(greyLayers.mask[0], 0);
    EXPECT_EQ(kit.demoState, 0);
    EXPECT_EQ(contrastdlg.open, 0);
    EXPECT_EQ(stromdlg.open, 0);
    EXPECT_EQ(rbuf.pendingLen, 0);
    EXPECT_FALSE(RbufHasData());
    EXPECT_EQ(disp.width, 102);
}

} // namespace
