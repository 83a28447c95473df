// The main window: the module photograph with the display drawn in, the
// 100 ms timer that feeds and ticks the interpreter, the menus and their
// commands, typed keys, dropped files, the tray and the frameless module
// shape.
#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMutex>
#include <QRect>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "qt/about.h"

class QAction;
class QKeyEvent;
class QMenu;

class DisplayView;
class Tray;

// The program's icon ("LUMETTAICON"): window, tray and About box.
QIcon LumettaIcon();

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Called from any thread: remembers a changed window rectangle; the
    // window repaints the union at its own pace.
    void noteRepaint(const QRect& r);
    // Runs a menu command by its id (platform/commandids.h).
    void menuCommand(int id) { command(id); }
    // Loads a file as if opened from the menu, at a display position.
    void loadFile(const QString& path, int x = 0, int y = 0);
    // A file dropped at a client-area pixel; ignored while a file streams.
    void dropFile(const QString& path, QPoint client);

    // The client area becomes width x height (the photograph at the zoom).
    void resizeToModule(int width, int height, int zoom);
    int zoomFactor() const { return zoom; }
    void showError(const QString& text);
    void flushRepaint();
    // The window outline while the frame is hidden, in client pixels; empty
    // = the normal window with caption and menu bar.
    void setRegion(const std::vector<HostRect>& rects, bool redraw);
    void menuEnable(int id, bool enabled);
    void menuEnableTop(int position, bool enabled);
    void menuCheck(int id, bool checked);
    // Adds an item to the "&Tools" menu, the place for the simulator's own
    // windows and tools beyond the module's menus. The menu shows once it has
    // an item. keys may be empty; the returned action can be made checkable.
    QAction* addToolsItem(const QString& text, const QString& keys, std::function<void()> run);

    // The start-up's last step: the window, or with "TrayIcon" set only the
    // tray icon.
    void showAtStart();
    void showContextMenu(QPoint global);
    QAction* action(int id) const;
    QMenu* contextMenu() const { return context; }
    Tray& tray() { return *trayIcon; }
    // What the About box shows of the starter board.
    std::function<LinkState()> linkState = [] { return LinkState{}; };

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void tick();
    void scheduleFlush();
    void openFile();
    void buildMenus();
    QAction* accelerator(const QKeyEvent* e) const;
    QAction* addCommand(QMenu* menu, int id, const QString& text, const QString& keys, bool checkable = false);
    QAction* addMenuText(QMenu* menu, int id, const std::string& text, bool checkable);
    void command(int id);
    void moduleCommand(int id);
    void toggleFrame();
    void toggleOnTop();
    void clientAreaToClipboard();
    void minimizeToTray();
    void restoreFromTray();
    // Window flags hide a shown window; it comes back where it was.
    void setFlag(Qt::WindowType flag, bool on);

    DisplayView* view;
    // The interpreter thread changes the module; the window keeps its own
    // copy of the zoom, taken when it is resized for the new module.
    int zoom = 1;
    QTimer timer;        // the firmware's 100 ms tick
    QTimer frameTimer;   // paces repaints
    QElapsedTimer sinceFlush;
    QMutex dirtyLock;
    QRect dirty;
    bool flushQueued = false;
    int altCode = 0;     // Alt + keypad digits
    int altDigits = 0;
    QString lastOpened;
    std::map<int, QAction*> actions;   // menu command id -> action
    std::vector<QMenu*> topMenus;
    QMenu* tools = nullptr;
    QMenu* context = nullptr;
    std::unique_ptr<Tray> trayIcon;
};

extern MainWindow* mainWindow;
