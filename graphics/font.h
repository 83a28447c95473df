// Fonts in the FH7 format and the font records that text drawing uses.
//
// FH7: "FH7", version, first code, last code, cell width, height, glyph data
// offset (16 bit), 6 reserved bytes, then 3 bytes per code (advance width,
// 16-bit offset of the glyph bitmap in the glyph data). A glyph bitmap is a
// picture without header, advance width wide and height rows high.
#pragma once
#include <cstdint>

#include "records/display.h"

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

// The lines of one text command: per line a header (character count, 16-bit
// width in unzoomed pixels) and a pair (advance, code) per character.
struct LineTable {
    static constexpr int Size = 256;
    uint8_t buf[Size] = {};
    uint8_t count = 0;
    int32_t width = 0;    // of the text block, zoomed
    int32_t height = 0;
};

constexpr uint32_t RomFontSize = 2832;

struct Fonts {
    FontRec grafik;   // graphic text (ESC Z)
    FontRec term;     // the terminal
    const uint8_t* rom = nullptr;   // the built-in font that font 0 stands for
    LineTable lines;
    uint8_t roms[3][RomFontSize] = {};   // the character ROMs A, B and C
};

extern Fonts fonts;

// No font selected, and the character ROMs inflated from the program.
void InitFonts();

// Built-in font 'A' (European), 'B' (Cyrillic) or 'C' (Japanese).
const uint8_t* RomFont(char letter);

void SetFont(int n, FontRec* rec);
// Whether font n (0..15) can be selected: the built-in one, or an FH7 font
// in the data image.
bool FontExists(int n);
void SetGrafikFont(int n);
// Font 0 becomes the character ROM of the settings on the text module and
// ROM C on the graphic modules; the terminal font record takes it.
void SetTermFont();

// The advance width of `code`, 0 when the font has no glyph for it.
uint8_t GlyphAdvance(const FontRec& rec, uint8_t code);
// Where the bitmap of `code` starts, from the font's first byte; it may lie
// at or beyond the font's end, so readers check against `size`.
uint32_t GlyphOffset(const FontRec& rec, uint8_t code);
