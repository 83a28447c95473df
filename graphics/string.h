// Graphic text: a text command's string is collected into the line table,
// then each line is aligned on its own and drawn glyph by glyph through the
// picture routines.
#pragma once
#include <cstdint>

#include "graphics/bild.h"
#include "graphics/font.h"

// Reads the text of ESC Z L/C/R from `next` into fonts.lines, with the
// graphic font. Reading stops at the text's end or when the table is full.
void String2Ram(ByteReader next);
// Draws the collected lines from the current area's (x1, y1); alignment is
// 'L', 'C' or 'R'. Redraws the text block.
void StringOut(char alignment);
// Draws one line of the line table, aligned at (x, y).
void ZeileOut(int x, int y, char alignment, const uint8_t* line);
// Draws one glyph with its top-left corner at the current area's (x1, y1);
// the current area becomes the drawn rectangle. No redraw.
void SetAscii(uint8_t code, const FontRec& rec, const OutAttr& attr);
