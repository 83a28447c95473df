/*
 * Shifts a voltage setting into the board's voltage setter by driving the four CBUS lines, one
 * bit-mode call per edge, and then puts the data lines back into asynchronous bit-bang mode. The
 * window helpers follow the percent kept in stromdlg, and DispVccToPercent maps a voltage onto the
 * same 0..100 scale.
 */
#include "module/stromdlg.h"

#include <algorithm>

#include "module/ftdi.h"
#include "platform/commandids.h"
#include "platform/host.h"

StromDlg stromdlg;

namespace {

// CBUS lines in the bit-mode mask: bits 4..7 make all four outputs, bits
// 0..3 are their levels.
constexpr uint8_t SetterData = 1, SetterClock = 2, SetterSelect = 4, SupplyEnable = 8;
constexpr uint8_t CbusBitBang = 0x20, AsyncBitBang = 0x01;

}   // namespace

void CloseDispVolt()
{
    if (stromdlg.open.exchange(0))
        Host_CloseToolWindow(IdDisplayVcc);
}

void SetDispVoltSlider()
{
    if (stromdlg.open)
        Host_RefreshToolWindow(IdDisplayVcc);
}

void DispVoltCbusOut(int percent)
{
    std::lock_guard<std::recursive_mutex> g(ftdi.lock);
    if (!LinkOpen())
        return;
    // Clamping keeps the voltTable index within 0..100.
    percent = std::clamp(percent, 0, 100);
    uint8_t v = 0xFF;
    // At 0 % the supply is switched off, but the frame is still sent.
    if (percent == 0)
        v &= ~SupplyEnable;
    // The clock goes low before the select falls, and the falling select starts a frame, so the
    // first rising clock edge carries bit 15.
    v &= ~SetterClock;
    LinkSetBitMode(v, CbusBitBang);
    v &= ~SetterSelect;
    LinkSetBitMode(v, CbusBitBang);
    // A 16-bit frame: 0x11 in the high byte and the table value in the low byte. The virtual board
    // rejects any other command byte or bit count.
    int w = 0x1100 + voltTable[percent];
    // Bits go out most significant first: each data level is set with the clock low, then the
    // clock rises to shift it in.
    for (int i = 15; i >= 0; i--) {
        v = static_cast<uint8_t>((v & ~SetterData) | (w >> i & 1));
        LinkSetBitMode(v, CbusBitBang);
        v |= SetterClock;
        LinkSetBitMode(v, CbusBitBang);
        v &= ~SetterClock;   // goes out with the next bit
    }
    // Raising the select ends the frame. The new mode, asynchronous bit-bang, keeps the supply bit
    // chosen above.
    v |= SetterData | SetterClock | SetterSelect;
    LinkSetBitMode(v, AsyncBitBang);
}

int DispVccToPercent(float volts)
{
    if (volts <= 6.1f)
        return 0;
    if (volts >= 17.2f)
        return 100;
    // The result is truncated: 11.65 V gives (5.55 × 100 / 11.1) = 50.
    return static_cast<int>((volts - 6.1f) * 100 / 11.1f);
}
