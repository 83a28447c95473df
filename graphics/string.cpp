#include "graphics/string.h"

#include <algorithm>

#include "graphics/bereich.h"
#include "graphics/bild.h"
#include "render/winbitmap.h"

namespace {

constexpr uint8_t LF = 0x0A, CR = 0x0D, Bar = 0x7C, Backslash = 0x5C;
// Collecting stops when the write position reaches the table's last byte, so
// a line holds at most 125 characters and nothing is written past the table.
constexpr int TableEnd = LineTable::Size - 1;

bool endsText(uint8_t c)
{
    return c == 0 || c == LF || c == CR;
}

} // namespace

void String2Ram(ByteReader nextstrdat)
{
    LineTable& t = fonts.lines;
    const FontRec& f = fonts.grafik;
    t.count = 0;
    int widest = 0;
    int head = 0, pos = 3, chars = 0, width = 0;
    auto closeLine = [&] {
        t.buf[head] = static_cast<uint8_t>(chars);
        t.buf[head + 1] = static_cast<uint8_t>(width);
        t.buf[head + 2] = static_cast<uint8_t>(width >> 8);
        t.count++;
        widest = std::max(widest, width);
        head = pos;
        pos = head + 3;
        chars = width = 0;
    };
    // A full table leaves the open line uncounted and the rest of the text
    // in the input.
    while (pos < TableEnd) {
        uint8_t c = nextstrdat();
        if (c == Backslash) {
            c = nextstrdat();
        } else if (c == Bar) {
            closeLine();
            continue;
        }
        if (endsText(c)) {
            closeLine();
            break;
        }
        if (c < f.first || c > f.last)
            continue;
        uint8_t a = GlyphAdvance(f, c);
        t.buf[pos++] = a;
        t.buf[pos++] = c;
        chars++;
        width += a;
    }
    t.width = widest * disp.textAttr.zoomX;
    t.height = t.count ? t.count * f.height * disp.textAttr.zoomY + (t.count - 1) * f.lineSpacing : 0;
}

void StringOut(char alignment)
{
    const LineTable& t = fonts.lines;
    const FontRec& f = fonts.grafik;
    const OutAttr& a = disp.textAttr;
    if (t.width <= 0 || t.height <= 0)
        return;
    int shift = alignment == 'C' ? t.width / 2 - 1 : alignment == 'R' ? t.width - 1 : 0;
    int x = disp.akt.x1, y = disp.akt.y1;
    Area block;
    if (a.rot == 0) {
        int left = std::max(x - shift, 0);
        block = {left, y, std::min(left + t.width - 1, disp.lastCol), std::min(y + t.height - 1, disp.lastRow)};
    } else {
        int bottom = std::min(y + shift, disp.lastRow);
        block = {x, std::max(bottom - t.width + 1, 0), std::min(x + t.height - 1, disp.lastCol), bottom};
    }
    // Lines start from the unshifted point; ZeileOut aligns each one.
    const uint8_t* line = t.buf;
    for (int i = 0; i < t.count; i++) {
        ZeileOut(x, y, alignment, line);
        line += 3 + 2 * line[0];
        int step = f.height * a.zoomY + f.lineSpacing;
        if (a.rot == 0) {
            y += step;
            if (y > disp.lastRow)
                break;
        } else {
            x += step;
            if (x > disp.lastCol)
                break;
        }
    }
    disp.upd = block;
    UpdateBereich();
}

void ZeileOut(int x, int y, char alignment, const uint8_t* line)
{
    const OutAttr& a = disp.textAttr;
    if (alignment == 'C' || alignment == 'R') {
        int shift = (line[1] | line[2] << 8) * a.zoomX;
        if (alignment == 'C')
            shift /= 2;
        shift -= 1;
        if (a.rot == 0)
            x = std::max(x - shift, 0);
        else
            y = std::min(y + shift, disp.lastRow);
    }
    // Turned text runs upwards from its start row: the first glyph's bottom
    // row is y.
    if (a.rot)
        y += 1;
    for (int i = 0, n = line[0]; i < n; i++) {
        const uint8_t* pair = line + 3 + 2 * i;
        int d = (pair[0] * a.zoomX) & 255;   // the firmware keeps the advance in a byte
        if (d == 0)
            continue;
        if (a.rot) {
            y -= d;
            if (y < 0)
                return;   // it would reach above the top
        }
        disp.akt.x1 = x;
        disp.akt.y1 = y;
        SetAscii(pair[1], fonts.grafik, a);
        if (a.rot == 0) {
            x += d;
            if (x > disp.lastCol)
                return;
        }
    }
}

void SetAscii(uint8_t code, const FontRec& rec, const OutAttr& attr)
{
    Area& a = disp.akt;
    a.x2 = a.x1;
    a.y2 = a.y1;
    uint8_t advance = GlyphAdvance(rec, code);
    if (advance == 0)
        return;
    bild.width = advance;
    bild.height = rec.height;
    bild.mem = rec.base + std::min(GlyphOffset(rec, code), rec.size);
    bild.memEnd = rec.base + rec.size;
    GetBildDat(BildFromMemory, attr.rot);
    // Zoom x always scales along the writing direction.
    bild.zoomX = attr.rot ? attr.zoomY : attr.zoomX;
    bild.zoomY = attr.rot ? attr.zoomX : attr.zoomY;
    bild.mode = attr.mode;
    BildDat();
    if (bild.visWidth > 0 && bild.visHeight > 0)
        BildDraw(bild.buf);
}
