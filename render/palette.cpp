/*
 * Turns the five module colours into colour-table entries. InitPalette converts every colour's
 * dark, lit and glass triples once. SetPalette picks the row of settings.color, and
 * SetBacklightPalette writes that row into the display bitmap's table and the photograph's glass
 * entry under skin.lock. Since pixels hold indices, DrawNewPalette's repaint is all a colour
 * change needs afterwards.
 */
#include "render/palette.h"

#include <mutex>

#include "records/catalogue.h"
#include "records/settings.h"
#include "platform/host.h"
#include "render/skin.h"

// clang-format off
const ModuleColour moduleColours[ModuleColourCount] = {
    {"LG yellow", 'G', 'G', {0, 0, 0}, {240, 240, 0},   {0, 0, 0}},
    {"LW white",  'W', 'W', {0, 0, 0}, {209, 209, 212}, {0, 0, 0}},
    {"LB blue",   'B', 'B', {0, 0, 0}, {0, 100, 230},   {0, 0, 0}},
    {"LR red",    'R', 'R', {0, 0, 0}, {240, 25, 40},   {0, 0, 0}},
    {"LE green",  'E', 'E', {0, 0, 0}, {0, 240, 0},     {0, 0, 0}},
};
// clang-format on

Palette palette;

int ModuleColourIndex()
{
    int c = settings.color;
    return c >= 0 && c < ModuleColourCount ? c : 0;
}

void InitPalette()
{
    palette.builds = 0;
    for (int c = 0; c < ModuleColourCount; c++) {
        const ModuleColour& m = moduleColours[c];
        const uint8_t* rgb[3] = {m.dark, m.lit, m.glass};
        for (int k = 0; k < 3; k++)
            setRGB(&palette.table[c][k], rgb[k][0], rgb[k][1], rgb[k][2]);
    }
}

void SetPalette()
{
    palette.builds++;
    {
        std::lock_guard<std::mutex> l(skin.lock);
        for (int k = 0; k < 3; k++)
            copyRGB(&palette.row[k], &palette.table[ModuleColourIndex()][k]);
    }
    SetBacklightPalette();
}

void SetBacklightPalette()
{
    std::lock_guard<std::mutex> l(skin.lock);
    Dib& d = skin.display;
    if (d.colourCount > 16) {
        RGBQuad* e = d.colours;
        copyRGB(&e[0], &palette.row[ColourDark]);
        copyRGB(&e[15], &palette.row[ColourLit]);
        // A ramp linear in the percentage, blended from the two entries just
        // written, so a dark colour other than black would show through.
        for (int i = 1; i <= 14; i++)
            calcRGB(&e[i], &e[0], &e[15], i * 100 / 15);
        setRGB(&e[16], 0, 0, 0);
    }
    Dib& p = skin.photo;
    if (skin.glass < p.colourCount)
        copyRGB(&p.colours[skin.glass], &palette.row[ColourGlass]);
}

void calcRGB(RGBQuad* dst, const RGBQuad* a, const RGBQuad* b, int percent)
{
    // Percent 0 yields a and 100 yields b; the reserved byte of dst is left as it was.
    auto mix = [percent](int x, int y) { return static_cast<uint8_t>((y * percent + x * (100 - percent)) / 100); };
    dst->blue = mix(a->blue, b->blue);
    dst->green = mix(a->green, b->green);
    dst->red = mix(a->red, b->red);
}

void setRGB(RGBQuad* entry, int red, int green, int blue)
{
    entry->blue = static_cast<uint8_t>(blue);
    entry->green = static_cast<uint8_t>(green);
    entry->red = static_cast<uint8_t>(red);
}

void copyRGB(RGBQuad* dst, const RGBQuad* src)
{
    dst->blue = src->blue;
    dst->green = src->green;
    dst->red = src->red;
}

void DrawNewPalette()
{
    ClientSize c = SkinClientSize(oled.zoom);
    Host_Repaint(0, 0, c.width, c.height);
}
