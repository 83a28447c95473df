/*
 * Tests the picture import. makeBmp builds BMP files byte by byte from a BmpShape, and ImportTest
 * hands each file, with a trailing zero, to loadbild. Each test then checks the picture command
 * written into cmdBuf, the return value, and the last error the headless host recorded. The cases
 * cover monochrome and grey conversion, placement, row order, refusals, non-pictures that return
 * -1, and blh and layered files. The last two tests drive a started kit instead: one streams a BMP
 * in ESC S B blocks, the other opens a picture file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "graphics/bitmap.h"
#include "tests/files.h"
#include "tests/fixture.h"

namespace {

// By default this is a 16 x 8, 1-bit picture with a black-then-white palette and every pixel at
// index 0. pixel returns a palette index for 1 to 8 bits and 0xRRGGBB for 24 and 32 bits.
// sizeFieldDelta is added to the stored file size so that it no longer matches.
struct BmpShape {
    int width = 16, height = 8, bits = 1;
    std::vector<uint32_t> palette = {0x000000, 0xFFFFFF};   // 0xRRGGBB
    std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };   // index or 0xRRGGBB
    bool topDown = false;
    uint32_t compression = 0;
    int sizeFieldDelta = 0;
};

// Writes the low n bytes of v little-endian from off. s must already be long enough, because only
// existing bytes are overwritten.
void put(std::string& s, size_t off, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        s[off + i] = static_cast<char>(v >> (8 * i));
}

// A BMP file built byte by byte; y counts from the top.
std::string makeBmp(const BmpShape& b)
{
    // Rows are padded to whole 32-bit words: 16 pixels at 1 bit give (16+31)/32*4 = 4 bytes, and 3
    // pixels at 24 bits give (72+31)/32*4 = 12.
    int stride = (b.width * b.bits + 31) / 32 * 4;
    int paletteBytes = static_cast<int>(b.palette.size()) * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill lets the 1- and
    // 4-bit cases OR their bits in.
    std::string f(54 + paletteBytes + stride * b.height, '\0');
    f[0] = 'B';
    f[1] = 'M';
    put(f, 2, static_cast<uint32_t>(f.size() + b.sizeFieldDelta), 4);
    put(f, 10, 54 + paletteBytes, 4);
    put(f, 14, 40, 4);
    put(f, 18, b.width, 4);
    // A negative height marks top-down rows; put stores its two's-complement low four bytes.
    put(f, 22, b.topDown ? -b.height : b.height, 4);
    put(f, 26, 1, 2);
    put(f, 28, b.bits, 2);
    put(f, 30, b.compression, 4);
    put(f, 46, static_cast<uint32_t>(b.palette.size()), 4);
    for (size_t i = 0; i < b.palette.size(); i++)
        put(f, 54 + 4 * i, b.palette[i], 3);   // blue, green, red as little-endian 0xRRGGBB
    for (int y = 0; y < b.height; y++) {
        // Bottom-up files store the last row first, so y = 0 lands at row height-1.
        size_t rowOff = 54 + paletteBytes + static_cast<size_t>(b.topDown ? y : b.height - 1 - y) * stride;
        for (int x = 0; x < b.width; x++) {
            uint32_t v = b.pixel(x, y);
            switch (b.bits) {
            // The high bit is the leftmost pixel of each byte.
            case 1: f[rowOff + x / 8] |= static_cast<char>((v & 1) << (7 - x % 8)); break;
            // Even x takes the high nibble and odd x the low one.
            case 4: f[rowOff + x / 2] |= static_cast<char>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: f[rowOff + x] = static_cast<char>(v); break;
            case 24: put(f, rowOff + 3 * x, v, 3); break;
            case 32: put(f, rowOff + 4 * x, v, 4); break;
            }
        }
    }
    return f;
}

// The import is a function of its buffers: a file (with the zero the loader
// puts after it) in, a picture command out.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessHost_Reset();
        SetDisplaySize(128, 64);
    }

    int greymode = 0;
    uint8_t cmdBuf[PictureCmdSize];

    int import(const std::string& file, int x = 0, int y = 0)
    {
        // The copy gets the trailing zero, but the length passed excludes it.
        std::vector<uint8_t> f(file.begin(), file.end());
        f.push_back(0);
        return loadbild(f.data(), static_cast<int>(file.size()), x, y, cmdBuf, greymode);
    }

    std::string command(int n) const { return std::string(reinterpret_cast<const char*>(cmdBuf), n); }

    static std::string lastError() { return headlessHost.errors.empty() ? "" : headlessHost.errors.back(); }
};

TEST_F(ImportTest, MonochromeBmpBecomesPictureCommandEitherPaletteOrder)
{
    auto checker = [](int x, int y) { return static_cast<uint32_t>((x / 8 + y) % 2); };
    BmpShape blackFirst{128, 64, 1, {0x000000, 0xFFFFFF}, checker};
    BmpShape whiteFirst{128, 64, 1, {0xFFFFFF, 0x000000}, [&](int x, int y) { return 1 - checker(x, y); }};
    for (const BmpShape& shape : {blackFirst, whiteFirst}) {
        // 1031 = 5 header bytes + 2 size bytes + 128/8 * 64 = 1024 bitmap bytes.
        ASSERT_EQ(import(makeBmp(shape)), 1031);
        std::string cmd = command(1031);
        EXPECT_EQ(cmd.substr(0, 7), std::string("\x1bUL\0\0\x80\x40", 7));
        // Black pixels (index 0 in the first file) are lit: row 0 starts dark
        // (index 0 means black, (0/8+0)%2 = 0 -> black -> lit).
        EXPECT_EQ(static_cast<uint8_t>(cmd[7]), 0xFF);
        // At y = 0, x from 8 to 15 gives (1+0)%2 = 1, which is white, so no bit is lit.
        EXPECT_EQ(static_cast<uint8_t>(cmd[8]), 0x00);
        // Each row takes 16 bytes, so offset 7+16 is the start of row 1.
        EXPECT_EQ(static_cast<uint8_t>(cmd[7 + 16]), 0x00);   // row 1 starts white
    }
    EXPECT_TRUE(headlessHost.errors.empty());
}

TEST_F(ImportTest, PlacementIsMovedToFit)
{
    BmpShape small{16, 8};
    // A 16 x 8 picture at (120, 60) is moved to 128-16 = 112 and 64-8 = 56.
    ASSERT_GT(import(makeBmp(small), 120, 60), 0);
    EXPECT_EQ(cmdBuf[3], 112);
    EXPECT_EQ(cmdBuf[4], 56);
    ASSERT_GT(import(makeBmp(small), 3, 4), 0);
    EXPECT_EQ(cmdBuf[3], 3);
    EXPECT_EQ(cmdBuf[4], 4);
}

TEST_F(ImportTest, FullWidthPictureHasWidthByteZero)
{
    SetDisplaySize(256, 64);
    // A width of 256 does not fit the width byte, so the byte holds 0; each row takes 32 bytes.
    ASSERT_EQ(import(makeBmp({256, 64})), 5 + 2 + 32 * 64);
    EXPECT_EQ(cmdBuf[5], 0);
    EXPECT_EQ(cmdBuf[6], 64);
}

TEST_F(ImportTest, GreyPicturesNeedGreyMode)
{
    // Pixel 0 is red 200, green 100, blue 50; pixel 1 is white and pixel 2 black.
    BmpShape rgb{3, 2, 24, {}, [](int x, int) { return x == 0 ? 0xC86432u : x == 1 ? 0xFFFFFFu : 0u; }};
    EXPECT_EQ(import(makeBmp(rgb)), 0);
    EXPECT_EQ(lastError(), "This is not a monochrome Picture !");

    greymode = 1;
    // Grey pictures pack two pixels per byte, so 3 pixels give 2 bytes per row, times 2 rows.
    ASSERT_EQ(import(makeBmp(rgb)), 5 + 2 + 2 * 2);
    EXPECT_EQ(cmdBuf[2], 'G');
    // (200 + 100 + 50) / 3 / 16 = 7; white 15; black 0.
    EXPECT_EQ(cmdBuf[7], 0x7F);
    EXPECT_EQ(cmdBuf[8], 0x00);

    struct Case {
        int bits;
        std::vector<uint32_t> palette;
        uint32_t value;
        uint8_t level;
    };
    // Grey levels are the channel value divided by 16 in the high nibble: 0x80 gives 8 (0x80),
    // 0x30 gives 3, and 0xF0 gives 15 (0xF0).
    const Case cases[] = {
        {4, std::vector<uint32_t>(16, 0x808080), 3, 0x80},
        {8, std::vector<uint32_t>(256, 0x303030), 200, 0x30},
        {32, {}, 0xF0F0F0, 0xF0},
    };
    for (const Case& c : cases) {
        BmpShape s{2, 1, c.bits, c.palette, [&](int x, int) { return x == 0 ? c.value : 0u; }};
        if (c.bits <= 8)
            s.pixel = [&](int x, int) { return x == 0 ? c.value : 0u; };
        // Two pixels fit one grey byte, so the command is 5 + 2 + 1 bytes.
        ASSERT_EQ(import(makeBmp(s)), 5 + 2 + 1) << c.bits;
        EXPECT_EQ(cmdBuf[7] & 0xF0, c.level) << c.bits;
    }
}

TEST_F(ImportTest, TopDownRowsComeOutTheSame)
{
    // Only the diagonal is index 0, which is black and therefore lit.
    auto diagonal = [](int x, int y) { return static_cast<uint32_t>(x != y); };
    BmpShape up{8, 8, 1, {0x000000, 0xFFFFFF}, diagonal};
    BmpShape down = up;
    down.topDown = true;
    ASSERT_GT(import(makeBmp(up)), 0);
    std::string a = command(15);
    ASSERT_GT(import(makeBmp(down)), 0);
    EXPECT_EQ(command(15), a);
    // One byte per row: row 0 lights only x = 0 (0x80), and row 7 at offset 7+7 lights only x = 7
    // (0x01).
    EXPECT_EQ(static_cast<uint8_t>(a[7]), 0x80);
    EXPECT_EQ(static_cast<uint8_t>(a[14]), 0x01);
}

TEST_F(ImportTest, RefusalsShowTheirMessage)
{
    struct Case {
        std::string file;
        const char* message;
    };
    BmpShape wrongSize{16, 8};
    // The size field is one byte short of the real length.
    wrongSize.sizeFieldDelta = -1;
    BmpShape rle{16, 8, 8, std::vector<uint32_t>(256)};
    rle.compression = 1;
    std::string truncated = makeBmp({16, 8});
    // Four pixel bytes are cut while the size field is kept matching, so only the pixel data is
    // short.
    truncated.resize(truncated.size() - 4);
    put(truncated, 2, static_cast<uint32_t>(truncated.size()), 4);
    std::string zeroWidth = makeBmp({16, 8});
    put(zeroWidth, 18, 0, 4);
    // The fifth file is a blh header announcing width 129 and height 8.
    const Case cases[] = {
        {makeBmp(wrongSize), "Picturefilelength is false!"},
        {makeBmp(rle), "Only uncompressed Pictures are allowed !"},
        {makeBmp({129, 8}), "The Picture is to big (max. 128x64 dots) !"},
        {makeBmp({16, 65}), "The Picture is to big (max. 128x64 dots) !"},
        {std::string("\x81\x08") + std::string(17 * 8, 'x'), "The Picture is to big (max. 128x64 dots) !"},
        {truncated, "Picturefilelength is false!"},
        {zeroWidth, "This is not a valid BMP Picture !"},
    };
    for (const Case& c : cases) {
        // Clearing the host's errors per case makes lastError report only this case.
        HeadlessHost_Reset();
        EXPECT_EQ(import(c.file), 0) << c.message;
        EXPECT_EQ(lastError(), c.message);
    }
}

TEST_F(ImportTest, WhatIsNoPicture)
{
    // A file starting with ESC returns 0 without an error, unlike the -1 of a non-picture.
    EXPECT_EQ(import("\x1b" "DS"), 0);
    EXPECT_TRUE(headlessHost.errors.empty());
    EXPECT_EQ(import("hello world"), -1);
    EXPECT_EQ(import(std::string("\0\0\1\0\x08\0\x02\0\xff", 9)), -1);   // two zeros, wrong length
    EXPECT_EQ(import(std::string("\0\x05", 2)), -1);                    // width byte 0 is no blh file
    // A lone B is too short to be a BMP.
    EXPECT_EQ(import("B"), -1);
    EXPECT_TRUE(headlessHost.errors.empty());
}

TEST_F(ImportTest, BlhAndLayeredFiles)
{
    // A blh file is a width byte, a height byte, then 16/8 * 4 = 8 data bytes; the command is the
    // 5 header bytes followed by the whole file.
    std::string blh = std::string("\x10\x04", 2) + std::string(8, '\x5a');   // 10 bytes, 16 x 4
    ASSERT_EQ(import(blh), 15);
    EXPECT_EQ(command(15), std::string("\x1bUL\0\0", 5) + blh);

    // Mask + two layers of 8 x 2.
    std::string layered = std::string("\0\0\3\1\x08\0\x02\0", 8) + "\xff\xff\x0f\x0f\xf0\xf0";
    // 19 = 5 header bytes + the 14-byte file. Width 8 placed at x = 125 is moved to 120 (0x78).
    ASSERT_EQ(import(layered, 125, 0), 19);
    EXPECT_EQ(command(5), std::string("\x1bUT\x78\0", 5));
    // Plane counts the command would not read in full are no picture.
    std::string extraPlane = std::string("\0\0\3\0\x08\0\x02\0", 8) + std::string(6, '\xff');
    EXPECT_EQ(import(extraPlane), -1);
    // Width 0x88 = 136 is over 128, so the file is refused with a message instead of returning -1.
    std::string wide = std::string("\0\0\2\0\x88\0\x01\0", 8) + std::string(2 * 17, '\x11');
    EXPECT_EQ(import(wide), 0);
    EXPECT_EQ(lastError(), "The Picture is to big (max. 128x64 dots) !");
}

// Each block is ESC S B, a length byte, then that many file bytes. The block sizes must add up to
// the file size and stay at or below 255.
std::string bmpStreamCommands(const std::string& bmp, std::vector<int> blocks)
{
    std::string s;
    size_t off = 0;
    for (int n : blocks) {
        s += "\x1bSB" + std::string(1, static_cast<char>(n)) + bmp.substr(off, n);
        off += n;
    }
    return s;
}

TEST_F(KitTest, BmpSentInBlocksIsDrawnAfterTheLastOne)
{
    start();
    std::string bmp = makeBmp({128, 64, 1, {0x000000, 0xFFFFFF}, [](int x, int y) { return (x + y) % 2 ? 1u : 0u; }});
    // 54 header bytes + 8 palette bytes + 16 * 64 = 1024 pixel bytes.
    ASSERT_EQ(bmp.size(), 1086u);
    // 4 * 255 + 66 = 1086.
    std::string cmds = bmpStreamCommands(bmp, {255, 255, 255, 255, 66});
    // The last block is 4 command bytes plus 66 file bytes, so nothing may be drawn before it
    // arrives.
    run(cmds.substr(0, cmds.size() - 70));
    EXPECT_EQ(LitPixels(), 0);
    run(cmds.substr(cmds.size() - 70));
    EXPECT_EQ(LitPixels(), 128 * 64 / 2);
    // (0+0)%2 = 0 is black, so the top-left pixel is lit.
    EXPECT_EQ(DisplayAscii(0, 0, 3, 1), "#.#.\n.#.#\n");
}

TEST_F(KitTest, OpenedPicturesDrawOnlyOnGraphicModules)
{
    std::string path = TestTempPath("picture.bmp");
    // A 16 x 8 picture has 128 pixels.
    WriteFile(path, makeBmp({16, 8}));   // all black: all lit
    for (int module : {PNL_G2, PNL_T1_4x20}) {
        start(module);
        KitDriverFile(path);
        EXPECT_EQ(LitPixels(), module == PNL_G2 ? 128 : 0) << module;
        KitDriverStop();
    }
    std::filesystem::remove(path);
}

} // namespace
