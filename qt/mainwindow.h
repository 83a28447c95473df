// The main window: the module photograph with the display drawn in, the
// 100 ms timer that feeds and ticks the interpreter, typed keys and dropped
// files.
#pragma once
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMutex>
#include <QRect>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

class QAction;
class QKeyEvent;
class QMenu;

class DisplayView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();

    // Called from any thread: remembers a changed window rectangle; the
    // window repaints the union at its own pace.
    void noteRepaint(const QRect& r);
    // Runs a menu command by its id (platform/commandids.h).
    void menuCommand(int id) { command(id); }
    // Loads a file as if opened from the menu, at a display position.
    void loadFile(const QString& path, int x = 0, int y = 0);

    // The client area becomes width x height (the photograph at the zoom).
    void resizeToModule(int width, int height, int zoom);
    int zoomFactor() const { return zoom; }
    void showError(const QString& text);
    void flushRepaint();
    // The window outline while the frame is hidden; empty = normal window.
    void setRegion(const std::vector<HostRect>& rects, bool redraw);
    void menuEnable(int id, bool enabled);
    void menuEnableTop(int position, bool enabled);
    void menuCheck(int id, bool checked);
    // Adds an item to the "&Tools" menu, the place for the simulator's own
    // windows and tools beyond the module's menus. The menu shows once it has
    // an item. keys may be empty; the returned action can be made checkable.
    QAction* addToolsItem(const QString& text, const QString& keys, std::function<void()> run);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void tick();
    void scheduleFlush();
    void openFile();
    void buildMenus();
    QAction* accelerator(const QKeyEvent* e) const;
    QAction* addCommand(QMenu* menu, int id, const QString& text, const QString& keys, bool checkable = false);
    QAction* addMenuText(QMenu* menu, int id, const std::string& text, bool checkable);
    void command(int id);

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
};

extern MainWindow* mainWindow;
