// Points, lines and rectangle outlines, drawn with the pen (disp.penWidth,
// disp.penHeight) in the pen mode. Every shape ends in Bereich on small
// rectangles cut at the display's edges, so pens, clipping and link modes
// behave alike for all of them.
#pragma once

// The pen's footprint around (x, y); the current area becomes it. No redraw.
void DrawPunkt(int x, int y);

// The line between the current area's corners, start (x1, y1), end (x2, y2),
// both drawn. The update area becomes the rectangle the line touched. No
// redraw.
void DrawGerade();
// Its four cases, each on the current area as DrawGerade leaves it:
void DrawGerade15();       // horizontal (y1 = y2)
void DrawGerade37();       // vertical (x1 = x2)
void DrawGerade28flach();  // x1 < x2, fewer rows than columns
void DrawGerade28steil();  // x1 < x2, at least as many rows as columns

// The outline of the ordered current area, band by band, each band redrawn
// as soon as it is drawn.
void DrawRechteck();
