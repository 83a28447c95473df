#include "qt/mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "app/winmenu.h"
#include "app/winproc.h"
#include "kit/kitmain.h"
#include "kit/makro.h"
#include "kit/oled.h"
#include "kit/rbuf.h"
#include "platform/commandids.h"
#include "qt/vmodule.h"
#include "records/settings.h"
#include "render/palette.h"
#include "render/skin.h"
#include "qt/helpwindow.h"
#include "qt/keys.h"
#include "qt/tray.h"

MainWindow* mainWindow = nullptr;

QIcon LumettaIcon()
{
    QIcon icon;
    for (int size : {32, 64, 256})
        icon.addFile(QString(":/icons/lumetta-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The client area: the photograph with the display, painted from the
// window image that DrawBitmaps composes. It is also what the user grabs to
// move the window, clicks for the context menu and drops files on.
class DisplayView : public QWidget {
public:
    explicit DisplayView(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAcceptDrops(true);
    }

private:
    RgbImage canvas{0, 0};   // the client area; each paint refreshes its rectangle

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QRect r = e->rect().intersected(rect());
        if (r.isEmpty())
            return;
        if (canvas.width != width() || canvas.height != height())
            canvas = RgbImage(width(), height());
        DrawBitmaps(canvas, r.left(), r.top(), r.right() + 1, r.bottom() + 1, mainWindow->zoomFactor());
        QImage q(reinterpret_cast<const uchar*>(canvas.pixels.data()), canvas.width, canvas.height, canvas.width * 4,
                 QImage::Format_RGB32);
        QPainter p(this);
        p.drawImage(r, q, r);
    }

    // A click moves the window, as if the caption were dragged (the
    // frameless window has no caption); the right button opens the menus.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
        else if (e->button() == Qt::RightButton)
            mainWindow->showContextMenu(e->globalPosition().toPoint());
    }

    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasUrls() && rbuf.pendingLen == 0)
            e->acceptProposedAction();
    }

    void dropEvent(QDropEvent* e) override
    {
        if (!e->mimeData()->hasUrls())
            return;
        QString path = e->mimeData()->urls().first().toLocalFile();
        if (path.isEmpty())
            return;
        mainWindow->dropFile(path, e->position().toPoint());
        e->acceptProposedAction();
    }
};

MainWindow::MainWindow()
{
    mainWindow = this;
    setWindowTitle("QV Lumetta");
    setWindowIcon(LumettaIcon());
    view = new DisplayView(this);
    setCentralWidget(view);
    setFocusPolicy(Qt::StrongFocus);
    trayIcon = std::make_unique<Tray>(LumettaIcon(), [this](int id) { command(id); });
    buildMenus();
    ClientSize c = SkinClientSize(oled.zoom);
    resizeToModule(c.width, c.height, oled.zoom);
    move(settings.xpos, settings.ypos);
    if (settings.ontop)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    if (!settings.showWindow)
        MakeRegion(0);
    connect(&timer, &QTimer::timeout, this, &MainWindow::tick);
    frameTimer.setSingleShot(true);
    connect(&frameTimer, &QTimer::timeout, this, &MainWindow::flushRepaint);
    timer.start(100);
}

MainWindow::~MainWindow()
{
    if (mainWindow == this)
        mainWindow = nullptr;
}

// ---- menus ----------------------------------------------------------------

QAction* MainWindow::addCommand(QMenu* menu, int id, const QString& text, const QString& keys, bool checkable)
{
    QAction* a = menu->addAction(text);
    if (!keys.isEmpty())
        a->setShortcut(QKeySequence(keys));
    a->setCheckable(checkable);
    // Held by the window too, so that its accelerator works while the menu
    // bar is hidden (frameless window).
    addAction(a);
    connect(a, &QAction::triggered, this, [this, id] { command(id); });
    actions[id] = a;
    return a;
}

// A menu text in the firmware's form "label\taccelerator", such as
// "4x20\tALT+&F"; Qt shows the accelerator from the shortcut instead.
QAction* MainWindow::addMenuText(QMenu* menu, int id, const std::string& text, bool checkable)
{
    QString t = QString::fromStdString(text);
    QString label = t.section('\t', 0, 0);
    QString keys = t.section('\t', 1).remove('&');
    return addCommand(menu, id, label, QKeySequence::fromString(keys, QKeySequence::PortableText).toString(), checkable);
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    addCommand(file, IdOpenFile, "&Open File", "Ctrl+O");
    addCommand(file, IdPowerOnReset, "&PowerOnReset", "Ctrl+P");
    addCommand(file, IdDemo, "&Demo", "Ctrl+D", true);
    addCommand(file, IdClearDisplay, "&Clear Display", "Ctrl+L");
    file->addSeparator();
    addCommand(file, IdShowWindow, "&Show Window", "Ctrl+S", true);
    addCommand(file, IdZoomWindow, "&Zoom Window (2x)", "Ctrl+Z", true);
    addCommand(file, IdAlwaysOnTop, "Always On &Top", "Ctrl+T", true);
    addCommand(file, IdBmpToClipboard, "&BMP to Clipboard", "Ctrl+C");
    addCommand(file, IdMinimizeToTray, "&Minimize To Tray", "Ctrl+M");
    file->addSeparator();
    addCommand(file, IdExit, "E&xit", "Alt+F4");

    QMenu* oled = menuBar()->addMenu("&OLED");
    QMenu* text = oled->addMenu("PNL-T&1  4x20,3x20,2x20");
    for (int i = 0; i < TextLayouts; i++)
        addMenuText(text, IdFirstModule + i, ModuleMenuText(i), true);
    QMenu* font = oled->addMenu(" --> &Font for PNL-T1");
    addCommand(font, IdFirstRomFont, "ROM A European", "Alt+U", true);
    addCommand(font, IdFirstRomFont + 1, "ROM B Cyrillic", "Alt+Y", true);
    addCommand(font, IdFirstRomFont + 2, "ROM C Japanese", "Alt+P", true);
    for (int i = TextLayouts; i < ModuleCount; i++)
        addMenuText(oled, IdFirstModule + i, ModuleMenuText(i), true);
    oled->addSeparator();
    addCommand(oled, IdView180, "Set extern View 180°", "Alt+T", true);

    QMenu* colour = menuBar()->addMenu("&Color");
    for (int i = 0; i < ModuleColourCount; i++)
        addCommand(colour, IdFirstColour + i, moduleColours[i].menuText,
                   QString("Ctrl+") + moduleColours[i].ctrlKey, true);

    QMenu* help = menuBar()->addMenu("&Help");
    addCommand(help, IdHelp, "&Help...", "F1");
    addCommand(help, IdAbout, "&About...", "Ctrl+U");
    topMenus = {file, oled, colour, help};

    tools = menuBar()->addMenu("&Tools");
    tools->menuAction()->setVisible(false);
    if (settings.board == BoardKind::Virtual)
        addToolsItem("&Virtual Module", "", [this] { ShowVirtualModule(this); });

    // The frameless window has no menu bar: the same popups on the right
    // mouse button.
    context = new QMenu(this);
    for (QMenu* m : topMenus)
        context->addMenu(m);
    context->addAction(tools->menuAction());

    CheckMenuFile();
    CheckMenuModule();
    CheckMenuColor();
}

QAction* MainWindow::addToolsItem(const QString& text, const QString& keys, std::function<void()> run)
{
    QAction* a = tools->addAction(text);
    if (!keys.isEmpty())
        a->setShortcut(QKeySequence(keys));
    addAction(a);
    connect(a, &QAction::triggered, this, std::move(run));
    tools->menuAction()->setVisible(true);
    return a;
}

QAction* MainWindow::action(int id) const
{
    auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

void MainWindow::showContextMenu(QPoint global)
{
    context->popup(global);
}

void MainWindow::menuEnable(int id, bool enabled)
{
    if (QAction* a = action(id))
        a->setEnabled(enabled);
}

void MainWindow::menuEnableTop(int position, bool enabled)
{
    if (position >= 0 && position < static_cast<int>(topMenus.size()))
        topMenus[position]->setEnabled(enabled);
}

void MainWindow::menuCheck(int id, bool checked)
{
    if (QAction* a = action(id))
        a->setChecked(checked);
}

// ---- commands -------------------------------------------------------------

void MainWindow::command(int id)
{
    switch (id) {
    case IdOpenFile: openFile(); break;
    case IdPowerOnReset: KitRequest(1); break;
    case IdDemo:
        if (kit.demoState == 0) {
            kit.demoState = 1;
        } else {
            kit.demoState = 0;
            makro.autoMode = KindOff;
        }
        CheckMenuFile();
        KitWake();
        break;
    case IdClearDisplay: putTbuf(0x0C); break;
    case IdShowWindow: toggleFrame(); break;
    case IdZoomWindow:
        settings.zoomWindow = settings.zoomWindow == 1 ? 2 : 1;
        CheckMenuFile();
        KitRequest(2);
        break;
    case IdAlwaysOnTop: toggleOnTop(); break;
    // After the menu has gone from the screen.
    case IdBmpToClipboard: QTimer::singleShot(400, this, &MainWindow::clientAreaToClipboard); break;
    case IdMinimizeToTray: minimizeToTray(); break;
    case IdExit: close(); break;
    case IdView180:
        settings.view180 = !settings.view180;
        CheckMenuModule();
        KitRequest(2);
        break;
    case IdHelp: ShowHelp(this); break;
    case IdAbout: {
        AboutBox about(this, linkState);
        about.exec();
        break;
    }
    case IdTrayOpen: restoreFromTray(); break;
    case IdTrayExit:
        trayIcon->leave();
        close();
        break;
    default: moduleCommand(id);
    }
}

// The module, character-ROM and colour items.
void MainWindow::moduleCommand(int id)
{
    if (id >= IdFirstModule && id < IdFirstModule + ModuleCount) {
        settings.module = id - IdFirstModule;
        CheckMenuModule();
        SetTitle();
        KitRequest(2);
    } else if (id >= IdFirstRomFont && id < IdFirstRomFont + 3) {
        settings.font = static_cast<char>('A' + id - IdFirstRomFont);
        CheckMenuModule();
        // The interpreter selects the ROM and redraws the terminal.
        KitRequestTermFont();
    } else if (id >= IdFirstColour && id < IdFirstColour + ModuleColourCount) {
        settings.color = id - IdFirstColour;
        CheckMenuColor();
        SetPalette();
        DrawNewPalette();
        SetTitle();
    }
}

void MainWindow::setFlag(Qt::WindowType flag, bool on)
{
    bool shown = isVisible();
    QPoint at = pos();
    setWindowFlag(flag, on);
    move(at);
    if (shown)
        show();
}

void MainWindow::toggleFrame()
{
    settings.showWindow = !settings.showWindow;
    if (settings.showWindow)
        ClearRegion(1);
    else
        MakeRegion(1);
    view->update();
    CheckMenuFile();
}

void MainWindow::toggleOnTop()
{
    settings.ontop = !settings.ontop;
    setFlag(Qt::WindowStaysOnTopHint, settings.ontop);
    CheckMenuFile();
}

// What the screen shows there, overlapping windows included; where the
// screen cannot be read (Wayland), the client area as the window paints it.
void MainWindow::clientAreaToClipboard()
{
    QPoint at = view->mapToGlobal(QPoint(0, 0));
    QPixmap shot;
    if (QScreen* s = screen())
        shot = s->grabWindow(0, at.x() - s->geometry().x(), at.y() - s->geometry().y(), view->width(),
                             view->height());
    if (shot.isNull() || shot.size() != view->size())
        shot = view->grab();
    QGuiApplication::clipboard()->setImage(shot.toImage());
}

// Without a tray the window is minimised as usual rather than hidden where
// nobody could reach it.
void MainWindow::minimizeToTray()
{
    if (!Tray::available()) {
        showMinimized();
        return;
    }
    trayIcon->enter();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
}

void MainWindow::restoreFromTray()
{
    showNormal();
    raise();
    activateWindow();
    if (trayIcon->active())
        trayIcon->leave();
}

void MainWindow::showAtStart()
{
    if (!settings.trayIcon)
        show();
    else if (Tray::available())
        trayIcon->enter();
    else
        showMinimized();
}

// Minimising goes to the tray instead.
void MainWindow::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() && Tray::available())
        QTimer::singleShot(0, this, &MainWindow::minimizeToTray);
}

void MainWindow::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    StoreWindowPosition(x(), y());
}

// ---- the window's shape and size -------------------------------------------

// Frameless, the client area is the whole window: caption and menu bar are
// gone and the outline is laid from the client's origin.
void MainWindow::setRegion(const std::vector<HostRect>& rects, bool redraw)
{
    bool frameless = !rects.empty();
    if (frameless != windowFlags().testFlag(Qt::FramelessWindowHint)) {
        menuBar()->setVisible(!frameless);
        setFlag(Qt::FramelessWindowHint, frameless);
        ClientSize c{view->width(), view->height()};
        resizeToModule(c.width, c.height, zoom);
    }
    if (frameless) {
        QRegion region;
        QPoint origin = view->geometry().topLeft();
        for (const HostRect& r : rects)
            region += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).translated(origin);
        setMask(region);
    } else {
        clearMask();
    }
    if (redraw)
        update();
}

void MainWindow::resizeToModule(int width, int height, int newZoom)
{
    zoom = newZoom;
    view->setFixedSize(width, height);
    if (layout())
        layout()->activate();
    adjustSize();
    setFixedSize(sizeHint());
    view->update();
}

void MainWindow::showError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, "Error: QV Lumetta", text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// ---- painting --------------------------------------------------------------

void MainWindow::noteRepaint(const QRect& r)
{
    QMutexLocker l(&dirtyLock);
    dirty = dirty.united(r);
    if (flushQueued)
        return;
    flushQueued = true;
    QMetaObject::invokeMethod(this, &MainWindow::scheduleFlush, Qt::QueuedConnection);
}

// Paints at most once a frame: a busy interpreter changes the display far
// more often than a screen can show, and every state that lasts a frame is
// still painted.
void MainWindow::scheduleFlush()
{
    constexpr qint64 frameMs = 16;
    qint64 since = sinceFlush.isValid() ? sinceFlush.elapsed() : frameMs;
    frameTimer.start(static_cast<int>(std::max<qint64>(0, frameMs - since)));
}

void MainWindow::flushRepaint()
{
    QRect r;
    {
        QMutexLocker l(&dirtyLock);
        r = dirty;
        dirty = QRect();
        flushQueued = false;
    }
    sinceFlush.start();
    view->update(r);
}

void MainWindow::tick()
{
    KitTimer();
}

// ---- files -----------------------------------------------------------------

void MainWindow::loadFile(const QString& path, int x, int y)
{
    QByteArray name = path.toLocal8Bit();
    FileOrBild2buffer(name.data(), x, y);
}

void MainWindow::dropFile(const QString& path, QPoint client)
{
    if (rbuf.pendingLen > 0)
        return;
    // A picture dropped on the display lands where it was dropped.
    int x, y;
    DropPosition(client.x(), client.y(), zoom, &x, &y);
    loadFile(path, x, y);
}

void MainWindow::openFile()
{
    bool text = settings.module < TextLayouts;
    QString start = lastOpened.isEmpty() ? QCoreApplication::applicationDirPath() : lastOpened;
    // Command files for the graphic modules are text files too.
    QString filters = (text ? "Textfile (*.TXT *.txt)" : "monochrome Bitmap(*.BMP *.bmp)") + QString(";;All files (*)");
    QString path =
        QFileDialog::getOpenFileName(this, text ? "Choose a Text File" : "Choose a Bitmap File", start, filters);
    if (path.isEmpty())
        return;
    lastOpened = path;
    loadFile(path);
}

// ---- keys ------------------------------------------------------------------

// The window's accelerators come before the menu bar's mnemonics (Alt+F is
// the "4x20" layout, not the "&File" menu; Alt+C and Alt+H likewise), and
// Alt with a keypad digit spells a character code instead of firing the
// Alt+0 .. Alt+9 accelerators of the main keyboard's digits. Claiming such
// keys here keeps them away from the shortcut machinery.
bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (AltKeypadDigit(*k) >= 0 || accelerator(k)) {
            e->accept();
            return true;
        }
    }
    return QMainWindow::event(e);
}

QAction* MainWindow::accelerator(const QKeyEvent* e) const
{
    if (e->modifiers() & Qt::KeypadModifier)
        return nullptr;
    QKeySequence pressed(QKeyCombination(e->modifiers(), static_cast<Qt::Key>(e->key())));
    for (const auto& [id, a] : actions)
        if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed)
            return a;
    return nullptr;
}

void MainWindow::keyPressEvent(QKeyEvent* e)
{
    if (QAction* a = accelerator(e)) {
        a->trigger();
        return;
    }
    if (int d = AltKeypadDigit(*e); d >= 0) {
        altCode = altCode * 10 + d;
        altDigits++;
        return;
    }
    int b = TypedByte(*e);
    if (b < 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    putTbuf(static_cast<uint8_t>(b));
}

void MainWindow::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Alt && altDigits > 0) {
        uint8_t b = static_cast<uint8_t>(altCode);
        altCode = altDigits = 0;
        if (b != 0x1B)
            putTbuf(b);
        return;
    }
    QMainWindow::keyReleaseEvent(e);
}
