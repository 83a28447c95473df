// The window image of the display area and the services through which every
// drawing operation shows its change.
#pragma once

void ber2dib(int x1, int y1, int x2, int y2);
void WindowDraw(int x1, int y1, int x2, int y2);
void UpdateBereich();
void UpdateAktBer();
void UpdateDisplay();

// Grey pictures (ESC U G, ESC U T); they read their bytes from the input.
void WinBildGrey();
void BLGbildGrey();
