#include "qt/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QWindow>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QRegion>

#include "app/winmenu.h"
#include "kit/kitmain.h"
#include "kit/makro.h"
#include "kit/oled.h"
#include "kit/rbuf.h"
#include "platform/commandids.h"
#include "qt/vmodule.h"
#include "records/rect.h"
#include "records/settings.h"
#include "render/palette.h"
#include "render/skin.h"

MainWindow* mainWindow = nullptr;

// The client area: the photograph with the display, painted from the
// window image that DrawBitmaps composes.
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

    // A click moves the window, as if the caption were dragged.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemMove();
    }
};

namespace {

// Characters of the keyboard that the module's character set holds at other
// codes.
uint8_t translateKey(unsigned code)
{
    switch (code) {
    case 0xC4: return 0x8E;   // Ä
    case 0xD6: return 0x99;   // Ö
    case 0xDC: return 0x9A;   // Ü
    case 0xE4: return 0x84;   // ä
    case 0xF6: return 0x94;   // ö
    case 0xFC: return 0x81;   // ü
    case 0xDF: return 0xE1;   // ß
    case 0xB0: return 0xF8;   // °
    default: return static_cast<uint8_t>(code);
    }
}

} // namespace

MainWindow::MainWindow()
{
    mainWindow = this;
    setWindowTitle("QV Lumetta");
    view = new DisplayView(this);
    setCentralWidget(view);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    buildMenus();
    ClientSize c = SkinClientSize(oled.zoom);
    resizeToModule(c.width, c.height, oled.zoom);
    connect(&timer, &QTimer::timeout, this, &MainWindow::tick);
    frameTimer.setSingleShot(true);
    connect(&frameTimer, &QTimer::timeout, this, &MainWindow::flushRepaint);
    timer.start(100);
}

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

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    addCommand(file, IdOpenFile, "&Open File", "Ctrl+O");
    addCommand(file, IdPowerOnReset, "&PowerOnReset", "Ctrl+P");
    addCommand(file, IdDemo, "&Demo", "Ctrl+D", true);
    addCommand(file, IdClearDisplay, "&Clear Display", "Ctrl+L");
    addCommand(file, IdZoomWindow, "&Zoom Window (2x)", "Ctrl+Z", true);
    file->addSeparator();
    addCommand(file, IdExit, "E&xit", "Alt+F4");

    QMenu* oled = menuBar()->addMenu("&OLED");
    QMenu* text = oled->addMenu("PNL-T&1  4x20,3x20,2x20");
    for (int i = 0; i < ModuleCount; i++)
        addMenuText(i < TextLayouts ? text : oled, IdFirstModule + i, ModuleMenuText(i), true);

    QMenu* colour = menuBar()->addMenu("&Color");
    for (int i = 0; i < ModuleColourCount; i++)
        addCommand(colour, IdFirstColour + i, moduleColours[i].menuText,
                   QString("Ctrl+") + moduleColours[i].ctrlKey, true);

    QMenu* help = menuBar()->addMenu("&Help");
    addCommand(help, IdAbout, "&About...", "Ctrl+U");
    topMenus = {file, oled, colour, help};

    tools = menuBar()->addMenu("&Tools");
    tools->menuAction()->setVisible(false);
    if (settings.board == BoardKind::Virtual)
        addToolsItem("Virtual Module", "", [this] { ShowVirtualModule(this); });
    CheckMenuFile();
    CheckMenuModule();
    CheckMenuColor();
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
    case IdZoomWindow:
        settings.zoomWindow = settings.zoomWindow == 1 ? 2 : 1;
        CheckMenuFile();
        KitRequest(2);
        break;
    case IdExit: close(); break;
    case IdTrayOpen:
        showNormal();
        raise();
        activateWindow();
        break;
    case IdAbout:
        QMessageBox::about(this, "About OLED Simulator",
                           "<p align=center><b>QV Lumetta</b><br>Simulator for QV OLED modules<br>Version " LUMETTA_VERSION
                           "</p>");
        break;
    default:
        if (id >= IdFirstModule && id < IdFirstModule + ModuleCount) {
            settings.module = id - IdFirstModule;
            CheckMenuModule();
            SetTitle();
            KitRequest(2);
        } else if (id >= IdFirstColour && id < IdFirstColour + ModuleColourCount) {
            settings.color = id - IdFirstColour;
            CheckMenuColor();
            SetPalette();
            DrawNewPalette();
            SetTitle();
        }
    }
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

void MainWindow::menuEnable(int id, bool enabled)
{
    if (auto it = actions.find(id); it != actions.end())
        it->second->setEnabled(enabled);
}

void MainWindow::menuEnableTop(int position, bool enabled)
{
    if (position >= 0 && position < static_cast<int>(topMenus.size()))
        topMenus[position]->setEnabled(enabled);
}

void MainWindow::menuCheck(int id, bool checked)
{
    if (auto it = actions.find(id); it != actions.end())
        it->second->setChecked(checked);
}

void MainWindow::setRegion(const std::vector<HostRect>& rects, bool redraw)
{
    QRegion region;
    for (const HostRect& r : rects)
        region += QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    if (rects.empty())
        clearMask();
    else
        setMask(region);
    if (redraw)
        update();
}

void MainWindow::resizeToModule(int width, int height, int newZoom)
{
    zoom = newZoom;
    view->setFixedSize(width, height);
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

void MainWindow::loadFile(const QString& path, int x, int y)
{
    QByteArray name = path.toLocal8Bit();
    FileOrBild2buffer(name.data(), x, y);
}

void MainWindow::openFile()
{
    bool text = settings.module < TextLayouts;
    QString start = lastOpened.isEmpty() ? QCoreApplication::applicationDirPath() : lastOpened;
    QString path = QFileDialog::getOpenFileName(this, text ? "Choose a Text File" : "Choose a Bitmap File", start,
                                                text ? "Textfile (*.TXT *.txt)" : "monochrome Bitmap(*.BMP *.bmp)");
    if (path.isEmpty())
        return;
    lastOpened = path;
    loadFile(path);
}

namespace {

bool altKeypadDigit(const QKeyEvent* e)
{
    return (e->modifiers() & Qt::AltModifier) && (e->modifiers() & Qt::KeypadModifier) && e->key() >= Qt::Key_0 &&
           e->key() <= Qt::Key_9;
}

} // namespace

// The window's accelerators come before the menu bar's mnemonics (Alt+F is
// the "4x20" layout, not the "&File" menu; Alt+C and Alt+H likewise), and
// Alt with a keypad digit spells a character code instead of firing the
// Alt+0 .. Alt+9 accelerators of the main keyboard's digits. Claiming such
// keys here keeps them away from the shortcut machinery.
bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (altKeypadDigit(k) || accelerator(k)) {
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
    if (altKeypadDigit(e)) {
        altCode = altCode * 10 + (e->key() - Qt::Key_0);
        altDigits++;
        return;
    }
    QString t = e->text();
    if (t.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    unsigned code = t.at(0).unicode();
    if (code > 0xFF || code == 0x1B)   // the keyboard cannot start a command
        return;
    putTbuf(translateKey(code));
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

void MainWindow::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls() && rbuf.pendingLen == 0)
        e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e)
{
    if (rbuf.pendingLen > 0 || !e->mimeData()->hasUrls())
        return;
    QString path = e->mimeData()->urls().first().toLocalFile();
    if (path.isEmpty())
        return;
    // A picture dropped on the display lands where it was dropped.
    QPoint p = view->mapFrom(this, e->position().toPoint()) / zoom;
    Rect d;
    {
        std::lock_guard<std::mutex> l(skin.lock);
        d = skin.display.placement;
    }
    int x = 0, y = 0;
    if (rect_inside(p.x(), p.y(), &d)) {
        x = ((p.x() - d.left) + 1) & 0xFE;
        y = (p.y() - d.top) + 1;
    }
    loadFile(path, x, y);
    e->acceptProposedAction();
}
