#include "module/vex.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "graphics/terminal.h"
#include "module/contrastdlg.h"
#include "module/ftdi.h"
#include "module/stromdlg.h"
#include "records/catalogue.h"
#include "records/settings.h"

VexBuffer vexBuffer;
int vexColumnOffset = 0;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Data lines (bit 0 serial data, 1 clock, 2 D/C, 3 chip select, 4 reset).
constexpr uint8_t Sda = 1, Sck = 2, Dc = 4, Cs = 8, Res = 16;

// Room kept for what VexBufferOut appends: an I2C stop and the idle byte.
constexpr size_t Tail = 8;

// The 16 pin bytes of one SPI byte (each bit with the clock low, then high)
// with D/C low and high, and the 48 of a text-controller frame's three
// bytes with RS 0 and 1. Built once; a refresh copies them.
struct Waves {
    uint8_t spi[2][256][16];
    uint8_t frame[2][256][48];
};

bool build(Waves& t)
{
    for (int dc = 0; dc < 2; dc++) {
        uint8_t p = static_cast<uint8_t>((0xFF & ~Cs & ~Dc) | (dc ? Dc : 0));
        for (int v = 0; v < 256; v++) {
            for (int i = 0; i < 8; i++) {
                uint8_t q = static_cast<uint8_t>((p & ~Sda) | (v >> (7 - i) & 1));
                t.spi[dc][v][2 * i] = q & ~Sck;
                t.spi[dc][v][2 * i + 1] = q | Sck;
            }
            // Start byte (five 1s, R/W, RS, 0), low nibble, high nibble,
            // least significant bit first.
            uint32_t word = (dc ? 0x5Fu : 0x1Fu) | (v & 0x0Fu) << 8 | (v >> 4 & 0x0Fu) << 16;
            for (int i = 0; i < 24; i++) {
                uint8_t q = static_cast<uint8_t>((p & ~Sda) | (word >> i & 1));
                t.frame[dc][v][2 * i] = q & ~Sck;
                t.frame[dc][v][2 * i + 1] = q | Sck;
            }
        }
    }
    return true;
}

Waves wavesTable;

const Waves& waves()
{
    static const bool built = build(wavesTable);
    (void)built;
    return wavesTable;
}

bool room(size_t n)
{
    VexBuffer& b = vexBuffer;
    if (b.refused || b.count + n + Tail > VexBuffer::Size) {
        b.refused = true;
        return false;
    }
    return true;
}

void put(uint8_t p)
{
    vexBuffer.bytes[vexBuffer.count++] = p;
}

void put(uint8_t p, int times)
{
    for (int i = 0; i < times; i++)
        put(p);
}

bool textModule()
{
    return oled.textModuleId != 0;
}

// The controller's power-up and reset times; nothing to wait for without a
// real board.
void wait(int ms)
{
    if (LinkReal())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// --- Initialisation ---------------------------------------------------------

// An init byte: a command, a data byte (D) or the contrast byte (B).
constexpr uint16_t D = 0x100, B = 0x200;

struct InitRoutine {
    std::initializer_list<uint16_t> bytes[2];   // "view180" 0 and 1
    int offset[2];
};

const InitRoutine initPnlG1 = {
    {{0x40, 0xA0, 0xC0, 0x2E, 0x8D, 0x10, 0x20, 0x02, 0x81, B, 0xD5, 0x40, 0xD9, 0xF1, 0xAD, 0x30, 0xAF},
        {0x40, 0xA1, 0xC8, 0x2E, 0x8D, 0x10, 0x20, 0x02, 0x81, B, 0xD5, 0x40, 0xD9, 0xF1, 0xAD, 0x30, 0xAF}},
    {13, 13}};
const InitRoutine initPnlG2 = {{{0x40, 0xA0, 0xC0, 0x2E, 0x20, 0x02, 0x81, B, 0xD5, 0x40, 0xD9, 0x44, 0xAF},
                                   {0x40, 0xA1, 0xC8, 0x2E, 0x20, 0x02, 0x81, B, 0xD5, 0x40, 0xD9, 0x44, 0xAF}},
    {0, 0}};
const InitRoutine initPnlG4 = {{{0x40, 0xA1, 0xC8, 0xA8, 0x0F, 0x8D, 0x14, 0xDA, 0x02, 0xAD, 0x30, 0xAF},
                                   {0x40, 0xA0, 0xC0, 0xA8, 0x0F, 0x8D, 0x14, 0xDA, 0x02, 0xAD, 0x30, 0xAF}},
    {0, 32}};
// The panel has 48 rows: multiplex ratio 48 (2F), or two thirds of it stay dark.
const InitRoutine initPnlG6 = {{{0x40, 0xA0, 0xC0, 0xA8, 0x2F, 0x8D, 0x14, 0xDA, 0x02, 0xAF},
                                   {0x40, 0xA1, 0xC8, 0xA8, 0x2F, 0x8D, 0x14, 0xDA, 0x02, 0xAF}},
    {0, 64}};
const InitRoutine initPnlG7 = {{{0x60, 0xA1, 0xC8, 0xA6, 0x81, B, 0xD5, 0x40, 0xD9, 0x44, 0xAF},
                                   {0x40, 0xA0, 0xC0, 0xA6, 0x81, B, 0xD5, 0x40, 0xD9, 0x44, 0xAF}},
    {4, 0}};
const InitRoutine initPnlG8 = {{{0x40, 0xA1, 0xC8, 0xA6, 0x81, B, 0xD5, 0x40, 0xD9, 0x44, 0xAF},
                                   {0x40, 0xA0, 0xC0, 0xA6, 0x81, B, 0xD5, 0x40, 0xD9, 0x44, 0xAF}},
    {0, 0}};
const InitRoutine initPnlG9 = {{{0xA0, 0x53, 0x81, B, 0xAF}, {0xA0, 0x40, 0x81, B, 0xAF}}, {0, 0}};
const InitRoutine initPnlG11 = {
    {{0xCA, D | 0x3F, 0xB3, D | 0x91, 0xA0, D | 0x10, D | 0x11, 0xB5, D | 0x00, 0xB4, D | 0xA0, D | 0xFD, 0xB1,
         D | 0xE8, 0xBB, D | 0x1F, 0xBE, D | 0x07, 0xAF},
        {0xCA, D | 0x3F, 0xB3, D | 0x91, 0xA0, D | 0x02, D | 0x11, 0xB5, D | 0x00, 0xB4, D | 0xA0, D | 0xFD, 0xB1,
            D | 0xE8, 0xBB, D | 0x1F, 0xBE, D | 0x07, 0xAF}},
    {112, 112}};

// By module index 5..16.
const InitRoutine* const graphicInits[] = {&initPnlG1, &initPnlG2, &initPnlG2, &initPnlG4, &initPnlG4, &initPnlG6,
    &initPnlG7, &initPnlG8, &initPnlG9, &initPnlG9, &initPnlG11, &initPnlG11};

// One transfer; runs of commands and of data each go as one group.
void graphicInit(const InitRoutine& r)
{
    int view = settings.view180 ? 1 : 0;
    vexColumnOffset = r.offset[view];
    uint8_t run[32];
    int n = 0, dc = 0;
    VexBufferClear();
    for (uint16_t b : r.bytes[view]) {
        int kind = b & D ? 1 : 0;
        if (n && kind != dc) {
            VexBufferFill(run, n, dc);
            n = 0;
        }
        dc = kind;
        run[n++] = b & B ? ContrastByte() : static_cast<uint8_t>(b);
    }
    VexBufferFill(run, n, dc);
    VexBufferOut();
}

// The text layouts' line format: the function set, or the double-height
// format followed by the function set with DH.
uint8_t textFunctionSet()
{
    return oled.index == 0 ? 0x38 : 0x3C;   // 4x20: no double-height line
}

void textInit()
{
    VexByteOut(0x3A, 0);   // function set, extended register
    VexByteOut(0x09, 0);   // 4-line mode
    VexByteOut(settings.view180 ? 0x06 : 0x05, 0);
    static const uint8_t doubleHeight[] = {0, 0x1C, 0x14, 0x10, 0x18};
    if (oled.index > 0 && oled.index < TextLayouts)
        VexByteOut(doubleHeight[oled.index], 0);
    VexByteOut(textFunctionSet(), 0);
    SetSSD1803Afont();
    VexByteOut(0x0D, 0);   // display on, blinking block cursor
    VexByteOut(0x01, 0);   // clear
    wait(3);
}

}   // namespace

// --- The output buffer and its framing --------------------------------------------

void VexBufferClear()
{
    VexBuffer& b = vexBuffer;
    ftdi.lock.lock();
    if (b.open)
        ftdi.lock.unlock();   // a transfer started again: the lock is held once
    b.open = true;
    b.count = 0;
    b.refused = false;
    b.i2c = oled.i2c;
    if (b.i2c) {
        VexBufferI2Cstart();
        VexBufferI2send(0x7A);
    }
}

int VexBufferFillSPI(const uint8_t* bytes, int n, int dc)
{
    if (n < 0 || !room(2 + 16 * static_cast<size_t>(n)))
        return 0;
    const Waves& w = waves();
    int d = dc ? 1 : 0;
    put(ftdi.idle & ~Cs);
    uint8_t* out = vexBuffer.bytes + vexBuffer.count;
    for (int i = 0; i < n; i++, out += 16)
        std::memcpy(out, w.spi[d][bytes[i]], 16);
    vexBuffer.count += 16 * n;
    // Chip select rises with the last bit still on the data line.
    uint8_t last = n ? out[-1] : static_cast<uint8_t>((ftdi.idle & ~Cs & ~Dc) | (d ? Dc : 0));
    put(last | Cs);
    return 1;
}

void VexBufferI2Cstart()
{
    if (!room(4))
        return;
    uint8_t p = ftdi.idle & ~Cs & ~Sda;
    put(p, 2);
    put(p & ~Sck, 2);
}

void VexBufferI2send(uint8_t v)
{
    if (!room(54))
        return;
    uint8_t p = ftdi.idle & ~Cs & ~Sck;
    for (int i = 0; i < 9; i++) {
        int bit = i < 8 ? v >> (7 - i) & 1 : 1;   // the ninth clock: acknowledge, SDA released
        p = static_cast<uint8_t>((p & ~Sda) | bit);
        put(p, 2);
        put(p | Sck, 2);
        put(p, 2);
    }
}

void VexBufferI2Cstop()
{
    if (!room(7))
        return;
    uint8_t p = ftdi.idle & ~Cs & ~Sck & ~Sda;
    put(p, 2);
    put(p | Sck, 2);
    put(p | Sck | Sda, 2);
    put(p | Sck | Sda | Cs);
}

int VexBufferFillI2C(const uint8_t* bytes, int n, int dc)
{
    if (n < 0 || !room(108 * static_cast<size_t>(n)))
        return 0;
    for (int i = 0; i < n; i++) {
        VexBufferI2send(dc ? 0xC0 : 0x80);
        VexBufferI2send(bytes[i]);
    }
    return 1;
}

int VexBufferFill(const uint8_t* bytes, int n, int dc)
{
    n &= 0xFFFF;
    return vexBuffer.i2c ? VexBufferFillI2C(bytes, n, dc) : VexBufferFillSPI(bytes, n, dc);
}

int VexBufferByte24(uint8_t value, int rs)
{
    if (!room(50))
        return 0;
    int r = rs ? 1 : 0;
    put(static_cast<uint8_t>((ftdi.idle & ~Cs & ~Dc) | (r ? Dc : 0)));
    const uint8_t* w = waves().frame[r][value];
    std::memcpy(vexBuffer.bytes + vexBuffer.count, w, 48);
    vexBuffer.count += 48;
    put(w[47] | Cs);
    return 1;
}

int VexBufferOut()
{
    VexBuffer& b = vexBuffer;
    if (!b.open) {   // no VexBufferClear before: the lock is taken here
        ftdi.lock.lock();
        b.open = true;
    }
    int ok = 0;
    if (LinkOpen() && !b.refused) {
        if (b.i2c)
            VexBufferI2Cstop();
        put(ftdi.idle);
        ok = LinkWriteHeld(b.bytes, b.count);   // the lock is held since VexBufferClear
        // A board that fails a write is gone: the next board check opens it
        // again and repairs the picture.
        if (!ok)
            LinkClose();
    }
    if (b.open) {
        b.open = false;
        ftdi.lock.unlock();
    }
    return ok;
}

void Command2buffer(uint8_t b)
{
    VexBufferFill(&b, 1, 0);
}

void Data2buffer(uint8_t b)
{
    VexBufferFill(&b, 1, 1);
}

void VexByteOut(uint8_t code, int dc)
{
    VexBufferClear();
    if (textModule())
        VexBufferByte24(code, dc);
    else
        VexBufferFill(&code, 1, dc);
    VexBufferOut();
}

// --- The controllers -----------------------------------------------------------------

void VexInit()
{
    Guard g(ftdi.lock);
    vexColumnOffset = 0;
    if (!LinkOpen())
        return;
    if (textModule())
        textInit();
    else if (oled.index >= TextLayouts && oled.index < ModuleCount)
        graphicInit(*graphicInits[oled.index - TextLayouts]);
    OLED_brightness();
}

void SetSSD1803Afont()
{
    Guard g(ftdi.lock);
    if (!textModule() || !LinkOpen())
        return;
    VexByteOut(0x3A, 0);
    VexByteOut(0x72, 0);   // ROM selection, its data byte follows
    VexByteOut(settings.font == 'B' ? 0x04 : settings.font == 'C' ? 0x0C : 0x00, 1);
    VexByteOut(textFunctionSet(), 0);
}

void VexReset()
{
    Guard g(ftdi.lock);
    if (!ftdi.backend)
        return;
    VirtualBoardFollowModule(oled.index);
    const uint8_t resetLow = ftdi.idle & ~Res;
    DispVoltCbusOut(0);
    wait(50);
    LinkWrite(&resetLow, 1);
    wait(50);
    LinkWrite(&ftdi.idle, 1);
    wait(50);
    DispVoltCbusOut(stromdlg.percent);
    wait(50);
    VexInit();
    if (!textModule()) {
        VexGrafikBereichOut(0, 0, oled.width - 1, oled.height - 1);
        return;
    }
    VexTextBereichOut(1, 1, term.columns, term.rows);
    if (!term.scrollPending)
        VexTextCursorPos(term.column, term.row);
    else
        VexByteOut(0x0C, 0);
}

void VexTextCursorPos(int col, int row)
{
    if (!textModule() || !LinkOpen())
        return;
    VexByteOut(static_cast<uint8_t>(0x80 + (row - 1) * 0x20 + (col - 1)), 0);
}

void VexTextBereichOut(int col1, int row1, int col2, int row2)
{
    if (!textModule() || !LinkOpen())
        return;
    col1 = std::max(col1, 1);
    row1 = std::max(row1, 1);
    col2 = std::min(col2, static_cast<int>(Terminal::MaxColumns));
    row2 = std::min(row2, static_cast<int>(Terminal::MaxRows));
    VexBufferClear();
    for (int r = row1; r <= row2; r++) {
        VexBufferByte24(static_cast<uint8_t>(0x80 + (r - 1) * 0x20 + (col1 - 1)), 0);
        for (int c = col1; c <= col2; c++)
            VexBufferByte24(term.text[r - 1][c - 1], 1);
    }
    VexBufferOut();
}

