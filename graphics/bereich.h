// Display memory: one bit per pixel, rows top to bottom, the most significant
// bit of a byte is the leftmost pixel, 1 = lit. Plus the registers every
// drawing operation works through: the current area, the target point of an
// area copy and the update area that the window redraws next.
#pragma once
#include <cstdint>

// Inclusive rectangle in display pixels. y is kept in an int although the
// firmware stores it in a byte: it keeps "one less than row 0" negative
// instead of wrapping to 255.
struct Area {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Area&) const = default;
};

struct Display {
    static constexpr int MemSize = 9600;   // 320 x 240 pixels at one bit
    int32_t width = 0, height = 0;
    int32_t lastCol = -1, lastRow = -1;
    int32_t bytesPerRow = 0;
    uint8_t mem[MemSize] = {};
    Area akt;           // current area
    int32_t xt = 0, yt = 0;   // target point of CopyBereich
    Area upd;           // update area
};

extern Display disp;

// Sets the size and the derived geometry; display memory is left as it is.
void SetDisplaySize(int width, int height);

void setpixel(uint8_t* mem, int x, int y, int value);
int getpixel(const uint8_t* mem, int x, int y);

// Combines the bit (value != 0) with every pixel of the current area under a
// link mode: 1 set, 2 clear, 3 invert, 4 replace, 5 replace inverted; any
// other mode leaves the pixels as they are.
void Bereich(int mode, int value);

void DisplayClear();
void DisplaySet();
void DisplayInvers();
void BereichClear();
void BereichSet();
void BereichInvers();
void BereichBox(int pattern);
void CopyBereich();

// Reads the pixels of the current area into rows of ((x2 - x1) / 8) + 1
// bytes, pixel x1 in the most significant bit of each row's first byte.
void GetBereichDat(uint8_t* buffer);

// Eight pixels of a packed row starting at pixel x (pixels past the row's
// bytes read as 0).
inline uint8_t BitsAt(const uint8_t* row, int rowBytes, int x)
{
    int b = x >> 3, s = x & 7;
    unsigned hi = b < rowBytes ? row[b] : 0;
    unsigned lo = b + 1 < rowBytes ? row[b + 1] : 0;
    return static_cast<uint8_t>(((hi << 8 | lo) << s) >> 8);
}

// Combines a packed row of pixels (its first bit is pixel x1) with pixels
// x1..x2 of display row y under a link mode, 6 and 7 included.
void PutBits(int y, int x1, int x2, const uint8_t* bits, int mode);
