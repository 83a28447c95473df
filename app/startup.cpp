#include "app/startup.h"

#include "graphics/bild.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "kit/commands.h"
#include "kit/kitmain.h"
#include "kit/oled.h"
#include "records/display.h"
#include "records/extflash.h"
#include "render/palette.h"

void ResetRecords()
{
    disp = Display{};
    InitFonts();
    bild = Bild{};
    BildImportReset();
    greyLayers = GreyLayers{};
    KitReset();
    InitPalette();
}

bool StartCore(const CoreStart& start)
{
    ResetRecords();
    settings = start.settings;
    const char* file = start.imageFile.empty() ? nullptr : start.imageFile.c_str();
    bool ok = start.erasedImage ? LoadDataImage(nullptr, 0, file) : LoadBuiltinDataImage(file);
    // The colour table is filled (ResetRecords) before the module is selected,
    // so that the selection builds the palette from it once.
    NewOled(0);
    return ok;
}
