/*
 * Mirrors the settings and the interpreter's state into menu check marks and enabled states
 * through the host's menu calls, one function per menu.
 */
#include "app/winmenu.h"

#include "kit/kitmain.h"
#include "module/contrastdlg.h"
#include "module/stromdlg.h"
#include "platform/commandids.h"
#include "platform/host.h"
#include "records/catalogue.h"
#include "records/settings.h"
#include "render/palette.h"

void CheckMenuFile()
{
    Host_MenuCheck(IdDemo, kit.demoState != 0);
    Host_MenuCheck(IdShowWindow, settings.showWindow != 0);
    Host_MenuCheck(IdZoomWindow, settings.zoomWindow == 2);
    Host_MenuCheck(IdAlwaysOnTop, settings.ontop != 0);
}

void CheckMenuModule()
{
    Host_MenuEnableTop(TopColour, true);
    Host_MenuEnableTop(TopHelp, true);
    for (int i = 0; i < ModuleCount; i++)
        Host_MenuCheck(IdFirstModule + i, i == settings.module);
    // Modules numbered below TextLayouts are the text layouts; only they use the three ROM fonts,
    // matched here against "ABC"[i].
    bool text = settings.module < TextLayouts;
    for (int i = 0; i < 3; i++) {
        Host_MenuEnable(IdFirstRomFont + i, text);
        Host_MenuCheck(IdFirstRomFont + i, settings.font == "ABC"[i]);
    }
    Host_MenuCheck(IdView180, settings.view180 != 0);
}

void CheckMenuColor()
{
    for (int i = 0; i < ModuleColourCount; i++)
        Host_MenuCheck(IdFirstColour + i, i == ModuleColourIndex());
    Host_MenuCheck(IdBrightness, contrastdlg.open != 0);
    // Without admin, the VCC item is neither enabled nor checked here.
    if (settings.admin) {
        Host_MenuEnable(IdDisplayVcc, true);
        Host_MenuCheck(IdDisplayVcc, stromdlg.open != 0);
    }
}
