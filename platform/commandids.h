// Ids of the main window's commands: the menu items, the tray menu and the
// commands other programs may send. The core checks and enables menu items
// by these ids through the Host; the window builds its menus with them.
#pragma once

enum CommandId {
    IdOpenFile = 100,
    IdPowerOnReset = 110,
    IdDemo = 120,
    IdClearDisplay = 130,
    IdShowWindow = 140,
    IdZoomWindow = 145,
    IdAlwaysOnTop = 150,
    IdBmpToClipboard = 160,
    IdMinimizeToTray = 170,
    IdExit = 180,
    IdFirstModule = 210,    // 210..226: the module catalogue's entries in order
    IdFirstRomFont = 250,   // 250..252: character ROMs A, B and C
    IdView180 = 260,
    IdFirstColour = 411,    // 411..415: the module colours in order
    IdBrightness = 440,
    IdDisplayVcc = 450,
    IdHelp = 510,
    IdAbout = 520,
    IdTrayOpen = 2010,
    IdTrayExit = 2020,
};

// Positions of the menu bar's popups, for Host_MenuEnableTop.
enum TopMenu { TopFile, TopOled, TopColour, TopHelp };
