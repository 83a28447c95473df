// What the main window does with the user's input, apart from the window
// system: where a dropped file lands, what a typed key sends, where the
// window is remembered.
#pragma once
#include <cstdint>

// A point in logical pixels of the client area, made relative to the
// display's top-left corner.
void convert2touchXY(int* x, int* y, int lx, int ly);

// Where a file dropped at client pixel (cx, cy) is loaded: on the display an
// even column one right of the pixel and the row below it (where the
// firmware places a picture), anywhere else (0, 0). Logical pixels are
// whole: the division by the zoom truncates.
void DropPosition(int cx, int cy, int zoom, int* x, int* y);

// The position check: a window of w x h at (x, y) that would reach past the
// virtual screen (vx, vy, vw, vh: all monitors) is moved back onto it; one
// wider or taller than the screen ends 10 pixels from its left or top.
void CorrectPosition(int& x, int& y, int w, int h, int vx, int vy, int vw, int vh);

// The window's top-left corner after a move, kept for the next start; a
// window partly off the left or top of the screens comes back at (0, 0).
void StoreWindowPosition(int x, int y);

// The arrow keys: Up and Down (+1, -1) change the brightness within 0..63,
// Left and Right the supply-voltage percent within 0..100, the latter only
// while the voltage window is open. True when the value changed; then the
// interpreter is asked to send it. A key at the end of the range does
// nothing (a stored brightness of 64 only goes down).
bool BrightnessKey(int delta);
bool VoltageKey(int delta);

// A typed character of the keyboard's code page (Latin-1) as the module's
// character set holds it; -1 for what must not reach the interpreter (ESC,
// which would start a command, and anything beyond one byte).
int TypedCharacter(unsigned code);
