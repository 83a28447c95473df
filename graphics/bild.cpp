/*
 * Reads a monochrome picture from one of three byte sources into bild.buf, turning it if
 * disp.picAttr asks. BildLoad keeps this order: the size bytes, GetBildDat, zoom and mode,
 * placement at disp.akt by BildDat, then BildDraw. BildDraw enlarges each row through getZoomZeile
 * and the zoomed table, then hands it to PutBits.
 */
#include "graphics/bild.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/bereich.h"
#include "records/extflash.h"
#include "render/winbitmap.h"

Bild bild;

uint8_t nextbilddat(BildSource source)
{
    switch (source) {
    case BildFromImage: return ReadFlashNext();
    case BildFromMemory: return bild.mem < bild.memEnd ? *bild.mem++ : 0;
    default: return bild.input();
    }
}

void BildLoad(BildSource source, int n, ByteReader input)
{
    bild.input = input;
    if (source == BildFromImage) {
        // Image pictures are found through a table of two-byte little-endian offsets at 0x20. An
        // entry of 0xFFFF means there is no picture, and nothing is read or drawn.
        ReadFlashStart(0x20 + 2 * (n & 0xFF));
        uint32_t off = ReadFlashNext();
        off |= ReadFlashNext() << 8;
        if (off == 0xFFFF)
            return;
        ReadFlashStart(off);
    }
    bild.width = nextbilddat(source);
    if (bild.width == 0)
        bild.width = 256;
    bild.height = nextbilddat(source);
    const OutAttr& a = disp.picAttr;
    GetBildDat(source, a.rot);
    // The zoom axes swap along with the picture's axes when it is turned.
    bild.zoomX = a.rot ? a.zoomY : a.zoomX;
    bild.zoomY = a.rot ? a.zoomX : a.zoomY;
    bild.mode = a.mode;
    BildDat();
    // By this point every picture byte has been read, so the input stays in step even when nothing
    // is visible.
    if (bild.visWidth <= 0 || bild.visHeight <= 0)
        return;
    BildDraw(bild.buf);
    UpdateAktBer();
}

namespace {

// Glyphs come from memory: one copy instead of a call per byte.
void readBytes(BildSource source, uint8_t* dst, int n)
{
    if (source != BildFromMemory) {
        for (int i = 0; i < n; i++)
            dst[i] = nextbilddat(source);
        return;
    }
    int have = bild.mem < bild.memEnd ? static_cast<int>(std::min<ptrdiff_t>(bild.memEnd - bild.mem, n)) : 0;
    if (have > 0)
        std::memcpy(dst, bild.mem, have);
    std::memset(dst + have, 0, n - have);
    bild.mem += have;
}

// A source byte stretched by zoom z fills exactly z bytes of the zoom line:
// zoomed[z][b] holds them in its low 8 z bits, first byte highest.
constexpr auto zoomed = [] {
    // For example, zoom 2 turns 0x80 into 0xC000, and zoom 4 fills all 32 bits; row 0 is unused.
    std::array<std::array<uint32_t, 256>, 5> t{};
    for (int z = 1; z <= 4; z++)
        for (int b = 0; b < 256; b++)
            for (int k = 7; k >= 0; k--)
                for (int i = 0; i < z; i++)
                    t[z][b] = t[z][b] << 1 | ((b >> k) & 1);
    return t;
}();

} // namespace

void GetBildDat(BildSource source, int rotation)
{
    int w = bild.width, h = bild.height;
    int srcRow = (w + 7) / 8;
    if (rotation == 0) {
        readBytes(source, bild.buf, srcRow * h);
        return;
    }
    // The source's top row becomes the left column, its left column the
    // bottom row.
    int dstRow = (h - 1) / 8 + 1;
    std::memset(bild.buf, 0, static_cast<size_t>(dstRow) * w);
    for (int r = 0; r < h; r++)
        for (int i = 0; i < srcRow; i++) {
            uint8_t b = nextbilddat(source);
            // The loop stops once the remaining bits are zero, and columns at or past w are
            // dropped.
            for (int k = 0; k < 8 && b; k++, b = static_cast<uint8_t>(b << 1)) {
                int c = 8 * i + k;
                if ((b & 0x80) && c < w)
                    bild.buf[(w - 1 - c) * dstRow + r / 8] |= static_cast<uint8_t>(0x80 >> (r & 7));
            }
        }
    bild.width = h;
    // Turned rows past the display's height could never be drawn, so the height is cut to it.
    bild.height = std::min(w, static_cast<int>(disp.height));
}

void BildDat()
{
    Area& a = disp.akt;
    if (a.x1 < 0 || a.y1 < 0) {   // only the right and bottom edges cut
        bild.visWidth = bild.visHeight = 0;
        return;
    }
    // For example, 100 pixels at zoom 2 from x1 = 200 on a 256-wide display give x2 = 255 and
    // visWidth 56.
    a.x2 = std::min(a.x1 + bild.width * bild.zoomX - 1, disp.lastCol);
    a.y2 = std::min(a.y1 + bild.height * bild.zoomY - 1, disp.lastRow);
    bild.visWidth = a.x2 - a.x1 + 1;
    bild.visHeight = a.y2 - a.y1 + 1;
}

void getZoomZeile(const uint8_t* row)
{
    int z = bild.zoomX;
    int n = (bild.visWidth + 7) / 8;
    // Only the visible width is produced: zoom 3 with visWidth 20 needs 3 bytes, all taken from
    // the first source byte.
    for (int o = 0, i = 0; o < n; i++) {
        uint32_t v = zoomed[z][row[i]];
        for (int j = z - 1; j >= 0 && o < n; j--)
            bild.zoomLine[o++] = static_cast<uint8_t>(v >> 8 * j);
    }
}

void BildDraw(const uint8_t* buffer)
{
    const Area& a = disp.akt;
    int rowBytes = (bild.width + 7) / 8;
    int repeat = 0;
    const uint8_t* src = buffer;
    const uint8_t* line = src;
    for (int r = 0; r < bild.visHeight; r++) {
        // Each source row is drawn zoomY times before src moves on to the next row.
        if (repeat == 0) {
            line = src;
            if (bild.zoomX > 1) {   // at zoom 1 the row itself will do
                getZoomZeile(src);
                line = bild.zoomLine;
            }
            src += rowBytes;
            repeat = bild.zoomY;
        }
        PutBits(a.y1 + r, a.x1, a.x2, line, bild.mode);
        repeat--;
    }
}
