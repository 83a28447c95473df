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

// The window's top-left corner after a move, kept for the next start; a
// window partly off the left or top of the screens comes back at (0, 0).
void StoreWindowPosition(int x, int y);

// A typed character of the keyboard's code page (Latin-1) as the module's
// character set holds it; -1 for what must not reach the interpreter (ESC,
// which would start a command, and anything beyond one byte).
int TypedCharacter(unsigned code);
