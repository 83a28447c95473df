/*
 * Clips and hit-tests inclusive rectangles.
 */
#include "records/rect.h"

#include <algorithm>

int rect_intersect(Rect* dst, const Rect* src)
{
    // dst is narrowed in place; a nonzero result means the overlap still holds at least one pixel.
    dst->left = std::max(dst->left, src->left);
    dst->top = std::max(dst->top, src->top);
    dst->right = std::min(dst->right, src->right);
    dst->bottom = std::min(dst->bottom, src->bottom);
    return dst->right >= dst->left && dst->bottom >= dst->top;
}

int rect_inside(int x, int y, const Rect* r)
{
    // Points arrive as 16-bit window coordinates.
    int ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
    return r->left <= ux && ux <= r->right && r->top <= uy && uy <= r->bottom;
}
