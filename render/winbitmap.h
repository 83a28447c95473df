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

// Grey pictures (ESC U G, ESC U T). Their bytes are always read; only with
// grey mode on are they drawn, straight into the display bitmap. Whatever
// lies outside the display is clipped; a layered picture whose planes do not
// fit the layer buffers is read and not drawn.
void WinBildGrey();
void BLGbildGrey();
// Reads count bytes of the input into buffer, or past them when it is null.
void readlayer(uint8_t* buffer, long count);
