/*
 * Draws into packed display memory, one bit per pixel with each byte's leftmost pixel in its most
 * significant bit. Bereich applies one link mode to every pixel of disp.akt, using edge masks for
 * the partial bytes at either end; the whole-display and area helpers set or shrink disp.akt first
 * and ask for a redraw afterwards. GetBereichDat and PutBits move packed rows out of memory and
 * back at any bit offset, and CopyBereich chains them through disp.bereichBuf.
 */
#include "graphics/bereich.h"

#include <algorithm>
#include <cstring>

#include "render/winbitmap.h"

namespace {

enum class Op { None, Set, Clear, Invert };

// Modes 1 to 3 act only on a set bit, so with value 0 they give None and Bereich draws nothing;
// modes 4 and 5 write either way.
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
    // The edge masks cover pixels x1 & 7..7 of the first byte and 0..x2 & 7 of the last: x1 = 3,
    // x2 = 12 gives c1 = 0, c2 = 1, first 0x1F and last 0xF8.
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

// Leaves disp.akt set to the whole display, so later area calls see that area instead of the
// caller's old one.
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

// disp.upd keeps the outer rectangle, because disp.akt is shrunk by one pixel and stays shrunk
// when this returns; the frame stays set with mode 1 while the inside is replaced by the pattern
// bit.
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

void GetBereichDat(uint8_t* buffer)
{
    const Area& a = disp.akt;
    int rowBytes = (a.x2 - a.x1) / 8 + 1;
    int c = a.x1 >> 3, s = a.x1 & 7;
    // The area ends inside the display row, so byte i + 1 of it exists for
    // every byte but possibly the last.
    int last = rowBytes - 1, have = disp.bytesPerRow - c;
    // tail keeps only the area's pixels in a row's last byte: a width of 10 gives (x2 - x1) & 7 =
    // 1 and tail 0xC0.
    uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((a.x2 - a.x1) & 7)));
    for (int y = a.y1; y <= a.y2; y++) {
        const uint8_t* src = disp.mem + y * disp.bytesPerRow + c;
        uint8_t* d = buffer + (y - a.y1) * rowBytes;
        // Each output byte is two neighbouring display bytes shifted left by s: with s = 3, byte 0
        // holds display pixels 3..10.
        for (int i = 0; i < last; i++)
            d[i] = static_cast<uint8_t>((src[i] << 8 | src[i + 1]) << s >> 8);
        // The byte after the last one is read only while it is still inside the display row;
        // otherwise zeros take its place.
        unsigned lo = last + 1 < have ? src[last + 1] : 0;
        d[last] = static_cast<uint8_t>((src[last] << 8 | lo) << s >> 8) & tail;
    }
}

namespace {

inline uint8_t linkBits(int mode, uint8_t p, uint8_t b)
{
    switch (mode) {
    case 1: return p | b;
    case 2: return static_cast<uint8_t>(p & ~b);
    case 3: return p ^ b;
    case 4: return b;
    case 5: return static_cast<uint8_t>(~b);
    case 6: return 0x00;
    case 7: return 0xFF;
    default: return p;
    }
}

// One instance per mode keeps the switch out of the byte loop.
template <int Mode>
void putRow(uint8_t* row, int x1, int x2, const uint8_t* bits)
{
    // The display span can need one byte more than the n bytes of `bits` when s pushes the last
    // pixels over a byte edge; src reads zero there.
    int c1 = x1 >> 3, c2 = x2 >> 3, s = x1 & 7;
    int n = (x2 - x1) / 8 + 1;
    // Display byte c1 + i takes its pixels from bytes i - 1 and i of `bits`;
    // those before x1 or past the last byte are masked off anyway.
    auto src = [&](int i) {
        unsigned hi = i > 0 ? bits[i - 1] : 0, lo = i < n ? bits[i] : 0;
        return static_cast<uint8_t>((hi << 8 | lo) >> s);
    };
    auto put = [&](int c, uint8_t b, uint8_t m) {
        // Only pixels under m change, so modes 6 and 7 still stop at x1 and x2.
        row[c] = static_cast<uint8_t>((row[c] & ~m) | (linkBits(Mode, row[c], b) & m));
    };
    uint8_t first = static_cast<uint8_t>(0xFF >> s), last = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
    if (c1 == c2) {
        put(c1, src(0), first & last);
        return;
    }
    put(c1, src(0), first);
    for (int c = c1 + 1, i = 1; c < c2; c++, i++)
        row[c] = linkBits(Mode, row[c], static_cast<uint8_t>((bits[i - 1] << 8 | bits[i]) >> s));
    put(c2, src(c2 - c1), last);
}

} // namespace

void PutBits(int y, int x1, int x2, const uint8_t* bits, int mode)
{
    // Callers keep y inside the display rows; modes outside 1..7 change nothing.
    if (x1 > x2)
        return;
    uint8_t* row = disp.mem + y * disp.bytesPerRow;
    switch (mode) {
    case 1: putRow<1>(row, x1, x2, bits); break;
    case 2: putRow<2>(row, x1, x2, bits); break;
    case 3: putRow<3>(row, x1, x2, bits); break;
    case 4: putRow<4>(row, x1, x2, bits); break;
    case 5: putRow<5>(row, x1, x2, bits); break;
    case 6: putRow<6>(row, x1, x2, bits); break;
    case 7: putRow<7>(row, x1, x2, bits); break;
    }
}

void CopyBereich()
{
    const Area src = disp.akt;
    int w = src.x2 - src.x1 + 1, h = src.y2 - src.y1 + 1;
    if (w <= 0 || h <= 0)
        return;
    // Buffer the source first so that overlapping areas copy correctly.
    uint8_t* buf = disp.bereichBuf;
    GetBereichDat(buf);
    int rowBytes = (w - 1) / 8 + 1;
    // The target starts at (disp.xt, disp.yt) and is cut at the right and bottom edges. The rows
    // in buf keep the source's stride, so a cut row uses only its first bits. disp.akt is left set
    // to this target area.
    disp.akt = {disp.xt, disp.yt, std::min(disp.xt + w - 1, disp.lastCol), std::min(disp.yt + h - 1, disp.lastRow)};
    for (int y = disp.akt.y1; y <= disp.akt.y2; y++)
        PutBits(y, disp.akt.x1, disp.akt.x2, buf + (y - disp.akt.y1) * rowBytes, 4);
}
