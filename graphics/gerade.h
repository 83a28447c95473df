// Points, lines and rectangle outlines drawn with the pen.
#pragma once

void DrawPunkt(int x, int y);
// The line between the current area's corners (not ordered).
void DrawGerade();
// The outline of the (ordered) current area.
void DrawRechteck();
