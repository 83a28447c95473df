// Output to a real module on the starter board: the pin-byte framing of the
// SPI bus, the I2C bus (PNL-G4) and the text controller's serial frame, the
// controllers' reset and initialisation, the text module's characters and
// the refresh of a graphic module from the display bitmap. Without an open
// board every call returns at once.
//
// A transfer is built in the one output buffer from VexBufferClear to
// VexBufferOut and goes out in one write. The link's lock is held from the
// clear to the end of the write, so that transfers started on the user
// interface (font menu, command files) never interleave with the
// interpreter's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/refresh.h"

struct VexBuffer {
    static constexpr size_t Size = 400000;
    uint8_t bytes[Size];
    uint32_t count = 0;
    bool refused = false;   // a fill did not fit: the transfer is not sent
    bool open = false;      // between VexBufferClear and VexBufferOut (lock held)
    bool i2c = false;       // the transfer is framed for I2C
};

extern VexBuffer vexBuffer;

// Controller column that display column 0 is written to (set by the init).
extern int vexColumnOffset;

// Starts a transfer: takes the link's lock, empties the buffer and, on the
// I2C module, appends the start condition and the address 0x7A.
void VexBufferClear();
// n bytes as commands (dc 0) or data (dc 1), framed for the module's bus.
// 0 when they do not fit: nothing is appended and the transfer is dropped.
int VexBufferFill(const uint8_t* bytes, int n, int dc);
int VexBufferFillSPI(const uint8_t* bytes, int n, int dc);
int VexBufferFillI2C(const uint8_t* bytes, int n, int dc);
void VexBufferI2Cstart();
void VexBufferI2Cstop();
void VexBufferI2send(uint8_t b);
// One SSD1803A serial frame of `value` with RS.
int VexBufferByte24(uint8_t value, int rs);
// Ends the transfer: writes it to the board in one call and releases the
// lock. 1 when it was written; a failed write closes the board.
int VexBufferOut();
void Command2buffer(uint8_t b);
void Data2buffer(uint8_t b);

// Resets the module and brings it up to date: supply off, reset pulse,
// supply on, initialisation, the whole display.
void VexReset();
// Sends the character-ROM choice ("font") to the text module.
void SetSSD1803Afont();

// Refresh paths by controller (display rectangle, inclusive).
void SSD1309out(int x1, int y1, int x2, int y2);
void SSD1327out(int x1, int y1, int x2, int y2);
void SSD1322out(int x1, int y1, int x2, int y2);
// Columns x1..x2 of an 8-row page from the display bitmap, bit 0 the top
// row; returns the count.
int GetPageBW(uint8_t* buf, int page, int x1, int x2);
// Pixel pairs of row y from x1 (even) to x2 (odd), the left pixel in the low
// nibble; returns the count.
int GetLine16grey(uint8_t* buf, int x1, int x2, int y);

// --- Command files ----------------------------------------------------------

// Sends the values of a command file, the text after its 20 header
// characters (zero-terminated), each byte in its own transfer: C lines as
// commands, D lines as data. The whole file goes out without a transfer of
// another thread in between.
void VexCommandsOut(const char* text);
// The parser's steps. Each stops at the zero byte that ends the text.
// The start of the next line: the rest of this one skipped, then every
// control character.
const char* nextline(const char* p);
// The next value start (digit, "$", "%", a quote), ";", CR, LF or the end.
const char* nextvalue(const char* p);
// Past blanks and tabs.
const char* nextchar(const char* p);
// One number, decimal, "$" hexadecimal or "%" binary, modulo 256; a value
// start with no digits after it is 0. The position after it.
const char* getvalue(const char* p, uint8_t* value);
