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
