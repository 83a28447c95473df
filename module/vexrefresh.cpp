// The refresh of a graphic module: a rectangle of the display bitmap in the
// memory layout of the module's controller, with its address window, as one
// transfer. The bitmap, not display memory, is read, so that grey pictures
// reach the module as the window shows them.
#include <algorithm>
#include <cstring>

#include "module/ftdi.h"
#include "module/vex.h"
#include "records/catalogue.h"
#include "render/skin.h"

namespace {

// Row y of the display bitmap (rows are stored bottom-up), or null outside
// it. The caller holds skin.lock.
const uint8_t* bitmapRow(int y)
{
    const Dib& d = skin.display;
    if (y < 0 || y >= d.height || !d.bits)
        return nullptr;
    return d.bits + static_cast<size_t>(d.height - 1 - y) * d.stride;
}

}   // namespace

int GetPageBW(uint8_t* buf, int page, int x1, int x2)
{
    static const uint8_t dark[256] = {};
    const uint8_t* rows[8];
    for (int k = 0; k < 8; k++) {
        const uint8_t* row = bitmapRow(8 * page + k);
        rows[k] = row ? row : dark;
    }
    int n = std::max(x2 - x1 + 1, 0);
    int from = std::max(x1, 0), to = std::min({x2, skin.display.width - 1, 255});
    std::memset(buf, 0, n);
    // Eight columns at a time: bit 3 of each pixel (lit for 8..15, dark for
    // 16) moved to the bit of its row.
    constexpr uint64_t Bit3 = 0x0808080808080808;
    int x = from;
    for (; x + 8 <= to + 1; x += 8) {
        uint64_t acc = 0;
        for (int k = 0; k < 8; k++) {
            uint64_t w;
            std::memcpy(&w, rows[k] + x, 8);
            acc |= (w & Bit3) >> 3 << k;
        }
        std::memcpy(buf + (x - x1), &acc, 8);
    }
    for (; x <= to; x++) {
        unsigned b = 0;
        for (int k = 0; k < 8; k++)
            b |= (rows[k][x] >> 3 & 1u) << k;
        buf[x - x1] = static_cast<uint8_t>(b);
    }
    return n;
}

int GetLine16grey(uint8_t* buf, int x1, int x2, int y)
{
    const uint8_t* row = bitmapRow(y);
    int w = skin.display.width, n = 0;
    auto at = [&](int x) { return row && x >= 0 && x < w ? row[x] & 15 : 0; };
    for (int x = x1; x < x2; x += 2)
        buf[n++] = static_cast<uint8_t>(at(x) | at(x + 1) << 4);
    return n;
}

void SSD1309out(int x1, int y1, int x2, int y2)
{
    uint8_t cols[256];
    int column = x1 + vexColumnOffset;
    VexBufferClear();
    for (int p = y1 / 8; p <= y2 / 8; p++) {
        uint8_t address[3] = {static_cast<uint8_t>(0xB0 + p), static_cast<uint8_t>(0x10 + column / 16),
            static_cast<uint8_t>(column % 16)};
        VexBufferFill(address, 3, 0);
        VexBufferFill(cols, GetPageBW(cols, p, x1, x2), 1);
    }
    VexBufferOut();
}

void SSD1327out(int x1, int y1, int x2, int y2)
{
    uint8_t pairs[128];
    int c1 = x1 / 2, c2 = x2 / 2;
    VexBufferClear();
    for (int y = y1; y <= y2; y++) {
        uint8_t window[6] = {0x15, static_cast<uint8_t>(c1), static_cast<uint8_t>(c2), 0x75, static_cast<uint8_t>(y),
            static_cast<uint8_t>(y)};
        VexBufferFill(window, 6, 0);
        VexBufferFill(pairs, GetLine16grey(pairs, 2 * c1, 2 * c2 + 1, y), 1);
    }
    VexBufferOut();
}

void SSD1322out(int x1, int y1, int x2, int y2)
{
    uint8_t row[256];
    int c1 = x1 / 4, c2 = x2 / 4, base = vexColumnOffset / 4;
    VexBufferClear();
    Command2buffer(0x15);
    Data2buffer(static_cast<uint8_t>(base + c1));
    Data2buffer(static_cast<uint8_t>(base + c2));
    Command2buffer(0x75);
    Data2buffer(static_cast<uint8_t>(y1));
    Data2buffer(static_cast<uint8_t>(y2));
    Command2buffer(0x5C);   // write to display RAM
    for (int y = y1; y <= y2; y++) {
        int n = GetLine16grey(row, 4 * c1, 4 * c2 + 3, y);
        // A unit of pixels a b c d goes out as 16d + c, then 16b + a.
        for (int k = 0; k + 1 < n; k += 2)
            std::swap(row[k], row[k + 1]);
        VexBufferFill(row, n, 1);
    }
    VexBufferOut();
}

void VexGrafikBereichOut(int x1, int y1, int x2, int y2)
{
    if (!LinkOpen() || !oled.graphicModuleId)
        return;
    std::lock_guard<std::recursive_mutex> g(ftdi.lock);
    // The controller may have been reset or swapped since the last refresh.
    VexInit();
    std::lock_guard<std::mutex> l(skin.lock);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min({x2, oled.width - 1, skin.display.width - 1});
    y2 = std::min({y2, oled.height - 1, skin.display.height - 1});
    if (x1 > x2 || y1 > y2)
        return;
    if (oled.index >= 15)
        SSD1322out(x1, y1, x2, y2);
    else if (oled.index >= 13)
        SSD1327out(x1, y1, x2, y2);
    else
        SSD1309out(x1, y1, x2, y2);
}
