#include "app/winmenu.h"

#include "app/settings.h"
#include "kit/kitmain.h"
#include "platform/host.h"

void CheckMenuFile()
{
    Host_MenuCheck(120, kit.demoState != 0);
    Host_MenuCheck(140, settings.showWindow != 0);
    Host_MenuCheck(145, settings.zoomWindow == 2);
    Host_MenuCheck(150, settings.ontop != 0);
}
