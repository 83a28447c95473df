// Display memory: one bit per pixel, rows top to bottom, the most significant
// bit of a byte is the leftmost pixel, 1 = lit. Plus the registers every
// drawing operation works through: the current area, the target point of an
// area copy, the update area that the window redraws next, the pen and the
// output attributes. The interpreter sets the registers; drawing reads them.
#pragma once
#include <cstdint>

// Inclusive rectangle in display pixels. y is kept in an int although the
// firmware stores it in a byte: it keeps "one less than row 0" negative
// instead of wrapping to 255.
struct Area {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Area&) const = default;
};

// How text, the terminal and pictures are put down: zoom along and across
// the writing direction, link mode, rotation (1 = turned 90 degrees
// counter-clockwise).
struct OutAttr {
    uint8_t zoomX = 1, zoomY = 1, mode = 4, rot = 0;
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
    uint8_t bereichBuf[MemSize] = {};   // CopyBereich's copy of its source
    uint8_t displayOn = 1;   // ESC D A turns the panel off, ESC D E on again
    uint8_t penMode = 1, penWidth = 1, penHeight = 1;   // points, lines, outlines
    OutAttr textAttr;   // graphic text
    OutAttr picAttr;    // pictures
};

extern Display disp;

// The registers as at power-on: display on, a one-pixel pen that sets, and
// unzoomed, unturned text and pictures that replace. Memory and size stay.
void ResetDrawRegisters();
// Sets the size and the derived geometry; display memory is left as it is.
void SetDisplaySize(int width, int height);

void setpixel(uint8_t* mem, int x, int y, int value);
int getpixel(const uint8_t* mem, int x, int y);
