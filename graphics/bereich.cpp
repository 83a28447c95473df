#include "graphics/bereich.h"

#include <algorithm>
#include <cstring>

#include "render/winbitmap.h"

Display disp;

void SetDisplaySize(int width, int height)
{
    width = std::clamp(width, 1, 256);
    height = std::clamp(height, 1, 256);
    if ((width + 7) / 8 * height > Display::MemSize)
        height = Display::MemSize / ((width + 7) / 8);
    disp.width = width;
    disp.height = height;
    disp.lastCol = width - 1;
    disp.lastRow = height - 1;
    disp.bytesPerRow = (width + 7) / 8;
}

void setpixel(uint8_t* mem, int x, int y, int value)
{
    uint8_t* p = mem + y * disp.bytesPerRow + (x >> 3);
    uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    if (value)
        *p |= m;
    else
        *p &= static_cast<uint8_t>(~m);
}

int getpixel(const uint8_t* mem, int x, int y)
{
    return (mem[y * disp.bytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

namespace {

enum class Op { None, Set, Clear, Invert };

Op linkOp(int mode, bool bit)
{
    switch (mode) {
    case 1: return bit ? Op::Set : Op::None;
    case 2: return bit ? Op::Clear : Op::None;
    case 3: return bit ? Op::Invert : Op::None;
    case 4: return bit ? Op::Set : Op::Clear;
    case 5: return bit ? Op::Clear : Op::Set;
    default: return Op::None;
    }
}

inline void apply(uint8_t* p, uint8_t mask, Op op)
{
    switch (op) {
    case Op::Set: *p |= mask; break;
    case Op::Clear: *p &= static_cast<uint8_t>(~mask); break;
    case Op::Invert: *p ^= mask; break;
    case Op::None: break;
    }
}

} // namespace

void Bereich(int mode, int value)
{
    Op op = linkOp(mode, value != 0);
    // Callers clip before they get here; the clamp only keeps a faulty caller
    // inside display memory.
    int x1 = std::max(disp.akt.x1, 0), x2 = std::min(disp.akt.x2, disp.lastCol);
    int y1 = std::max(disp.akt.y1, 0), y2 = std::min(disp.akt.y2, disp.lastRow);
    if (op == Op::None || x1 > x2 || y1 > y2)
        return;
    int c1 = x1 >> 3, c2 = x2 >> 3;
    uint8_t first = static_cast<uint8_t>(0xFF >> (x1 & 7));
    uint8_t last = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
    for (int y = y1; y <= y2; y++) {
        uint8_t* row = disp.mem + y * disp.bytesPerRow;
        if (c1 == c2) {
            apply(row + c1, first & last, op);
            continue;
        }
        apply(row + c1, first, op);
        uint8_t* mid = row + c1 + 1;
        int n = c2 - c1 - 1;
        switch (op) {
        case Op::Set: std::memset(mid, 0xFF, n); break;
        case Op::Clear: std::memset(mid, 0x00, n); break;
        default:
            for (int i = 0; i < n; i++)
                mid[i] ^= 0xFF;
        }
        apply(row + c2, last, op);
    }
}

static void wholeDisplay(int mode, int value)
{
    disp.akt = {0, 0, disp.lastCol, disp.lastRow};
    Bereich(mode, value);
    UpdateDisplay();
}

void DisplayClear() { wholeDisplay(4, 0); }
void DisplaySet() { wholeDisplay(4, 1); }
void DisplayInvers() { wholeDisplay(3, 1); }

void BereichClear()
{
    Bereich(4, 0);
    UpdateAktBer();
}

void BereichSet()
{
    Bereich(4, 1);
    UpdateAktBer();
}

void BereichInvers()
{
    Bereich(3, 1);
    UpdateAktBer();
}

void BereichBox(int pattern)
{
    disp.upd = disp.akt;
    Bereich(1, 1);
    disp.akt.x1 += 1;
    disp.akt.y1 += 1;
    disp.akt.x2 -= 1;
    disp.akt.y2 -= 1;
    Bereich(4, pattern);   // an empty inner area changes nothing
    UpdateBereich();
}

namespace {

// Eight pixels of a packed row starting at pixel x (bits beyond the row's
// bytes read as 0).
inline uint8_t bits8(const uint8_t* row, int rowBytes, int x)
{
    int b = x >> 3, s = x & 7;
    unsigned hi = b < rowBytes ? row[b] : 0;
    unsigned lo = b + 1 < rowBytes ? row[b + 1] : 0;
    return static_cast<uint8_t>(((hi << 8 | lo) << s) >> 8);
}

} // namespace

void CopyBereich()
{
    const Area src = disp.akt;
    int w = src.x2 - src.x1 + 1, h = src.y2 - src.y1 + 1;
    if (w <= 0 || h <= 0)
        return;
    // Buffer the source first so that overlapping areas copy correctly.
    static uint8_t buf[Display::MemSize];
    int rowBytes = (w + 7) / 8;
    for (int r = 0; r < h; r++) {
        const uint8_t* s = disp.mem + (src.y1 + r) * disp.bytesPerRow;
        for (int i = 0; i < rowBytes; i++)
            buf[r * rowBytes + i] = bits8(s, disp.bytesPerRow, src.x1 + 8 * i);
        if (w & 7)
            buf[r * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - (w & 7)));
    }
    disp.akt = {disp.xt, disp.yt, std::min(disp.xt + w - 1, disp.lastCol),
                std::min(disp.yt + h - 1, disp.lastRow)};
    const Area& d = disp.akt;
    if (d.x1 > d.x2 || d.y1 > d.y2)
        return;
    int c1 = d.x1 >> 3, c2 = d.x2 >> 3;
    for (int r = 0; r + d.y1 <= d.y2; r++) {
        uint8_t* row = disp.mem + (d.y1 + r) * disp.bytesPerRow;
        const uint8_t* s = buf + r * rowBytes;
        for (int c = c1; c <= c2; c++) {
            uint8_t mask = 0xFF;
            if (c == c1)
                mask &= static_cast<uint8_t>(0xFF >> (d.x1 & 7));
            if (c == c2)
                mask &= static_cast<uint8_t>(0xFF << (7 - (d.x2 & 7)));
            // Source pixel for destination pixel 8c is 8c - xt; a negative
            // offset only occurs in the first byte and is masked off.
            int off = 8 * c - d.x1;
            uint8_t v = off >= 0 ? bits8(s, rowBytes, off)
                                 : static_cast<uint8_t>(bits8(s, rowBytes, 0) >> -off);
            row[c] = static_cast<uint8_t>((row[c] & ~mask) | (v & mask));
        }
    }
}
