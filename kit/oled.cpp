/*
 * Copies the chosen module's catalogue entry into oled, loads its photograph and mask, and sizes
 * and titles the window. ResizeOled and SetTitle work from what NewOled stored, while ModuleTitle
 * reads settings.module first so the title can follow the menu ahead of NewOled.
 */
#include "kit/oled.h"

#include <cstdio>

#include "kit/kitmain.h"
#include "kit/preview.h"
#include "module/stromdlg.h"
#include "module/vex.h"
#include "platform/commandids.h"
#include "platform/host.h"
#include "platform/inflate.h"
#include "records/settings.h"
#include "render/palette.h"
#include "render/skin.h"

namespace {

std::vector<uint8_t> inflate(const EmbeddedBlob* b)
{
    // A missing blob gives an empty vector.
    return b ? AllocAndUncompress(b->data, b->size, b->inflatedSize) : std::vector<uint8_t>{};
}

} // namespace

void NewOled(int windowExists)
{
    // An index outside the catalogue falls back to the default setting's module.
    if (settings.module < 0 || settings.module >= ModuleCount)
        settings.module = Settings{}.module;
    const ModuleEntry& e = moduleCatalogue[settings.module];
    int id = IdFirstModule + settings.module;
    oled.index = settings.module;
    // Entries below TextLayouts are text modules, the rest graphic; one of the two ids is set, the
    // other 0.
    oled.textModuleId = settings.module < TextLayouts ? id : 0;
    oled.graphicModuleId = settings.module < TextLayouts ? 0 : id;
    oled.width = e.width;
    oled.height = e.height;
    oled.termCols = e.termCols;
    oled.termRows = e.termRows;
    oled.magX = e.magX;
    oled.magY = e.magY;
    oled.macro = e.macro;
    oled.greyCapable = e.greyCapable;
    // The window zoom setting scaled by the module's own factor.
    oled.zoom = settings.zoomWindow * e.factor;
    oled.voltage10 = e.voltage10;
    stromdlg.percent = DispVccToPercent(e.voltage10 / 10.0f);
    oled.i2c = e.i2c;
    oled.previewName = e.preview;
    // The running demo keeps the display; the preview file may replace it
    // only after its next change.
    GetAktModuleFileTime();
    if (kit.demoState != 0)
        MarkPreviewShown();
    InitBitmaps(inflate(e.photo), inflate(e.mask));
    if (windowExists) {
        ResizeOled();
        if (!settings.showWindow)
            MakeRegion(1);
        VexReset();
    }
}

void ResizeOled()
{
    ClientSize c = SkinClientSize(oled.zoom);
    Host_ResizeToModule(c.width, c.height, oled.zoom);
}


// The chosen module's title: the menu retitles the window before the
// interpreter has switched to the module.
std::string ModuleTitle()
{
    char buf[32];
    int m = settings.module;
    // An out-of-range setting falls back to the module NewOled last selected.
    int index = m >= 0 && m < ModuleCount ? m : oled.index;
    // snprintf cuts a title longer than 31 characters.
    std::snprintf(buf, sizeof buf, moduleCatalogue[index].title, moduleColours[ModuleColourIndex()].titleLetter);
    return buf;
}

void SetTitle()
{
    Host_SetTitle(ModuleTitle().c_str());
}
