// Fonts in the FH7 format and the font records that text drawing uses.
#pragma once
#include <cstdint>

// How text, the terminal and pictures are put down: zoom along and across
// the writing direction, link mode, rotation (1 = turned 90 degrees
// counter-clockwise).
struct OutAttr {
    uint8_t zoomX = 1, zoomY = 1, mode = 4, rot = 0;
};

struct FontRec {
    uint8_t number = 0;
    uint8_t first = 0, last = 0;
    uint8_t width = 0, height = 0;
    uint8_t lineSpacing = 0;
    // The font's bytes: a built-in font or a slice of the data image. Glyph
    // table and glyph data are offsets into it, so every read can be checked
    // against `size`.
    const uint8_t* base = nullptr;
    uint32_t size = 0;
    uint32_t glyphTable = 0;
    uint32_t glyphData = 0;
};

struct Fonts {
    FontRec grafik;   // graphic text (ESC Z)
    FontRec term;     // the terminal
};

extern Fonts fonts;

void SetFont(int n, FontRec* rec);
void SetGrafikFont(int n);
void SetTermFont();
