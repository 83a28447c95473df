/*
 * Wraps a system tray icon and its context menu, passing each choice to the caller's command
 * callback as an id, and records whether the icon is currently shown.
 */
#include "qt/tray.h"

#include "platform/commandids.h"

Tray::Tray(const QIcon& trayIcon, std::function<void(int)> command) : icon(trayIcon)
{
    icon.setToolTip("Open QV VEX simulator");
    menu.setTitle("&TrayMenu");
    connect(menu.addAction("&Open Vex Simulator"), &QAction::triggered, this, [command] { command(IdTrayOpen); });
    menu.addSeparator();
    connect(menu.addAction("&Exit"), &QAction::triggered, this, [command] { command(IdTrayExit); });
    icon.setContextMenu(&menu);
    // A plain click (Trigger) opens the window like the menu's Open item; other activation reasons
    // are ignored.
    connect(&icon, &QSystemTrayIcon::activated, this, [command](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            command(IdTrayOpen);
    });
}

void Tray::enter()
{
    icon.show();
    inTray = true;
}

void Tray::leave()
{
    icon.hide();
    inTray = false;
}
