// The virtual starter board: a module on a board that exists only in memory.
// It takes what the link would write to a real board (pin bytes on the eight
// data lines, bit-mode calls on the CBUS lines), decodes the waveform as the
// module samples it, runs a model of the module's controller and shows what
// the module's glass would show. Whatever it cannot make sense of goes into
// its log as an "error:" line, so it serves as the oracle for everything sent
// to a real module.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- The controllers -------------------------------------------------------

// A command and the parameters still to come.
struct VCommand {
    uint8_t code = 0;
    uint8_t need = 0, got = 0;
    uint8_t arg[16] = {};
};

// The controllers' registers; their memory is kept apart in the board record,
// as a reset leaves it as it was.

// SSD1309 family: monochrome, pages of 8 rows, 128 or 132 columns.
struct VPageCtl {
    int ramCols = 128;
    int col = 0, page = 0;
    int mode = 2;   // 0 horizontal, 1 vertical, 2 page addressing
    int colStart = 0, colEnd = 127, pageStart = 0, pageEnd = 7;
    bool segRemap = false, comRemap = false;
    int startLine = 0, offset = 0, mux = 64;
    int contrast = 0x7F;
    bool on = false, inverse = false, allOn = false;
};

// SSD1327: 128 x 128 grey, two pixels a byte.
struct V1327 {
    int col = 0, row = 0;
    int colStart = 0, colEnd = 63, rowStart = 0, rowEnd = 127;
    uint8_t remap = 0;   // the A0 parameter
    int startLine = 0, offset = 0, mux = 128;
    int contrast = 0x7F;
    int show = 0;   // 0 normal, 1 all lit, 2 all dark, 3 inverse
    bool on = false;
};

// SSD1322: 480 x 128 grey, column units of four pixels (one 16-bit word).
struct V1322 {
    int col = 0, row = 0;
    int colStart = 0, colEnd = 119, rowStart = 0, rowEnd = 127;
    uint8_t remapA = 0, remapB = 0x01;
    int startLine = 0, offset = 0, mux = 128;
    int contrast = 0x7F;
    int show = 0;   // 0 normal, 1 all lit, 2 all dark, 3 inverse
    bool on = false;
    bool writing = false;   // after 0x5C until the next command
    int halfUnit = -1;      // first byte of a unit, waiting for its second
};

// SSD1803A: character controller, 4 lines of 20 on this panel.
struct V1803 {
    int ac = 0;                                                 // address counter
    bool toCgram = false;                                       // data goes to CGRAM (after a CGRAM address)
    bool re = false, is = false, sd = false;                    // register selects
    bool lines2 = false, dh = false, be = false, rev = false;   // function set
    bool fw = false, bw = false, nw = false;                    // extended function set
    bool bdc = true, bds = false;                               // common and segment direction
    bool increment = true, shiftOnWrite = false;                // entry mode
    bool on = false, cursor = false, blink = false;
    bool powerDown = false;
    int ud = 0;      // double-height format, 0..3
    int shift = 0;   // display shift
    int contrast = 0, oledContrast = 0x7F;
    char rom = 'A';
    bool romPending = false;        // 0x72 sent, its data byte expected
    bool contrastPending = false;   // 0x81 sent in the OLED command set
    int oledParams = 0;             // other OLED commands' parameters to skip
};

// --- The board --------------------------------------------------------------

enum class VChip : uint8_t { None, Ssd1803a, Page, Ssd1327, Ssd1322 };
enum class VBus : uint8_t { Spi, I2c, Frame24 };

// Which part of controller memory a panel shows: glass column g is segment
// segFirst + g * segStep, glass row r is common comFirst + r * comStep.
struct VWiring {
    VChip chip = VChip::None;
    VBus bus = VBus::Spi;
    int width = 0, height = 0;
    int ramCols = 128;
    int segFirst = 0, segStep = 1, comFirst = 0, comStep = 1;
    bool round = false;
};

struct VBoard {
    int module = -1;   // catalogue index, -1 when nothing is plugged
    VWiring wiring;
    std::vector<uint8_t> roundMask;   // 128 x 128, 1 inside the circle

    // The FTDI chip as the board sees it.
    bool bitBang = false;    // data lines in asynchronous bit-bang mode
    uint8_t direction = 0;   // data-line outputs; inputs read high
    uint8_t lines = 0xFF;    // data-line levels the module saw last
    uint8_t cbus = 0x0F;     // CBUS levels

    // The voltage setter.
    bool supplyOn = false;
    int setterValue = -1;   // last value latched, -1 before any frame
    bool setterSelected = false;
    int setterBits = 0;
    uint32_t setterShift = 0;

    // Bus decoding.
    bool selected = false;       // SPI: chip select low; I2C: between start and stop
    int bits = 0;                // bits of the byte being shifted in
    uint32_t shift = 0;          // the byte being shifted in
    uint8_t lowNibble = 0;       // SSD1803A: first half of the byte in a frame
    int frameBytes = 0;          // bytes taken in this chip-select period or I2C transfer
    bool rs = false;             // SSD1803A: RS of the current frame
    bool frameBad = false;       // rest of the frame ignored after an error
    bool i2cAddressed = false;   // our address was on the bus
    bool i2cAwaitAck = false;
    int i2cControl = 0;     // 0: control byte next, 1: one byte, 2: stream
    bool i2cData = false;   // D/C from the control byte

    // Controller memory.
    uint8_t pageRam[8][132] = {};      // SSD1309 family: pages of 8 rows, bit 0 on top
    uint8_t greyRam[128][64] = {};     // SSD1327: left pixel in the low nibble
    uint16_t unitRam[128][120] = {};   // SSD1322: first byte of a unit in the high half
    uint8_t ddram[128] = {};
    uint8_t cgram[64] = {};

    // Controller registers (only those of the plugged module are used).
    VCommand cmd;
    bool addressed = false;   // an address window was set since reset
    bool beyondLogged = false;
    VPageCtl page;
    V1327 ssd1327;
    V1322 ssd1322;
    V1803 text;

    // Log: one line per transfer, "error:" lines where it could not decode.
    std::vector<std::string> log;
    bool logTransfers = true;   // false: only errors are kept
    std::string line;           // the transfer being decoded
    int runKind = -1;           // 0 command, 1 data, 2 I2C address, -1 none yet
    int runCount = 0;
};

extern VBoard vboard;

// Unplugs the module and forgets everything.
void VBoardReset();

// --- What the link drives ---------------------------------------------------

// Plugs catalogue module `index` (0..16): fresh controller, power-on RAM,
// supply off, data lines not yet in bit-bang mode.
void VBoardPlug(int index);
// Data-line bytes in asynchronous bit-bang mode, in order.
void VBoardWrite(const uint8_t* pins, size_t n);
// FT_SetBitMode: mode 0x20 drives the CBUS lines (the voltage setter), mode 1
// the data lines with `mask` as their direction.
void VBoardBitMode(uint8_t mask, uint8_t mode);

// --- What it shows ----------------------------------------------------------

struct VBoardPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> level;   // 0 dark .. 15 lit per panel pixel, rows from the top; 16 no pixel
};

// The glass now: dark when the supply or the display is off. On the text
// module a blinking cursor shows in its lit phase when `blinkOn`.
VBoardPicture VBoardGlass(bool blinkOn = true);
// Text module: the 20 characters of displayed line `row` (from 0, top to
// bottom in the controller's own order; a double-height line counts once);
// empty for a line that is not shown.
std::string VBoardTextLine(int row);
const std::vector<std::string>& VBoardLog();
void VBoardLogClear();

// Percent of the voltage scale for a setter value (the first of equal
// values), -1 when the value is not in the table.
int VBoardSetterPercent(int value);
