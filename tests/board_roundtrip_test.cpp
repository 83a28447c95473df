// The whole way from the interpreter to the glass: random drawing on every
// module with the virtual board attached must leave the module showing what
// the simulator's display shows (turned by 180 degrees for "view180"), and
// the text module holding the terminal's characters. A wrong init byte,
// column offset, window or nibble order shows as a differing pixel.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <string>

#include "app/startup.h"
#include "graphics/terminal.h"
#include "kit/kitdriver.h"
#include "module/ftdi.h"
#include "module/vboard.h"
#include "module/vex.h"
#include "platform/host_headless.h"
#include "records/catalogue.h"
#include "render/skin.h"

namespace {

class BoardRoundTrip : public ::testing::Test {
protected:
    std::mt19937 rng{20261213};

    void TearDown() override
    {
        KitDriverStop();
        FTDIinit(BoardKind::None);
    }

    // The core on `module` with the virtual board attached as lumetta-render
    // attaches it: opened, reset and refreshed before the interpreter starts.
    static void start(int module, int view180, char font = 'A')
    {
        HeadlessHost_Reset();
        CoreStart core;
        core.settings.module = module;
        core.settings.view180 = view180;
        core.settings.font = font;
        core.settings.greymode = 1;
        core.erasedImage = true;
        core.board = BoardKind::Virtual;
        StartCore(core);
        vboard.logTransfers = false;
        ASSERT_EQ(CheckVexStarterBoard(), 1);
        KitDriverStart();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::string coords(int n)
    {
        std::string s;
        for (int i = 0; i < n; i++)
            s += static_cast<char>(i % 2 ? pick(oled.height + 8) : pick(oled.width + 8));
        return s;
    }

    // Areas set, cleared and inverted, lines, pictures and grey pictures.
    std::string randomProgram(int steps)
    {
        std::string p;
        for (int i = 0; i < steps; i++) {
            switch (pick(5)) {
            case 0: p += std::string("\x1bR") + "SLI"[pick(3)] + coords(4); break;
            case 1: p += "\x1bGD" + coords(4); break;
            case 2: p += std::string("\x1bGZ") + static_cast<char>(1 + pick(3)) + static_cast<char>(1 + pick(3)); break;
            case 3: {
                int w = 1 + pick(40), h = 1 + pick(20);
                p += "\x1bUL" + coords(2) + static_cast<char>(w) + static_cast<char>(h);
                for (int k = 0; k < (w + 7) / 8 * h; k++)
                    p += static_cast<char>(pick(256));
                break;
            }
            default: {
                int w = 1 + pick(40), h = 1 + pick(20);
                p += "\x1bUG" + coords(2) + static_cast<char>(w) + static_cast<char>(h);
                for (int k = 0; k < (w + 1) / 2 * h; k++)
                    p += static_cast<char>(pick(256));
            }
            }
        }
        return p;
    }
};

// What the panel shows of a display bitmap value: one bit on the page
// controllers, 16 levels on the grey ones, dark outside the round circle.
int shown(int level, bool grey)
{
    if (level == 16)
        return 0;
    return grey ? level : (level & 8 ? 15 : 0);
}

TEST_F(BoardRoundTrip, EveryGraphicModuleShowsTheDisplayInBothViews)
{
    for (int module = TextLayouts; module < ModuleCount; module++)
        for (int view = 0; view < 2; view++) {
            SCOPED_TRACE(std::string(moduleCatalogue[module].name) + " view180 " + std::to_string(view));
            start(module, view);
            KitDriverInput(randomProgram(40));
            VBoardPicture g = VBoardGlass();
            ASSERT_EQ(g.width, oled.width);
            ASSERT_EQ(g.height, oled.height);
            bool grey = moduleCatalogue[module].greyCapable;
            int wrong = 0;
            std::string first;
            std::lock_guard<std::mutex> l(skin.lock);
            for (int y = 0; y < g.height; y++)
                for (int x = 0; x < g.width; x++) {
                    int gx = view ? g.width - 1 - x : x, gy = view ? g.height - 1 - y : y;
                    int glass = g.level[gy * g.width + gx];
                    if (glass == 16)
                        continue;   // no pixel there on the round panel
                    int want = shown(GetDIB256pix(x, y, skin.display), grey);
                    if (glass != want && wrong++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + ": glass " + std::to_string(glass) +
                                ", display " + std::to_string(want);
                }
            EXPECT_EQ(wrong, 0) << "first at " << first;
            KitDriverStop();
        }
}

TEST_F(BoardRoundTrip, TheTextModuleHoldsTheTerminalsCharactersInEveryLayoutAndRom)
{
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;!?";
    for (int layout = 0; layout < TextLayouts; layout++)
        for (char rom : {'A', 'B', 'C'}) {
            SCOPED_TRACE(std::string(moduleCatalogue[layout].menuText) + " ROM " + rom);
            start(layout, layout % 2, rom);
            // Enough lines to scroll, with returns, line feeds and wraps.
            std::string text;
            for (int i = 0; i < 150; i++) {
                int r = pick(20);
                text += r == 0 ? '\n' : r == 1 ? '\r' : r == 2 ? static_cast<char>(0xE4) : alphabet[pick(alphabet.size())];
            }
            KitDriverInput(text);
            for (int row = 0; row < term.rows; row++)
                EXPECT_EQ(VBoardTextLine(row), std::string(reinterpret_cast<const char*>(term.text[row]), 20))
                    << "row " << row;
            // A form feed clears both.
            KitDriverInput("\x0c" "done");
            EXPECT_EQ(VBoardTextLine(0), "done                ");
            KitDriverStop();
        }
}

// Transfers built on another thread (the font menu on the user interface)
// never interleave with the interpreter's: the module decodes every frame.
TEST_F(BoardRoundTrip, TransfersFromTwoThreadsDoNotInterleave)
{
    start(0, 0);
    std::thread ui([] {
        for (int i = 0; i < 40; i++)
            SetSSD1803Afont();
    });
    std::string text;
    for (int i = 0; i < 300; i++)
        text += static_cast<char>('a' + i % 26);
    KitDriverInput(text);
    ui.join();
    for (const std::string& line : VBoardLog())
        EXPECT_EQ(line.rfind("error:", 0), std::string::npos) << line;
    for (int row = 0; row < term.rows; row++)
        EXPECT_EQ(VBoardTextLine(row), std::string(reinterpret_cast<const char*>(term.text[row]), 20));
}

// A module chosen in the menu is a new module on the same board: it is
// reset, initialised and refreshed, and shows the display again.
TEST_F(BoardRoundTrip, AModuleChangeResetsTheNewModule)
{
    start(6, 0);
    KitDriverInput("\x1bRS\x05\x05\x20\x20");
    settings.module = 13;
    KitDriverRequest(2);
    KitDriverInput("\x1bRS\x10\x10\x30\x30");
    EXPECT_EQ(vboard.module, 13);
    VBoardPicture g = VBoardGlass();
    std::lock_guard<std::mutex> l(skin.lock);
    for (int y = 0; y < 128; y += 3)
        for (int x = 0; x < 128; x += 3)
            ASSERT_EQ(g.level[y * 128 + x], shown(GetDIB256pix(x, y, skin.display), true)) << x << "," << y;
}

}   // namespace
