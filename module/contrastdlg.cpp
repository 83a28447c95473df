/*
 * Keeps the brightness window in step with the setting and sends that setting to the module as one
 * contrast byte. A text module gets a fixed command sequence one byte at a time through
 * VexByteOut. A graphic module gets a buffered transfer that is cleared, filled and sent in one
 * piece.
 */
#include "module/contrastdlg.h"

#include "module/ftdi.h"
#include "platform/commandids.h"
#include "platform/host.h"
#include "module/vex.h"
#include "records/catalogue.h"
#include "records/settings.h"

ContrastDlg contrastdlg;

void SetBrightnessSlider()
{
    if (contrastdlg.open)
        Host_RefreshToolWindow(IdBrightness);
}

void CloseBrightness()
{
    if (contrastdlg.open.exchange(0))
        Host_CloseToolWindow(IdBrightness);
}

uint8_t ContrastByte()
{
    // Only the low six bits count, so brightness 10 gives 43 and brightness 64 wraps to 3.
    return static_cast<uint8_t>((settings.brightness & 63) * 4 + 3);
}

void OLED_brightness()
{
    // The lock is held for the whole sequence so that a transfer built on the other thread cannot
    // slip between these bytes.
    std::lock_guard<std::recursive_mutex> g(ftdi.lock);
    if (!LinkOpen())
        return;
    uint8_t contrast = ContrastByte();
    if (oled.textModuleId) {
        // The OLED command set's contrast, reached through the extended
        // register, then back to the layout's function set.
        for (uint8_t b : {uint8_t{0x3A}, uint8_t{0x79}, uint8_t{0x81}, contrast, uint8_t{0x78}})
            VexByteOut(b, 0);
        VexByteOut(oled.index == 0 ? 0x38 : 0x3C, 0);
        return;
    }
    VexBufferClear();
    if (oled.index >= 15) {   // PNL-G11, PNL-G12: the parameter is data
        Command2buffer(0xC1);
        Data2buffer(contrast);
    } else {
        uint8_t bytes[] = {0x81, contrast};
        VexBufferFill(bytes, 2, 0);
    }
    VexBufferOut();
}
