#include "app/winproc.h"

#include <mutex>

#include "kit/kitmain.h"
#include "module/stromdlg.h"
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
    int lx = cx / zoom, ly = cy / zoom;
    Rect d = displayPlacement();
    if (!rect_inside(lx, ly, &d))
        return;
    convert2touchXY(x, y, lx, ly);
    *x = (*x + 1) & 0xFE;
    *y = *y + 1;
}

void CorrectPosition(int& x, int& y, int w, int h, int vx, int vy, int vw, int vh)
{
    if (x + w > vx + vw)
        x = vx + vw - w;
    if (x < vx)
        x = vx + 10;
    if (y + h > vy + vh)
        y = vy + vh - h;
    if (y < vy)
        y = vy + 10;
}

void StoreWindowPosition(int x, int y)
{
    if (x < 0 || y < 0)
        x = y = 0;
    settings.xpos = x;
    settings.ypos = y;
}

bool BrightnessKey(int delta)
{
    int b = settings.brightness;
    int to = b + delta;
    if (to < 0 || to > 63)
        return false;
    settings.brightness = to;
    kit.brightnessRequest = 1;
    KitWake();
    return true;
}

bool VoltageKey(int delta)
{
    int to = stromdlg.percent + delta;
    if (!stromdlg.open || to < 0 || to > 100)
        return false;
    stromdlg.percent = to;
    kit.voltageRequest = 1;
    KitWake();
    return true;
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
    default: return code <= 0xFF ? static_cast<int>(code) : -1;
    }
}
