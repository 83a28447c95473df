#include "graphics/gerade.h"

#include "graphics/bereich.h"

void DrawPunkt(int x, int y)
{
    disp.akt = {x, y, x, y};
}

void DrawGerade()
{
    disp.upd = disp.akt;
}

void DrawRechteck()
{
}
