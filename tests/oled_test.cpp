/*
 * Checks, through the headless host, what selecting a module changes: the window title for each
 * module and colour, the menu texts and check marks, the layout data of the three-row text
 * modules, and the fallback for an index outside the table. prepare picks a module on the KitTest
 * fixture. The host records titles, resizes and menu states for the expectations to read back.
 */
#include <gtest/gtest.h>

#include "app/winmenu.h"
#include "kit/oled.h"
#include "tests/render_fixture.h"

namespace {

class OledTest : public KitTest {};

TEST_F(OledTest, TitlesOfEveryModuleAndColour)
{
    // '?' stands for the colour letter.
    const char* titles[ModuleCount] = {
        "PNL-T1-L?A", "PNL-T1-L?A", "PNL-T1-L?A", "PNL-T1-L?A", "PNL-T1-L?A", "PNL-G1-6L?A",
        "PNL-G2-6L?A", "PNL-G3-6L?A", "PNL-G4L?", "PNL-G5L?", "PNL-G6L?", "PNL-G7L?",
        "PNL-G8L?", "PNL-G9L?", "PNL-G10L?", "PNL-G11L?", "PNL-G12L?",
    };
    for (int m = 0; m < ModuleCount; m++) {
        prepare(m);
        for (int c = 0; c < ModuleColourCount; c++) {
            settings.color = c;
            SetTitle();
            std::string want = titles[m];
            // The colour index picks its letter from GWBRE, so colour 3 puts R into the title,
            // matching the red entry of moduleColours.
            want[want.find('?')] = "GWBRE"[c];
            EXPECT_EQ(headlessHost.title, want);
        }
    }
}

TEST(Oled, MenuTextsCarryTheAccelerator)
{
    EXPECT_EQ(ModuleMenuText(0), "4x20\tALT+&F");
    EXPECT_EQ(ModuleMenuText(3), "3x20 Bottom\tALT+&J");
    EXPECT_EQ(ModuleMenuText(8), "PNL-G4  96x16\tALT+&C");
    EXPECT_EQ(ModuleMenuText(14), "PNL-G10  128 round\tALT+&0");
    EXPECT_EQ(ModuleMenuText(16), "PNL-G12  256x64\tALT+&9");
    EXPECT_EQ(std::string(moduleColours[3].menuText), "LR red");
}

TEST_F(OledTest, MiddleAndBottomLayoutsDifferOnlyByIndex)
{
    prepare(2);
    Oled middle = oled;
    prepare(3);
    EXPECT_EQ(oled.termRows, 3);
    EXPECT_EQ(oled.macro, 3);
    EXPECT_EQ(oled.previewName, "PNL-T1_3.txt");
    EXPECT_EQ(oled.termRows, middle.termRows);
    EXPECT_EQ(oled.macro, middle.macro);
    EXPECT_EQ(oled.previewName, middle.previewName);
    // The two three-row layouts share rows, macro and preview file. Only the text module id
    // differs, by one, and neither has a graphic id.
    EXPECT_EQ(oled.textModuleId, middle.textModuleId + 1);
    EXPECT_EQ(oled.graphicModuleId, 0);
}

TEST_F(OledTest, OutOfRangeModuleIndexIsBroughtIntoRange)
{
    for (int bad : {-1, 17, 1000}) {
        prepare(PNL_G2);
        settings.module = bad;
        NewOled(1);
        // Any index outside the table becomes the default module, and the display bitmap is
        // rebuilt at that module's width.
        EXPECT_EQ(settings.module, Settings{}.module) << bad;
        EXPECT_EQ(oled.index, settings.module) << bad;
        EXPECT_EQ(skin.display.width, oled.width) << bad;
    }
}

TEST_F(OledTest, SelectionWithTheWindowResizesItAndKeepsTheFrame)
{
    prepare(PNL_G2);
    EXPECT_EQ(headlessHost.resizes, 0);   // no window yet
    settings.module = 13;                 // PNL-G9
    NewOled(1);
    EXPECT_EQ(headlessHost.resizes, 1);
    EXPECT_EQ(headlessHost.clientWidth, 175);
    EXPECT_EQ(headlessHost.clientHeight, 312);
    EXPECT_FALSE(headlessHost.regionSet);
    EXPECT_EQ(oled.graphicModuleId, 223);
    EXPECT_TRUE(oled.greyCapable);
    EXPECT_EQ(oled.voltage10, 120);
}

TEST_F(OledTest, CheckMenuModuleMarksTheModuleAndTheFonts)
{
    for (int m : {0, 4, 5, 16}) {
        prepare(m);
        settings.font = 'B';
        CheckMenuModule();
        for (int i = 0; i < ModuleCount; i++)
            EXPECT_EQ(headlessHost.checked.at(210 + i), i == m) << m << " item " << i;
        for (int f = 0; f < 3; f++) {
            EXPECT_EQ(headlessHost.enabled.at(250 + f), m < 5) << m;
            EXPECT_EQ(headlessHost.checked.at(250 + f), f == 1) << m;
        }
        EXPECT_TRUE(headlessHost.topEnabled.at(2));
        EXPECT_TRUE(headlessHost.topEnabled.at(3));
        EXPECT_FALSE(headlessHost.checked.at(260));
    }
}

} // namespace
