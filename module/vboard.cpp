#include "module/vboard.h"

#include <cstdarg>
#include <cstdio>

#include "module/stromdlg.h"
#include "module/vboard_parts.h"
#include "platform/inflate.h"
#include "records/catalogue.h"

VBoard vboard;

namespace {

// How each catalogue module is wired. The columns and rows a panel shows
// follow from its init sequences: both "view180" variants must put display
// column x and row y on the same glass pixel (turned by 180 degrees), and
// that holds only for one RAM width and one first segment and common. For
// example PNL-G7 writes column x to RAM x + 4 with the segment remap on and
// to RAM x with it off, which lands on the same segments only in a RAM of
// 132 columns; PNL-G4 writes to RAM x remapped and to RAM x + 32 plain,
// which are segments 127 - x and 32 + x: the panel shows segments 32..127,
// the first of them on the right.
const VWiring wirings[ModuleCount] = {
    {VChip::Ssd1803a, VBus::Frame24, 240, 96, 0, 0, 1, 0, 1, false},
    {VChip::Ssd1803a, VBus::Frame24, 240, 96, 0, 0, 1, 0, 1, false},
    {VChip::Ssd1803a, VBus::Frame24, 240, 96, 0, 0, 1, 0, 1, false},
    {VChip::Ssd1803a, VBus::Frame24, 240, 96, 0, 0, 1, 0, 1, false},
    {VChip::Ssd1803a, VBus::Frame24, 240, 96, 0, 0, 1, 0, 1, false},
    {VChip::Page, VBus::Spi, 102, 64, 128, 13, 1, 0, 1, false},          // PNL-G1
    {VChip::Page, VBus::Spi, 128, 64, 128, 0, 1, 0, 1, false},           // PNL-G2
    {VChip::Page, VBus::Spi, 128, 64, 128, 0, 1, 0, 1, false},           // PNL-G3
    {VChip::Page, VBus::I2c, 96, 16, 128, 127, -1, 15, -1, false},       // PNL-G4
    {VChip::Page, VBus::Spi, 96, 16, 128, 127, -1, 15, -1, false},       // PNL-G5
    {VChip::Page, VBus::Spi, 64, 48, 128, 0, 1, 0, 1, false},            // PNL-G6
    {VChip::Page, VBus::Spi, 128, 32, 132, 127, -1, 31, -1, false},      // PNL-G7
    {VChip::Page, VBus::Spi, 128, 64, 128, 127, -1, 63, -1, false},      // PNL-G8
    {VChip::Ssd1327, VBus::Spi, 128, 128, 0, 127, -1, 127, -1, false},   // PNL-G9
    {VChip::Ssd1327, VBus::Spi, 128, 128, 0, 127, -1, 127, -1, true},    // PNL-G10
    {VChip::Ssd1322, VBus::Spi, 256, 64, 0, 112, 1, 63, -1, false},      // PNL-G11
    {VChip::Ssd1322, VBus::Spi, 256, 64, 0, 112, 1, 63, -1, false},      // PNL-G12
};

constexpr uint8_t SetterData = 1, SetterClock = 2, SetterSelect = 4, SupplyEnable = 8;

// The round panel's circle, from the mask the window uses, so that the glass
// and the window agree on every edge pixel.
std::vector<uint8_t> loadRoundMask(const EmbeddedBlob* blob)
{
    std::vector<uint8_t> bmp = AllocAndUncompress(blob->data, blob->size, 2110);
    std::vector<uint8_t> inside(128 * 128, 1);
    if (bmp.size() < 62)
        return inside;
    size_t bits = bmp[10] | bmp[11] << 8 | bmp[12] << 16;
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            size_t at = bits + static_cast<size_t>(127 - y) * 16 + x / 8;   // rows bottom-up
            inside[y * 128 + x] = at < bmp.size() && (bmp[at] >> (7 - x % 8) & 1);
        }
    return inside;
}

void setterFrameEnd()
{
    VBoard& b = vboard;
    b.setterSelected = false;
    if (b.setterBits != 16 || (b.setterShift >> 8 & 0xFF) != 0x11) {
        if (b.setterBits != 16)
            VBoardError("voltage setter frame of %d bits, 16 expected", b.setterBits);
        else
            VBoardError("voltage setter command %02X, 11 expected", b.setterShift >> 8 & 0xFF);
        return;
    }
    b.setterValue = b.setterShift & 0xFF;
    int percent = VBoardSetterPercent(b.setterValue);
    if (percent < 0)
        VBoardError("voltage setter value %d is not in the voltage table", b.setterValue);
    if (!b.supplyOn)
        VBoardNote("voltage Off (setter value %d), supply off", b.setterValue);
    else if (percent >= 0) {
        float volts = 11.1f * percent / 100 + 6.1f;
        VBoardNote("voltage %d %% (setter value %d), %2.1f V, supply on", percent, b.setterValue, volts);
    } else
        VBoardNote("voltage setter value %d, supply on", b.setterValue);
}

void cbusOut(uint8_t mask)
{
    VBoard& b = vboard;
    // Lines the mask leaves as inputs float high on the board.
    uint8_t dir = mask >> 4;
    uint8_t level = (mask & dir & 0x0F) | (~dir & 0x0F);
    uint8_t fell = b.cbus & ~level, rose = level & ~b.cbus;
    b.cbus = level;
    b.supplyOn = level & SupplyEnable;
    if (fell & SetterSelect) {
        b.setterSelected = true;
        b.setterBits = 0;
        b.setterShift = 0;
    }
    if (b.setterSelected && (rose & SetterClock)) {
        b.setterShift = b.setterShift << 1 | (level & SetterData);
        b.setterBits++;
    }
    if (rose & SetterSelect && b.setterSelected)
        setterFrameEnd();
}

void appendf(std::string& s, const char* fmt, va_list ap)
{
    char buf[256];
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    s.append(buf, n < 0 ? 0 : n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1);
}

// Controller memory holds noise at power-on, as a real one does: a refresh
// that misses part of the panel shows.
uint32_t nextNoise(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

}   // namespace

void VBoardReset()
{
    vboard = VBoard{};
}

void VBoardError(const char* fmt, ...)
{
    std::string s = "error: ";
    va_list ap;
    va_start(ap, fmt);
    appendf(s, fmt, ap);
    va_end(ap);
    vboard.log.push_back(std::move(s));
}

void VBoardNote(const char* fmt, ...)
{
    std::string s;
    va_list ap;
    va_start(ap, fmt);
    appendf(s, fmt, ap);
    va_end(ap);
    vboard.log.push_back(std::move(s));
}

namespace {

constexpr int ShownBytes = 16;   // of a run of bytes in a log line

void closeRun()
{
    VBoard& b = vboard;
    if (b.runCount > ShownBytes)
        b.line += " ... (" + std::to_string(b.runCount) + " bytes)";
}

}   // namespace

void VBoardLogByte(uint8_t v, int data)
{
    VBoard& b = vboard;
    if (!b.logTransfers)
        return;
    if (b.runKind != data) {
        closeRun();
        b.line += data == 2 ? " addr" : data ? " data" : " cmd";
        b.runKind = data;
        b.runCount = 0;
    }
    if (b.runCount++ < ShownBytes) {
        static const char hex[] = "0123456789ABCDEF";
        char s[3] = {' ', hex[v >> 4], hex[v & 15]};
        b.line.append(s, 3);
    }
}

void VBoardLogEnd(const char* bus)
{
    VBoard& b = vboard;
    if (b.runKind >= 0) {
        closeRun();
        b.log.push_back(bus + (":" + b.line));
    }
    b.line.clear();
    b.runKind = -1;
    b.runCount = 0;
}

const std::vector<std::string>& VBoardLog()
{
    return vboard.log;
}

void VBoardLogClear()
{
    vboard.log.clear();
}

int VBoardSetterPercent(int value)
{
    for (int p = 0; p <= 100; p++)
        if (voltTable[p] == value)
            return p;
    return -1;
}

void VBoardPowerOnMemory()
{
    VBoard& b = vboard;
    uint32_t x = 0x2545F491u + static_cast<uint32_t>(b.module);
    for (auto& row : b.pageRam)
        for (uint8_t& v : row)
            v = static_cast<uint8_t>(nextNoise(x));
    for (auto& row : b.greyRam)
        for (uint8_t& v : row)
            v = static_cast<uint8_t>(nextNoise(x));
    for (auto& row : b.unitRam)
        for (uint16_t& v : row)
            v = static_cast<uint16_t>(nextNoise(x));
    for (uint8_t& v : b.ddram)
        v = static_cast<uint8_t>(0x20 + nextNoise(x) % 0x60);
    for (uint8_t& v : b.cgram)
        v = static_cast<uint8_t>(nextNoise(x) & 0x1F);
}

void VBoardPlug(int index)
{
    VBoardReset();
    if (index < 0 || index >= ModuleCount) {
        VBoardError("no module %d in the catalogue", index);
        return;
    }
    VBoard& b = vboard;
    b.module = index;
    b.wiring = wirings[index];
    b.page.ramCols = b.wiring.ramCols;
    if (b.wiring.round && moduleCatalogue[index].mask)
        b.roundMask = loadRoundMask(moduleCatalogue[index].mask);
    VBoardControllerReset();
    VBoardPowerOnMemory();
    VBoardNote("plugged %s, %d x %d", moduleCatalogue[index].name, b.wiring.width, b.wiring.height);
}

void VBoardBitMode(uint8_t mask, uint8_t mode)
{
    VBoard& b = vboard;
    if (mode == 0x20) {
        // CBUS bit-bang takes the chip out of the data lines' bit-bang mode.
        b.bitBang = false;
        cbusOut(mask);
        return;
    }
    // Leaving CBUS bit-bang releases the setter's select: the frame ends.
    if (b.setterSelected)
        setterFrameEnd();
    if (mode == 1) {
        b.bitBang = true;
        b.direction = mask;
        VBoardNote("data lines: bit-bang, direction %02X", mask);
    } else if (mode == 0) {
        b.bitBang = false;
        VBoardNote("data lines: bit mode reset");
    } else {
        b.bitBang = false;
        VBoardError("bit mode %02X is not one the board uses", mode);
    }
}

VBoardPicture VBoardGlass(bool blinkOn)
{
    VBoard& b = vboard;
    VBoardPicture pic;
    if (b.module < 0)
        return pic;
    const VWiring& w = b.wiring;
    pic.width = w.width;
    pic.height = w.height;
    pic.level.assign(static_cast<size_t>(w.width) * w.height, 0);
    if (b.supplyOn) {
        if (w.chip == VChip::Ssd1803a) {
            if (Ssd1803Shows())
                Ssd1803Glass(pic, blinkOn);
        } else {
            int (*levelAt)(int, int) = w.chip == VChip::Page ? (b.page.on ? PageLevel : nullptr)
                : w.chip == VChip::Ssd1327                   ? (b.ssd1327.on ? Ssd1327Level : nullptr)
                                                             : (b.ssd1322.on ? Ssd1322Level : nullptr);
            if (levelAt)
                for (int y = 0; y < w.height; y++)
                    for (int x = 0; x < w.width; x++)
                        pic.level[y * w.width + x] = static_cast<uint8_t>(levelAt(x, y));
        }
    }
    if (!b.roundMask.empty())
        for (size_t i = 0; i < pic.level.size() && i < b.roundMask.size(); i++)
            if (!b.roundMask[i])
                pic.level[i] = 16;
    return pic;
}

void VBoardControllerReset()
{
    VBoard& b = vboard;
    b.cmd = VCommand{};
    b.addressed = false;
    b.beyondLogged = false;
    // Registers only: controller memory keeps what it held.
    b.page = VPageCtl{};
    b.page.ramCols = b.wiring.ramCols;
    b.ssd1327 = V1327{};
    b.ssd1322 = V1322{};
    b.text = V1803{};
}

void VBoardControllerByte(uint8_t v, bool data)
{
    switch (vboard.wiring.chip) {
    case VChip::Page: PageByte(v, data); break;
    case VChip::Ssd1327: Ssd1327Byte(v, data); break;
    case VChip::Ssd1322: Ssd1322Byte(v, data); break;
    case VChip::Ssd1803a: Ssd1803Byte(v, data); break;
    case VChip::None: break;
    }
}

void VBoardControllerRun(const uint8_t* v, size_t n, bool data)
{
    if (vboard.wiring.chip == VChip::Page) {
        PageRun(v, n, data);
        return;
    }
    for (size_t i = 0; i < n; i++)
        VBoardControllerByte(v[i], data);
}
