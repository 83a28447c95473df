/*
 * Holds the global display record and the helpers that reset its drawing registers, set its size,
 * and read or write one bit of a packed pixel buffer.
 */
#include "records/display.h"

#include <algorithm>

Display disp;

void ResetDrawRegisters()
{
    disp.displayOn = 1;
    disp.penMode = 1;
    disp.penWidth = disp.penHeight = 1;
    disp.textAttr = OutAttr{};
    disp.picAttr = OutAttr{};
}

void SetDisplaySize(int width, int height)
{
    width = std::clamp(width, 1, 256);
    height = std::clamp(height, 1, 256);
    // Rows round up to whole bytes: width 100 needs (100 + 7) / 8 = 13 bytes a row.
    if ((width + 7) / 8 * height > Display::MemSize)
        height = Display::MemSize / ((width + 7) / 8);
    disp.width = width;
    disp.height = height;
    disp.lastCol = width - 1;
    disp.lastRow = height - 1;
    disp.bytesPerRow = (width + 7) / 8;
}

void setpixel(uint8_t* mem, int x, int y, int value)
{
    // For example, x = 10 lands in byte 1 of its row with the mask 0x80 >> 2 = 0x20; x and y must
    // lie within the current size.
    uint8_t* p = mem + y * disp.bytesPerRow + (x >> 3);
    uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    if (value)
        *p |= m;
    else
        *p &= static_cast<uint8_t>(~m);
}

int getpixel(const uint8_t* mem, int x, int y)
{
    return (mem[y * disp.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}
