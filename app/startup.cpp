#include "app/startup.h"

#include "app/wm_user.h"
#include "graphics/bild.h"
#include "graphics/bitmap.h"
#include "graphics/font.h"
#include "kit/commands.h"
#include "kit/kitmain.h"
#include "kit/oled.h"
#include "kit/preview.h"
#include "module/contrastdlg.h"
#include "module/ftdi.h"
#include "module/stromdlg.h"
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
    // No tool window is open at a start; the voltage comes with the module.
    contrastdlg.open = 0;
    stromdlg.open = 0;
    stromdlg.percent = 0;
    wmUser = WmUser{};
    preview.folder.clear();
    preview.currentTime = preview.shownTime = 0;
    InitPalette();
}

std::string ProgramBaseName(const std::string& argv0)
{
    std::string name = argv0.substr(argv0.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string FirstFileArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (argv[i][0] != '-')
            return argv[i];
    return {};
}

bool StartCore(const CoreStart& start)
{
    ResetRecords();
    settings = start.settings;
    preview.folder = start.programFolder;
    const char* file = start.imageFile.empty() ? nullptr : start.imageFile.c_str();
    bool ok = start.erasedImage ? LoadDataImage(nullptr, 0, file) : LoadBuiltinDataImage(file);
    FTDIinit(start.board);
    // The colour table is filled (ResetRecords) before the module is selected,
    // so that the selection builds the palette from it once.
    NewOled(0);
    return ok;
}
