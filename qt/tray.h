// The window's place in the system tray while it is hidden there.
#pragma once
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

class Tray : public QObject {
    Q_OBJECT
public:
    // `command` runs the tray menu's commands (open, exit) by their ids.
    Tray(const QIcon& icon, std::function<void(int)> command);

    // Whether the desktop has a tray to go to.
    static bool available() { return QSystemTrayIcon::isSystemTrayAvailable(); }
    // Shows or removes the icon; `active` is the tray state.
    void enter();
    void leave();
    bool active() const { return inTray; }
    QSystemTrayIcon& trayIcon() { return icon; }
    QMenu& trayMenu() { return menu; }

private:
    QSystemTrayIcon icon;
    QMenu menu;
    bool inTray = false;
};
