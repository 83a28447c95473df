#include "render/winbitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "records/catalogue.h"
#include "records/display.h"
#include "platform/refresh.h"
#include "platform/host.h"
#include "render/skin.h"

namespace {

// The eight pixels of a byte, most significant bit first, as eight bytes
// that are 0xFF where the bit is set.
const std::array<uint64_t, 256> spread = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; b++) {
        uint8_t px[8];
        for (int k = 0; k < 8; k++)
            px[k] = b & 0x80 >> k ? 0xFF : 0;
        std::memcpy(&t[b], px, 8);
    }
    return t;
}();
constexpr uint64_t EveryByte = 0x0101010101010101;

bool clipToDisplay(int& x1, int& y1, int& x2, int& y2)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, disp.lastCol);
    y2 = std::min(y2, disp.lastRow);
    return x1 <= x2 && y1 <= y2;
}

// The round mask's row of display row y, or null without a mask.
const uint8_t* maskRow(int y)
{
    const Dib& m = skin.mask;
    return m.bits ? m.bits + (m.height - 1 - y) * m.stride : nullptr;
}

} // namespace

void ber2dib(int x1, int y1, int x2, int y2)
{
    if (!clipToDisplay(x1, y1, x2, y2))
        return;
    {
        std::lock_guard<std::mutex> l(skin.lock);
        Dib& d = skin.display;
        if (d.bits && d.width == disp.width && d.height == disp.height) {
            for (int y = y1; y <= y2; y++) {
                const uint8_t* src = disp.mem + y * disp.bytesPerRow;
                const uint8_t* mask = maskRow(y);
                uint8_t* row = d.bits + (d.height - 1 - y) * d.stride;
                for (int c = x1 / 8; c <= x2 / 8; c++) {
                    uint8_t s = disp.displayOn ? src[c] : 0;
                    uint8_t m = mask ? mask[c] : 0xFF;
                    // 16 where the mask is clear, else 15 for a lit bit, else 0.
                    uint64_t px = (spread[s & m] & 15 * EveryByte) | (spread[~m & 0xFF] & 16 * EveryByte);
                    // The last byte may hold bits beyond the display's width,
                    // which the row need not have room for. (Whole bytes take a
                    // fixed-size copy: a plain store, which ThreadSanitizer
                    // sees; GCC leaves a short variable copy uninstrumented.)
                    int n = disp.width - 8 * c;
                    if (n >= 8)
                        std::memcpy(row + 8 * c, &px, 8);
                    else
                        std::memcpy(row + 8 * c, &px, n);
                }
            }
        }
    }
    // Whole bytes were converted: the pixels beside the rectangle in them may
    // have changed too (a grey picture there is replaced), so they are shown
    // and sent as well.
    WindowDraw(x1 & ~7, y1, std::min(x2 | 7, disp.lastCol), y2);
}

void WindowDraw(int x1, int y1, int x2, int y2)
{
    int z = oled.zoom;
    // Read without the lock: the placement changes only on this thread.
    const Rect& o = skin.display.placement;
    Host_Repaint((o.left + x1) * z, (o.top + y1) * z, (o.left + x2) * z + z, (o.top + y2) * z + z);
    if (oled.graphicModuleId)
        VexGrafikBereichOut(x1, y1, x2, y2);
}

void UpdateBereich()
{
    ber2dib(disp.upd.x1, disp.upd.y1, disp.upd.x2, disp.upd.y2);
}

void UpdateAktBer()
{
    disp.upd = disp.akt;
    UpdateBereich();
}

void UpdateDisplay()
{
    ber2dib(0, 0, disp.lastCol, disp.lastRow);
}

void DibGreyRow(int x, int y, const uint8_t* levels, int count)
{
    if (y < 0 || y > disp.lastRow)
        return;
    std::lock_guard<std::mutex> l(skin.lock);
    const uint8_t* mask = maskRow(y);
    for (int i = 0; i < count && x + i <= disp.lastCol; i++) {
        int c = x + i;
        bool outside = mask && !(mask[c / 8] & 0x80 >> (c & 7));
        int v = i % 2 ? levels[i / 2] & 15 : levels[i / 2] >> 4;
        PutDIB256pix(c, y, static_cast<uint8_t>(outside ? 16 : v), skin.display);
    }
}

void DibGreyLayers(int x, int y, int w, int h, const uint8_t* mask, const uint8_t* layer1, const uint8_t* layer2)
{
    int rowBytes = (w + 7) / 8;
    std::lock_guard<std::mutex> l(skin.lock);
    for (int r = 0; r < h && y + r <= disp.lastRow; r++) {
        for (int c = 0; c < w && x + c <= disp.lastCol; c++) {
            long i = static_cast<long>(r) * rowBytes + c / 8;
            uint8_t bit = static_cast<uint8_t>(0x80 >> (c & 7));
            if (mask[i] & bit)
                PutDIB256pix(x + c, y + r, (layer1[i] & bit ? 5 : 0) + (layer2[i] & bit ? 10 : 0), skin.display);
        }
    }
}

void WindowDrawClipped(int x1, int y1, int x2, int y2)
{
    if (clipToDisplay(x1, y1, x2, y2))
        WindowDraw(x1, y1, x2, y2);
}
