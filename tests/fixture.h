// Shared test fixture: a fresh interpreter on a chosen module, driven
// synchronously, and the display as an ASCII picture.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/startup.h"
#include "graphics/bereich.h"
#include "graphics/font.h"
#include "kit/kitdriver.h"
#include "kit/kitmain.h"
#include "kit/kitsync.h"
#include "platform/host_headless.h"
#include "records/catalogue.h"
#include "records/extflash.h"

// Module indexes used by the tests.
constexpr int PNL_T1_4x20 = 0;
constexpr int PNL_G1 = 5;   // 102 x 64
constexpr int PNL_G2 = 6;   // 128 x 64
constexpr int PNL_G11 = 15; // 256 x 64

class KitTest : public ::testing::Test {
protected:
    void TearDown() override { KitDriverStop(); }

    // Starts the interpreter on `module` with an erased data image.
    void start(int module = PNL_G2)
    {
        prepare(module);
        begin();
    }

    static void prepare(int module)
    {
        HeadlessHost_Reset();
        CoreStart core;
        core.settings.module = module;
        core.erasedImage = true;
        StartCore(core);
    }

    // Starts the interpreter and hides the terminal cursor, so that only
    // what a test draws is lit.
    static void begin()
    {
        KitDriverStart();
        run("\x1bTC" + std::string(1, '\0'));
    }

    static void run(const std::string& bytes) { KitDriverInput(bytes); }

    static std::string esc(const std::string& s) { return "\x1b" + s; }
};

// Rows y1..y2 of columns x1..x2, '#' lit and '.' dark, one line per row.
inline std::string DisplayAscii(int x1, int y1, int x2, int y2)
{
    std::string s;
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++)
            s += getpixel(disp.mem, x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The opposite of DisplayAscii: rows of '#' (lit) and '.' (dark) drawn into
// display memory from the top-left corner.
inline void PaintAscii(const std::vector<std::string>& rows)
{
    for (size_t y = 0; y < rows.size(); y++)
        for (size_t x = 0; x < rows[y].size(); x++)
            setpixel(disp.mem, static_cast<int>(x), static_cast<int>(y), rows[y][x] == '#');
}

inline int LitPixels(int x1, int y1, int x2, int y2)
{
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            n += getpixel(disp.mem, x, y);
    return n;
}

inline int LitPixels()
{
    return LitPixels(0, 0, disp.lastCol, disp.lastRow);
}

inline std::string AreaText(const Area& a)
{
    return std::to_string(a.x1) + "," + std::to_string(a.y1) + ".." + std::to_string(a.x2) + "," + std::to_string(a.y2);
}

// The smallest rectangle around every lit pixel of the display; "none" when
// nothing is lit.
inline std::string LitBox()
{
    Area box{disp.width, disp.height, -1, -1};
    for (int y = 0; y <= disp.lastRow; y++)
        for (int x = 0; x <= disp.lastCol; x++)
            if (getpixel(disp.mem, x, y))
                box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
    return box.x2 < 0 ? "none" : AreaText(box);
}

// Glyph `code` of a character ROM, 6 x 8, as an ASCII picture.
inline std::string RomGlyphAscii(char rom, uint8_t code)
{
    const uint8_t* rows = RomFont(rom) + 784 + 8 * code;
    std::string s;
    for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 6; c++)
            s += rows[r] & (0x80 >> c) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Bytes as a string, for byte sequences with zeros in them.
template <typename... T>
std::string B(T... b)
{
    return std::string{static_cast<char>(b)...};
}
