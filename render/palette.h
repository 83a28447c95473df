// The five module colours and what they become: entries 0..16 of the display
// bitmap's colour table and the glass entry of the photograph's. The display
// bitmap holds palette indices, so a colour change never touches a pixel.
#pragma once
#include <atomic>
#include <cstdint>

// One colour-table entry, in the bitmaps' own order.
struct RGBQuad {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct ModuleColour {
    const char* menuText;   // "LG yellow", ...
    char titleLetter;       // the last letter of the window title
    char ctrlKey;           // the colour item's accelerator, with Ctrl
    uint8_t dark[3], lit[3], glass[3];   // red, green, blue
};

constexpr int ModuleColourCount = 5;
extern const ModuleColour moduleColours[ModuleColourCount];

// Columns of a colour row.
enum { ColourDark, ColourLit, ColourGlass };

struct Palette {
    RGBQuad table[ModuleColourCount][3];   // every row in entry order, from InitPalette
    RGBQuad row[3];                        // the current colour's row
    std::atomic<int> builds{0};            // SetPalette calls since InitPalette
};

extern Palette palette;

// settings.color, or yellow when it holds no module colour.
int ModuleColourIndex();

// Fills the colour table from the stored colours.
void InitPalette();
// Takes the current colour's row and rebuilds the entries from it.
void SetPalette();
// Display entries 0 dark, 1..14 the grey ramp, 15 lit, 16 black; the
// photograph's glass entry.
void SetBacklightPalette();
// Per colour byte: dst = (b * percent + a * (100 - percent)) / 100.
void calcRGB(RGBQuad* dst, const RGBQuad* a, const RGBQuad* b, int percent);
void setRGB(RGBQuad* entry, int red, int green, int blue);
void copyRGB(RGBQuad* dst, const RGBQuad* src);
// Repaints the whole client area so that it shows the new colours.
void DrawNewPalette();
