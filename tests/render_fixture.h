// Helpers for the window-image tests: the display bitmap as ASCII, and the
// window image composed the way the window paints it.
#pragma once
#include <mutex>
#include <string>

#include "render/skin.h"
#include "tests/fixture.h"

// Rows y1..y2 of columns x1..x2 of the display bitmap: '.' dark, '#' lit,
// '1'..'e' grey levels, 'o' outside the round mask.
inline std::string BitmapAscii(int x1, int y1, int x2, int y2)
{
    std::lock_guard<std::mutex> l(skin.lock);
    std::string s;
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) {
            int v = GetDIB256pix(x, y, skin.display);
            s += v == 0 ? '.' : v == 15 ? '#' : v == 16 ? 'o' : "0123456789abcdef"[v];
        }
        s += '\n';
    }
    return s;
}

// The whole client area at the module's zoom.
inline RgbImage WindowImage()
{
    ClientSize c = SkinClientSize(oled.zoom);
    RgbImage img(c.width, c.height);
    DrawBitmaps(img, 0, 0, c.width, c.height, oled.zoom);
    return img;
}

// The window pixel at the top left of display pixel (x, y).
inline uint32_t WindowPixelOfDisplay(RgbImage& img, int x, int y)
{
    const Rect& o = skin.display.placement;
    return img.at((o.left + x) * oled.zoom, (o.top + y) * oled.zoom);
}

inline uint32_t Rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) << 16 | g << 8 | b;
}

inline uint32_t Rgb(const RGBQuad& q)
{
    return Rgb(q.red, q.green, q.blue);
}
