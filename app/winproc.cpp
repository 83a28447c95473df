/*
 * Maps window input to display coordinates, character codes and a stored window position without
 * calling the window system. displayPlacement copies the display rectangle while holding the
 * skin's lock, so each caller works on one consistent Rect.
 */
#include "app/winproc.h"

#include <mutex>

#include "records/rect.h"
#include "records/settings.h"
#include "render/skin.h"

namespace {

Rect displayPlacement()
{
    std::lock_guard<std::mutex> l(skin.lock);
    return skin.display.placement;
}

} // namespace

void convert2touchXY(int* x, int* y, int lx, int ly)
{
    Rect d = displayPlacement();
    *x = lx - d.left;
    *y = ly - d.top;
}

void DropPosition(int cx, int cy, int zoom, int* x, int* y)
{
    *x = *y = 0;
    if (cx < 0 || cy < 0 || zoom < 1)
        return;
    // Dividing by zoom gives logical pixels: with zoom 2, client pixel (101, 41) is logical (50,
    // 20).
    int lx = cx / zoom, ly = cy / zoom;
    Rect d = displayPlacement();
    if (!rect_inside(lx, ly, &d))
        return;
    // The column then moves one right and rounds down to even, and the row moves one down:
    // display-relative (4, 7) becomes (4, 8), and (5, 7) becomes (6, 8).
    convert2touchXY(x, y, lx, ly);
    *x = (*x + 1) & 0xFE;
    *y = *y + 1;
}

void StoreWindowPosition(int x, int y)
{
    // Either coordinate being negative resets both.
    if (x < 0 || y < 0)
        x = y = 0;
    settings.xpos = x;
    settings.ypos = y;
}

int TypedCharacter(unsigned code)
{
    switch (code) {
    case 0x1B: return -1;     // the keyboard cannot start a command
    case 0xC4: return 0x8E;   // Ä
    case 0xD6: return 0x99;   // Ö
    case 0xDC: return 0x9A;   // Ü
    case 0xE4: return 0x84;   // ä
    case 0xF6: return 0x94;   // ö
    case 0xFC: return 0x81;   // ü
    case 0xDF: return 0xE1;   // ß
    case 0xB0: return 0xF8;   // °
    // Other codes up to 0xFF pass unchanged; the cases above move Latin-1 letters to their places
    // in the module's set.
    default: return code <= 0xFF ? static_cast<int>(code) : -1;
    }
}
