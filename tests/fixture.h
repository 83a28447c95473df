// Shared test fixture: a fresh interpreter on a chosen module, driven
// synchronously, and the display as an ASCII picture.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/oled.h"
#include "app/settings.h"
#include "graphics/bereich.h"
#include "kit/extflash.h"
#include "kit/kitdriver.h"
#include "kit/kitmain.h"
#include "kit/kitsync.h"
#include "platform/host_headless.h"
#include "render/palette.h"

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
        settings = Settings{};
        settings.module = module;
        LoadDataImage(nullptr, 0, nullptr);
        InitPalette();
        NewOled(0);
        std::fill(std::begin(disp.mem), std::end(disp.mem), 0);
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

// Bytes as a string, for byte sequences with zeros in them.
template <typename... T>
std::string B(T... b)
{
    return std::string{static_cast<char>(b)...};
}
