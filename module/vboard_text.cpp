// The SSD1803A character controller of the text module, as far as its glass
// shows it: the instruction set with its two register selects (RE, IS), the
// OLED command set for the contrast, DDRAM and CGRAM, the double-height
// formats of the 4-line mode, the ROM selection and the cursor.
//
// The glass is 240 x 96 pixels: 20 cells of 6 x 8 dots in each of the 4 rows
// of the panel, a dot 2 x 3 pixels, so that it lines up with the window's
// picture of the module. A character uses the first 5 columns of its cell;
// the sixth is the gap between characters, where the panel has no dots.
#include "graphics/font.h"
#include "module/vboard_parts.h"

namespace {

constexpr int Columns = 20, DotW = 2, DotH = 3, CellW = 6 * DotW, RowH = 8 * DotH;

struct ShownLine {
    int base;     // DDRAM address of its first column
    int row;      // first panel row
    int height;   // 1, or 2 for double height
};

// The lines the panel shows, top to bottom in the controller's order.
int layout(ShownLine out[4])
{
    const V1803& t = vboard.text;
    if (!t.nw) {
        out[0] = {0x00, 0, 1};
        if (!t.lines2)
            return 1;
        out[1] = {0x40, 1, 1};
        return 2;
    }
    if (!t.dh) {
        for (int k = 0; k < 4; k++)
            out[k] = {0x20 * k, k, 1};
        return 4;
    }
    // Which panel rows merge into one double-height line.
    static const ShownLine formats[4][3] = {
        {{0x00, 0, 1}, {0x20, 1, 1}, {0x40, 2, 2}},   // bottom
        {{0x00, 0, 1}, {0x20, 1, 2}, {0x40, 3, 1}},   // middle
        {{0x00, 0, 2}, {0x20, 2, 2}, {0, -1, 0}},     // both
        {{0x00, 0, 2}, {0x20, 2, 1}, {0x40, 3, 1}},   // top
    };
    int n = t.ud == 2 ? 2 : 3;
    for (int k = 0; k < n; k++)
        out[k] = formats[t.ud][k];
    return n;
}

int lineLength()
{
    const V1803& t = vboard.text;
    return t.nw ? 0x20 : t.lines2 ? 0x40 : 0x80;
}

int cellAddress(const ShownLine& line, int col)
{
    return (line.base + (col + vboard.text.shift) % lineLength()) & 0x7F;
}

// Dots of row r (0..7) of character `code`, bit 4 the leftmost.
int glyphRow(uint8_t code, int r)
{
    const V1803& t = vboard.text;
    if (code < 8)
        return vboard.cgram[code * 8 + r] & 0x1F;
    const uint8_t* font = RomFont(t.rom);
    FontRec rec;
    rec.base = font;
    rec.size = RomFontSize;
    rec.first = font[4];
    rec.last = font[5];
    rec.glyphTable = 16;
    rec.glyphData = font[8] | font[9] << 8;
    int advance = GlyphAdvance(rec, code);
    if (advance == 0)
        return 0;
    uint32_t at = GlyphOffset(rec, code) + static_cast<uint32_t>(r * ((advance + 7) / 8));
    return at < rec.size ? font[at] >> 3 & 0x1F : 0;
}

void moveCounter(int step)
{
    V1803& t = vboard.text;
    t.ac = (t.ac + step) & (t.toCgram ? 0x3F : 0x7F);
}

// Kept modulo 0x80, which every line length divides.
void shiftDisplay(int step)
{
    V1803& t = vboard.text;
    t.shift = (t.shift + step) & 0x7F;
}

void writeData(uint8_t v)
{
    VBoard& b = vboard;
    V1803& t = b.text;
    if (t.romPending) {
        t.romPending = false;
        switch (v & 0x0C) {
        case 0x00: t.rom = 'A'; break;
        case 0x04: t.rom = 'B'; break;
        case 0x0C: t.rom = 'C'; break;
        default: VBoardError("ROM selection %02X names no ROM", v); break;
        }
        return;
    }
    if (t.contrastPending || t.oledParams) {
        VBoardError("OLED command parameter sent as data %02X", v);
        t.contrastPending = false;
        t.oledParams = 0;
        return;
    }
    if (t.toCgram)
        b.cgram[t.ac & 0x3F] = v & 0x1F;
    else
        b.ddram[t.ac & 0x7F] = v;
    moveCounter(t.increment ? 1 : -1);
    if (t.shiftOnWrite && !t.toCgram)
        shiftDisplay(t.increment ? 1 : -1);
}

void oledCommand(uint8_t v)
{
    V1803& t = vboard.text;
    if (v == 0x78 || v == 0x79)
        t.sd = v & 1;
    else if (v == 0x81)
        t.contrastPending = true;
    else if (v == 0xD5 || v == 0xD9 || v == 0xDA || v == 0xDB || v == 0xDC)
        t.oledParams = 1;
    else
        VBoardError("unknown OLED command %02X", v);
}

void clearDisplay()
{
    VBoard& b = vboard;
    for (uint8_t& c : b.ddram)
        c = ' ';
    b.text.ac = 0;
    b.text.toCgram = false;
    b.text.increment = true;
    b.text.shift = 0;
}

// 0x40..0x7F: CGRAM address, or with IS the icon and contrast commands, or
// with RE the ROM selection and the OLED command set.
void upperCommand(uint8_t v)
{
    V1803& t = vboard.text;
    if (t.re) {
        if (v == 0x72)
            t.romPending = true;
        else if (v == 0x78 || v == 0x79)
            t.sd = v & 1;
        else
            VBoardError("unknown command %02X (extended register)", v);
        return;
    }
    if (t.is) {
        if ((v & 0xF0) == 0x50)
            t.contrast = (t.contrast & 0x0F) | (v & 3) << 4;
        else if ((v & 0xF0) == 0x70)
            t.contrast = (t.contrast & 0x30) | (v & 0x0F);
        return;   // 0x4X icon address, 0x6X follower: nothing on the glass
    }
    t.ac = v & 0x3F;
    t.toCgram = true;
}

void command(uint8_t v)
{
    V1803& t = vboard.text;
    if (v >= 0x80) {
        if (!t.re) {
            t.ac = v & 0x7F;
            t.toCgram = false;
        }   // with RE: the scroll quantity of the dot scroll, not shown
    } else if (v >= 0x40) {
        upperCommand(v);
    } else if (v >= 0x20) {
        // Bit 1 is RE: it also tells how the other bits read.
        t.lines2 = v & 8;
        t.re = v & 2;
        if (t.re) {
            t.be = v & 4;
            t.rev = v & 1;
        } else {
            t.dh = v & 4;
            t.is = v & 1;
        }
    } else if (v >= 0x10) {
        if (t.re)
            t.ud = v >> 2 & 3;
        else if (!t.is) {
            int step = (v & 4) ? 1 : -1;
            if (v & 8)
                shiftDisplay(-step);
            else
                moveCounter(step);
        }   // with IS: bias and oscillator
    } else if (v >= 0x08) {
        if (t.re) {
            t.fw = v & 4;
            t.bw = v & 2;
            t.nw = v & 1;
        } else {
            t.on = v & 4;
            t.cursor = v & 2;
            t.blink = v & 1;
        }
    } else if (v >= 0x04) {
        if (t.re) {
            t.bdc = v & 2;
            t.bds = v & 1;
        } else {
            t.increment = v & 2;
            t.shiftOnWrite = v & 1;
        }
    } else if (v >= 0x02) {
        if (t.re)
            t.powerDown = v & 1;
        else {
            t.ac = 0;
            t.toCgram = false;
            t.shift = 0;
        }
    } else if (v == 0x01) {
        clearDisplay();
    } else {
        VBoardError("unknown command 00");
    }
}

}   // namespace

void Ssd1803Byte(uint8_t v, bool data)
{
    V1803& t = vboard.text;
    if (data) {
        writeData(v);
        return;
    }
    if (t.romPending) {
        VBoardError("ROM selection 72 without its data byte");
        t.romPending = false;
    }
    if (t.contrastPending) {
        t.oledContrast = v;
        t.contrastPending = false;
    } else if (t.oledParams) {
        t.oledParams--;
    } else if (t.re && t.sd) {
        oledCommand(v);
    } else {
        command(v);
    }
}

bool Ssd1803Shows()
{
    return vboard.text.on && !vboard.text.powerDown;
}

void Ssd1803Glass(VBoardPicture& pic, bool blinkOn)
{
    const V1803& t = vboard.text;
    ShownLine lines[4];
    int n = layout(lines);
    for (int k = 0; k < n; k++) {
        const ShownLine& line = lines[k];
        int dotH = DotH * line.height;
        for (int col = 0; col < Columns; col++) {
            int addr = cellAddress(line, col);
            bool cursorHere = addr == t.ac && !t.toCgram;
            for (int r = 0; r < 8; r++) {
                int dots = glyphRow(vboard.ddram[addr], r);
                if (cursorHere && t.cursor && r == 7)
                    dots = 0x1F;
                if (cursorHere && t.blink && blinkOn)
                    dots = t.bw ? dots ^ 0x1F : 0x1F;
                if (t.rev)
                    dots ^= 0x1F;
                for (int c = 0; c < 5; c++) {
                    if (!(dots >> (4 - c) & 1))
                        continue;
                    int x0 = col * CellW + c * DotW, y0 = line.row * RowH + r * dotH;
                    for (int y = y0; y < y0 + dotH && y < pic.height; y++)
                        for (int x = x0; x < x0 + DotW && x < pic.width; x++)
                            pic.level[y * pic.width + x] = 15;
                }
            }
        }
    }
    // The panel is upright with BDS set and BDC clear (entry mode 05 with RE);
    // clearing BDS mirrors the picture left to right, setting BDC top to
    // bottom, so 06 turns it by 180 degrees.
    std::vector<uint8_t> turned(pic.level.size());
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            int sx = t.bds ? x : pic.width - 1 - x;
            int sy = t.bdc ? pic.height - 1 - y : y;
            turned[y * pic.width + x] = pic.level[sy * pic.width + sx];
        }
    pic.level.swap(turned);
}

std::string VBoardTextLine(int row)
{
    if (vboard.wiring.chip != VChip::Ssd1803a)
        return "";
    ShownLine lines[4];
    int n = layout(lines);
    if (row < 0 || row >= n)
        return "";
    std::string s;
    for (int col = 0; col < Columns; col++)
        s += static_cast<char>(vboard.ddram[cellAddress(lines[row], col)]);
    return s;
}
