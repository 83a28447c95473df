// Window rectangles (both corners inside), used by the window code.
#pragma once
#include <cstdint>

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// dst becomes the overlap; 1 when it is not empty.
int rect_intersect(Rect* dst, const Rect* src);
int rect_inside(int x, int y, const Rect* r);
