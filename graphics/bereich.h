// Drawing on areas of display memory: the link modes, whole areas, area
// copies and packed rows of pixels.
#pragma once
#include <cstdint>

#include "records/display.h"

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

// Combines a packed row of pixels (its first bit is pixel x1) with pixels
// x1..x2 of display row y under a link mode, 6 and 7 included.
void PutBits(int y, int x1, int x2, const uint8_t* bits, int mode);
