// The window image of the display area: display memory converted into the
// display bitmap (render/skin.h), and the services through which every
// drawing operation shows its change. The display bitmap holds a palette
// index per pixel: 0 dark, 1..14 grey, 15 lit, 16 outside the round
// module's circle.
#pragma once
#include <cstdint>

// Converts a rectangle of display memory (whole bytes of 8 pixels around it)
// into the display bitmap and redraws it.
void ber2dib(int x1, int y1, int x2, int y2);
// Repaints the window rectangle of a display rectangle and hands the
// rectangle to the module output.
void WindowDraw(int x1, int y1, int x2, int y2);
void UpdateBereich();
void UpdateAktBer();
void UpdateDisplay();

// Redraws a display rectangle that may reach past the display; nothing when
// no part of it lies on the display.
void WindowDrawClipped(int x1, int y1, int x2, int y2);

// Grey pictures go straight into the display bitmap, clipped to the display;
// outside the round module's circle a pixel stays outside. Neither redraws.
// DibGreyRow: count pixels of 4-bit levels, two a byte, high nibble first.
void DibGreyRow(int x, int y, const uint8_t* levels, int count);
// DibGreyLayers: planes of rows of (w + 7) / 8 bytes; where the mask is set a
// pixel gets 5 for layer 1 plus 10 for layer 2.
void DibGreyLayers(int x, int y, int w, int h, const uint8_t* mask, const uint8_t* layer1, const uint8_t* layer2);
