// The graphic controllers as far as the glass shows them: the SSD1309
// family's pages, the SSD1327's rows of pixel pairs and the SSD1322's column
// units. Commands that only tune the panel's drive (clock, pre-charge,
// voltages, grey table) are taken with their parameters and change nothing
// that the glass shows.
#include <array>
#include <initializer_list>

#include "module/vboard_parts.h"

namespace {

// Takes a command byte or a parameter into vboard.cmd. The SSD1309 family
// and the SSD1327 take parameters as command bytes, the SSD1322 as data.
// Returns false for a byte that is display data.
bool takeCommand(uint8_t v, bool data, bool paramsAsData, int (*count)(uint8_t), void (*exec)(const VCommand&))
{
    VCommand& c = vboard.cmd;
    if (c.got < c.need) {
        if (data == paramsAsData) {
            c.arg[c.got++] = v;
            if (c.got == c.need)
                exec(c);
            return true;
        }
        if (paramsAsData)
            VBoardError("command %02X before the parameters of %02X", v, c.code);
        else
            VBoardError("parameter of %02X sent as data %02X", c.code, v);
        c.need = c.got = 0;
    }
    if (data)
        return false;
    int n = count(v);
    if (n < 0) {
        VBoardError("unknown command %02X", v);
        return true;
    }
    c.code = v;
    c.need = static_cast<uint8_t>(n);
    c.got = 0;
    if (n == 0)
        exec(c);
    return true;
}

// Data when the controller was never given an address: a real controller
// writes at its reset address, which is no part of any refresh.
void checkAddressed()
{
    if (!vboard.addressed) {
        VBoardError("data before any address window");
        vboard.addressed = true;
    }
}

// Advances a column and row pointer inside their window, row after row or,
// `vertical`, column after column.
void advance(int& col, int& row, int colStart, int colEnd, int rowStart, int rowEnd, bool vertical)
{
    if (vertical) {
        if (row >= rowEnd) {
            row = rowStart;
            col = col >= colEnd ? colStart : col + 1;
        } else
            row++;
    } else {
        if (col >= colEnd) {
            col = colStart;
            row = row >= rowEnd ? rowStart : row + 1;
        } else
            col++;
    }
}

// A window bound beyond the memory is taken at the last column or row.
int bound(int v, int last, const char* what)
{
    if (v <= last)
        return v;
    VBoardError("%s address %d beyond the last (%d)", what, v, last);
    return last;
}

// Commands by the number of parameters that follow them.
struct ParamGroup {
    int count;
    std::initializer_list<uint8_t> codes;
};

// The parameters after command `c`, -1 for a command the controller lacks.
int paramCount(uint8_t c, std::initializer_list<ParamGroup> groups)
{
    for (const ParamGroup& g : groups)
        for (uint8_t k : g.codes)
            if (k == c)
                return g.count;
    return -1;
}

// A controller's parameter counts for all 256 codes, worked out once: every
// command byte of every refresh asks.
template <int (*count)(uint8_t)>
int cachedParams(uint8_t c)
{
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> t{};
        for (int i = 0; i < 256; i++)
            t[i] = static_cast<int8_t>(count(static_cast<uint8_t>(i)));
        return t;
    }();
    return table[c];
}

int muxRatio(int param, int rows)
{
    int mux = (param & (rows - 1)) + 1;
    if (mux < 16) {
        VBoardError("multiplex ratio %d below 16", mux);
        return 16;
    }
    return mux;
}

// --- SSD1309 family ---------------------------------------------------------------

int pageParams(uint8_t c)
{
    if (c <= 0x1F || (c >= 0x40 && c <= 0x7F) || (c >= 0xB0 && c <= 0xB7) || (c >= 0xC0 && c <= 0xCF))
        return 0;
    return paramCount(c,
        {
            {0, {0x2E, 0x2F, 0xA0, 0xA1, 0xA4, 0xA5, 0xA6, 0xA7, 0xAE, 0xAF, 0xE3}},
            {1, {0x20, 0x81, 0x8D, 0xA8, 0xAD, 0xD3, 0xD5, 0xD8, 0xD9, 0xDA, 0xDB}},
            {2, {0x21, 0x22, 0xA3}},
            {5, {0x29, 0x2A}},
            {6, {0x26, 0x27}},
        });
}

void pageExec(const VCommand& c)
{
    VBoard& b = vboard;
    VPageCtl& p = b.page;
    uint8_t k = c.code;
    if (k <= 0x1F || (k >= 0xB0 && k <= 0xB7) || k == 0x21 || k == 0x22) {
        b.addressed = true;
        b.beyondLogged = false;
    }
    if (k <= 0x0F)
        p.col = (p.col & 0xF0) | k;
    else if (k <= 0x1F)
        p.col = (p.col & 0x0F) | (k & 0x0F) << 4;
    else if (k >= 0x40 && k <= 0x7F)
        p.startLine = k & 0x3F;
    else if (k >= 0xB0 && k <= 0xB7)
        p.page = k & 7;
    else if (k >= 0xC0 && k <= 0xCF)
        p.comRemap = k & 8;
    else
        switch (k) {
        case 0x20:
            if ((c.arg[0] & 3) == 3)
                VBoardError("addressing mode %02X", c.arg[0]);
            else
                p.mode = c.arg[0] & 3;
            break;
        case 0x21:
            p.colStart = bound(c.arg[0], p.ramCols - 1, "column");
            p.colEnd = bound(c.arg[1], p.ramCols - 1, "column");
            p.col = p.colStart;
            break;
        case 0x22:
            p.pageStart = bound(c.arg[0], 7, "page");
            p.pageEnd = bound(c.arg[1], 7, "page");
            p.page = p.pageStart;
            break;
        case 0x81: p.contrast = c.arg[0]; break;
        case 0xA0: p.segRemap = false; break;
        case 0xA1: p.segRemap = true; break;
        case 0xA4: p.allOn = false; break;
        case 0xA5: p.allOn = true; break;
        case 0xA6: p.inverse = false; break;
        case 0xA7: p.inverse = true; break;
        case 0xA8: p.mux = muxRatio(c.arg[0], 64); break;
        case 0xAE: p.on = false; break;
        case 0xAF: p.on = true; break;
        case 0xD3: p.offset = c.arg[0] & 0x3F; break;
        default: break;
        }
}

// --- SSD1327 ------------------------------------------------------------------------

int ssd1327Params(uint8_t c)
{
    return paramCount(c,
        {
            {0, {0x2E, 0x2F, 0xA4, 0xA5, 0xA6, 0xA7, 0xAE, 0xAF, 0xB9, 0xE3}},
            {1, {0x81, 0xA0, 0xA1, 0xA2, 0xA8, 0xAB, 0xB1, 0xB3, 0xB5, 0xB6, 0xBC, 0xBE, 0xD5, 0xFD}},
            {2, {0x15, 0x75}},
            {7, {0x26, 0x27}},
            {15, {0xB8}},
        });
}

void ssd1327Exec(const VCommand& c)
{
    VBoard& b = vboard;
    V1327& s = b.ssd1327;
    switch (c.code) {
    case 0x15:
        s.colStart = bound(c.arg[0], 63, "column");
        s.colEnd = bound(c.arg[1], 63, "column");
        s.col = s.colStart;
        b.addressed = true;
        break;
    case 0x75:
        s.rowStart = bound(c.arg[0], 127, "row");
        s.rowEnd = bound(c.arg[1], 127, "row");
        s.row = s.rowStart;
        b.addressed = true;
        break;
    case 0x81: s.contrast = c.arg[0]; break;
    case 0xA0: s.remap = c.arg[0]; break;
    case 0xA1: s.startLine = c.arg[0] & 0x7F; break;
    case 0xA2: s.offset = c.arg[0] & 0x7F; break;
    case 0xA4:
    case 0xA5:
    case 0xA6:
    case 0xA7: s.show = c.code - 0xA4; break;
    case 0xA8: s.mux = muxRatio(c.arg[0], 128); break;
    case 0xAE:
    case 0xAF: s.on = c.code & 1; break;
    default: break;
    }
}

// --- SSD1322 ------------------------------------------------------------------------

int ssd1322Params(uint8_t c)
{
    return paramCount(c,
        {
            {0, {0x00, 0x5C, 0x5D, 0xA4, 0xA5, 0xA6, 0xA7, 0xA9, 0xAE, 0xAF, 0xB9}},
            {1, {0xA1, 0xA2, 0xAB, 0xB1, 0xB3, 0xB5, 0xB6, 0xBB, 0xBE, 0xC1, 0xC7, 0xCA, 0xFD}},
            {2, {0x15, 0x75, 0xA0, 0xA8, 0xB4, 0xD1}},
            {15, {0xB8}},
        });
}

void ssd1322Exec(const VCommand& c)
{
    VBoard& b = vboard;
    V1322& s = b.ssd1322;
    switch (c.code) {
    case 0x15:
        s.colStart = bound(c.arg[0], 119, "column");
        s.colEnd = bound(c.arg[1], 119, "column");
        s.col = s.colStart;
        b.addressed = true;
        break;
    case 0x75:
        s.rowStart = bound(c.arg[0], 127, "row");
        s.rowEnd = bound(c.arg[1], 127, "row");
        s.row = s.rowStart;
        b.addressed = true;
        break;
    case 0x5C:
        checkAddressed();
        s.writing = true;
        break;
    case 0xA0:
        s.remapA = c.arg[0];
        s.remapB = c.arg[1];
        break;
    case 0xA1: s.startLine = c.arg[0] & 0x7F; break;
    case 0xA2: s.offset = c.arg[0] & 0x7F; break;
    case 0xA4: s.show = 2; break;
    case 0xA5: s.show = 1; break;
    case 0xA6: s.show = 0; break;
    case 0xA7: s.show = 3; break;
    case 0xAE:
    case 0xAF: s.on = c.code & 1; break;
    case 0xC1: s.contrast = c.arg[0]; break;
    case 0xCA: s.mux = muxRatio(c.arg[0], 128); break;
    default: break;
    }
}

// The row of controller memory that common `com` shows, -1 for none.
int shownRow(int com, int mux, bool remap, int start, int offset, int rows)
{
    if (com < 0 || com >= mux)
        return -1;
    int step = remap ? mux - 1 - com : com;
    return (start + step + offset) & (rows - 1);
}

// A grey controller's display mode applied to a pixel's level.
int shownLevel(int show, int level)
{
    switch (show) {
    case 1: return 15;
    case 2: return 0;
    case 3: return 15 - level;
    default: return level;
    }
}

}   // namespace

// A data byte with no parameters due is display data (the common case,
// taken without the command decoder).
bool plainData(bool data)
{
    return data && vboard.cmd.got >= vboard.cmd.need;
}

void PageByte(uint8_t v, bool data)
{
    if (!plainData(data) && takeCommand(v, data, false, cachedParams<pageParams>, pageExec))
        return;
    VBoard& b = vboard;
    VPageCtl& p = b.page;
    checkAddressed();
    if (p.col < p.ramCols)
        b.pageRam[p.page][p.col] = v;
    else if (!b.beyondLogged) {
        VBoardError("data beyond the last column (column %d)", p.col);
        b.beyondLogged = true;
    }
    if (p.mode == 2)
        p.col = p.col + 1 >= p.ramCols ? 0 : p.col + 1;
    else
        advance(p.col, p.page, p.colStart, p.colEnd, p.pageStart, p.pageEnd, p.mode == 1);
}

void PageRun(const uint8_t* v, size_t n, bool data)
{
    VBoard& b = vboard;
    VPageCtl& p = b.page;
    size_t i = 0;
    // Display data in page addressing, the refresh's bulk: the column runs
    // on and wraps within the page, as PageByte has it.
    if (plainData(data) && b.addressed && p.mode == 2)
        for (; i < n && p.col < p.ramCols; i++) {
            b.pageRam[p.page][p.col] = v[i];
            p.col = p.col + 1 >= p.ramCols ? 0 : p.col + 1;
        }
    for (; i < n; i++)
        PageByte(v[i], data);
}

void Ssd1327Byte(uint8_t v, bool data)
{
    if (!plainData(data) && takeCommand(v, data, false, cachedParams<ssd1327Params>, ssd1327Exec))
        return;
    VBoard& b = vboard;
    V1327& s = b.ssd1327;
    checkAddressed();
    b.greyRam[s.row][s.col] = v;
    advance(s.col, s.row, s.colStart, s.colEnd, s.rowStart, s.rowEnd, s.remap & 4);
}

void Ssd1322Byte(uint8_t v, bool data)
{
    VBoard& b = vboard;
    V1322& s = b.ssd1322;
    if (!data) {
        if (s.halfUnit >= 0)
            VBoardError("column unit cut short: one of its two bytes written");
        s.halfUnit = -1;
        if (b.cmd.got == b.cmd.need)
            s.writing = false;
    }
    if (takeCommand(v, data, true, cachedParams<ssd1322Params>, ssd1322Exec))
        return;
    if (!s.writing) {
        if (!b.beyondLogged)
            VBoardError("data %02X without the write command 5C", v);
        b.beyondLogged = true;
        return;
    }
    b.beyondLogged = false;
    if (s.halfUnit < 0) {
        s.halfUnit = v;
        return;
    }
    b.unitRam[s.row][s.col] = static_cast<uint16_t>(s.halfUnit << 8 | v);
    s.halfUnit = -1;
    advance(s.col, s.row, s.colStart, s.colEnd, s.rowStart, s.rowEnd, s.remapA & 1);
}

int PageLevel(int gx, int gy)
{
    const VBoard& b = vboard;
    const VPageCtl& p = b.page;
    int seg = b.wiring.segFirst + gx * b.wiring.segStep;
    int row = shownRow(b.wiring.comFirst + gy * b.wiring.comStep, p.mux, p.comRemap, p.startLine, p.offset, 64);
    int col = p.segRemap ? p.ramCols - 1 - seg : seg;
    if (row < 0 || col < 0 || col >= p.ramCols)
        return 0;
    bool lit = b.pageRam[row >> 3][col] >> (row & 7) & 1;
    return (p.allOn || lit != p.inverse) ? 15 : 0;
}

int Ssd1327Level(int gx, int gy)
{
    const VBoard& b = vboard;
    const V1327& s = b.ssd1327;
    int seg = b.wiring.segFirst + gx * b.wiring.segStep;
    int row = shownRow(b.wiring.comFirst + gy * b.wiring.comStep, s.mux, s.remap & 0x10, s.startLine, s.offset, 128);
    if (row < 0 || seg < 0 || seg > 127)
        return 0;
    int pair = (s.remap & 1) ? 63 - (seg >> 1) : seg >> 1;
    int nibble = (seg & 1) ^ ((s.remap >> 1) & 1);
    int level = b.greyRam[row][pair] >> (4 * nibble) & 15;
    return shownLevel(s.show, level);
}

int Ssd1322Level(int gx, int gy)
{
    const VBoard& b = vboard;
    const V1322& s = b.ssd1322;
    int seg = b.wiring.segFirst + gx * b.wiring.segStep;
    int row = shownRow(b.wiring.comFirst + gy * b.wiring.comStep, s.mux, s.remapA & 0x10, s.startLine, s.offset, 128);
    if (row < 0 || seg < 0 || seg > 479)
        return 0;
    int pixel = (s.remapA & 2) ? 479 - seg : seg;
    int k = (s.remapA & 4) ? 3 - (pixel & 3) : pixel & 3;
    int level = b.unitRam[row][pixel >> 2] >> (4 * k) & 15;
    return shownLevel(s.show, level);
}
