#include "graphics/gerade.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "graphics/bereich.h"
#include "render/winbitmap.h"

namespace {

struct Span {
    int a, b;
};

// The pixels a pen of `size` covers around c along one axis: (size - 1) / 2
// before c, the rest after it, cut at 0 and `last` rather than shifted
// inwards, so that a pen at the edge loses pixels instead of moving.
Span penSpan(int c, int size, int last)
{
    int a = c - (size - 1) / 2;
    return {std::max(a, 0), std::min(a + size - 1, last)};
}

void fill(int x1, int y1, int x2, int y2)
{
    disp.akt = {x1, y1, x2, y2};
    Bereich(disp.penMode, 1);
}

// The counting stepper of a sloped line, taken a run at a time: the line
// makes `len` steps along its long axis and moves `rise` (<= len) places
// along the short one. The error starts at len and loses rise per step; once
// it is 0 or below, the short axis advances and len is added back. Step k so
// lands at offset floor(k * rise / len), and a run that starts with error e
// lasts ceil(e / rise) steps, which lets each run become one area instead of
// a point per pixel. Calls run(first step, last step, short-axis offset).
template <typename Run>
void forRuns(int len, int rise, Run run)
{
    int e = len;
    for (int k = 0, j = 0; k < len; j++) {
        int n = std::min((e + rise - 1) / rise, len - k);
        run(k, k + n - 1, j);
        k += n;
        e += len - n * rise;
    }
}

// A horizontal or vertical line: ordered along its length (a1..a2), the pen
// applied only across it (c1..c2, both at the line's coordinate).
void straight(int32_t& a1, int32_t& a2, int32_t& c1, int32_t& c2, int size, int last)
{
    if (a2 < a1)
        std::swap(a1, a2);
    Span s = penSpan(c1, size, last);
    c1 = s.a;
    c2 = s.b;
    disp.upd = disp.akt;
    Bereich(disp.penMode, 1);
}

} // namespace

void DrawPunkt(int x, int y)
{
    Span c = penSpan(x, disp.penWidth, disp.lastCol);
    Span r = penSpan(y, disp.penHeight, disp.lastRow);
    fill(c.a, r.a, c.b, r.b);
}

void DrawGerade15()
{
    Area& a = disp.akt;
    straight(a.x1, a.x2, a.y1, a.y2, disp.penHeight, disp.lastRow);
}

void DrawGerade37()
{
    Area& a = disp.akt;
    straight(a.y1, a.y2, a.x1, a.x2, disp.penWidth, disp.lastCol);
}

// Every column is visited once, with the pen's height but one pixel wide.
void DrawGerade28flach()
{
    const Area a = disp.akt;
    int s = a.y1 < a.y2 ? 1 : -1;
    Span top = penSpan(std::min(a.y1, a.y2), disp.penHeight, disp.lastRow);
    Span bottom = penSpan(std::max(a.y1, a.y2), disp.penHeight, disp.lastRow);
    forRuns(a.x2 - a.x1 + 1, std::abs(a.y2 - a.y1) + 1, [&](int k1, int k2, int j) {
        Span r = penSpan(a.y1 + s * j, disp.penHeight, disp.lastRow);
        fill(a.x1 + k1, r.a, a.x1 + k2, r.b);
    });
    disp.upd = {a.x1, top.a, a.x2, bottom.b};
}

// Every row is visited once, with the pen's width but one pixel high.
void DrawGerade28steil()
{
    const Area a = disp.akt;
    int s = a.y1 < a.y2 ? 1 : -1;
    Span left = penSpan(a.x1, disp.penWidth, disp.lastCol);
    Span right = penSpan(a.x2, disp.penWidth, disp.lastCol);
    forRuns(std::abs(a.y2 - a.y1) + 1, a.x2 - a.x1 + 1, [&](int k1, int k2, int j) {
        Span c = penSpan(a.x1 + j, disp.penWidth, disp.lastCol);
        int r1 = a.y1 + s * k1, r2 = a.y1 + s * k2;
        fill(c.a, std::min(r1, r2), c.b, std::max(r1, r2));
    });
    disp.upd = {left.a, std::min(a.y1, a.y2), right.b, std::max(a.y1, a.y2)};
}

void DrawGerade()
{
    Area& a = disp.akt;
    if (a.y1 == a.y2)
        return DrawGerade15();
    if (a.x1 == a.x2)
        return DrawGerade37();
    if (a.x2 < a.x1) {
        std::swap(a.x1, a.x2);
        std::swap(a.y1, a.y2);
    }
    if (std::abs(a.y2 - a.y1) < a.x2 - a.x1)
        DrawGerade28flach();
    else
        DrawGerade28steil();
}

void DrawRechteck()
{
    const Area a = disp.akt;
    Span l = penSpan(a.x1, disp.penWidth, disp.lastCol);
    Span r = penSpan(a.x2, disp.penWidth, disp.lastCol);
    Span t = penSpan(a.y1, disp.penHeight, disp.lastRow);
    Span b = penSpan(a.y2, disp.penHeight, disp.lastRow);
    auto band = [](int x1, int y1, int x2, int y2) {
        fill(x1, y1, x2, y2);
        UpdateAktBer();
    };
    band(l.a, t.a, r.b, t.b);
    band(l.a, b.a, r.b, b.b);
    // The sides run between the top and bottom bands; a rectangle no higher
    // than the pen has none.
    if (t.b + 1 <= b.a - 1) {
        band(l.a, t.b + 1, l.b, b.a - 1);
        band(r.a, t.b + 1, r.b, b.a - 1);
    }
}
