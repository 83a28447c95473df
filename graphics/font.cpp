#include "graphics/font.h"

Fonts fonts;

void SetFont(int n, FontRec* rec)
{
    rec->number = static_cast<uint8_t>(n & 15);
}

void SetGrafikFont(int n)
{
    SetFont(n, &fonts.grafik);
}

void SetTermFont()
{
    SetFont(0, &fonts.term);
}
