// The desktop shell on Qt's offscreen platform: every menu command against
// the command table, what the commands change, the About box, the help
// window, dropped files and the keyboard. The interpreter thread is not
// started unless a test needs the display drawn, so the requests the
// commands post stay visible.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "app/startup.h"
#include "app/winproc.h"
#include "kit/kitmain.h"
#include "kit/oled.h"
#include "kit/rbuf.h"
#include "module/contrastdlg.h"
#include "module/ftdi.h"
#include "module/stromdlg.h"
#include "platform/commandids.h"
#include "qt/about.h"
#include "qt/helpwindow.h"
#include "qt/keys.h"
#include "qt/mainwindow.h"
#include "qt/tooldialogs.h"
#include "qt/tray.h"
#include "render/skin.h"

namespace {

constexpr int TextLayout = 1, PNL_G2 = 6;

// The menu path of an action: the titles of the popups that hold it.
QString popupPath(QMenuBar* bar, QAction* target)
{
    std::function<QString(QMenu*, QString)> find = [&](QMenu* m, QString path) -> QString {
        for (QAction* a : m->actions()) {
            if (a == target)
                return path;
            if (a->menu()) {
                QString p = find(a->menu(), path + "/" + a->menu()->title());
                if (!p.isEmpty())
                    return p;
            }
        }
        return QString();
    };
    for (QAction* top : bar->actions())
        if (top->menu())
            if (QString p = find(top->menu(), top->menu()->title()); !p.isEmpty())
                return p;
    return QString();
}

QKeyEvent key(int k, Qt::KeyboardModifiers m, const QString& text = QString())
{
    return QKeyEvent(QEvent::KeyPress, k, m, text);
}

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    QTemporaryDir dir;
    bool kitRunning = false;

    void startWith(int module, bool runKit = false, int showWindow = 1, std::function<void(Settings&)> more = {})
    {
        CoreStart start;
        start.settings.module = module;
        start.settings.showWindow = showWindow;
        if (more)
            more(start.settings);
        start.erasedImage = true;
        StartCore(start);
        window = std::make_unique<MainWindow>();
        QCoreApplication::processEvents();   // the menus' check marks arrive queued
        if (runKit) {
            KitStart();
            kitRunning = true;
            QTRY_VERIFY(kit.tickEnable == 1);
        }
    }

    QImage client() { return window->centralWidget()->grab().toImage(); }

    Rect display()
    {
        std::lock_guard<std::mutex> l(skin.lock);
        return skin.display.placement;
    }

    // Client pixel of display pixel (x, y) plus an offset inside it.
    QPoint clientPoint(int x, int y, int dx = 0, int dy = 0)
    {
        Rect d = display();
        return QPoint((d.left + x) * oled.zoom + dx, (d.top + y) * oled.zoom + dy);
    }

    QString file(const QString& name, const QByteArray& bytes)
    {
        QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    void trigger(int id)
    {
        QAction* a = window->action(id);
        QVERIFY(a);
        a->trigger();
        QCoreApplication::processEvents();
    }

private slots:
    void cleanup()
    {
        if (kitRunning)
            KitStop();
        kitRunning = false;
        window.reset();
    }

    // Every command of the command table: its text, accelerator, popup,
    // check mark and the modules it is enabled for. (The interpreter's board
    // check, which greys "Set extern View 180°" while no starter board is
    // open, does not run here.)
    void commandTable()
    {
        struct Command {
            int id;
            const char* text;
            const char* keys;
            const char* popup;
            bool checkable;
            bool onText, onGraphic;   // enabled
        };
        const char* file = "&File";
        const char* oled = "&OLED";
        const char* t1 = "&OLED/PNL-T&1  4x20,3x20,2x20";
        const char* rom = "&OLED/ --> &Font for PNL-T1";
        const Command table[] = {
            {IdOpenFile, "&Open File", "Ctrl+O", file, false, true, true},
            {IdPowerOnReset, "&PowerOnReset", "Ctrl+P", file, false, true, true},
            {IdDemo, "&Demo", "Ctrl+D", file, true, true, true},
            {IdClearDisplay, "&Clear Display", "Ctrl+L", file, false, true, true},
            {IdShowWindow, "&Show Window", "Ctrl+S", file, true, true, true},
            {IdZoomWindow, "&Zoom Window (2x)", "Ctrl+Z", file, true, true, true},
            {IdAlwaysOnTop, "Always On &Top", "Ctrl+T", file, true, true, true},
            {IdBmpToClipboard, "&BMP to Clipboard", "Ctrl+C", file, false, true, true},
            {IdMinimizeToTray, "&Minimize To Tray", "Ctrl+M", file, false, true, true},
            {IdExit, "E&xit", "Alt+F4", file, false, true, true},
            {210, "4x20", "Alt+F", t1, true, true, true},
            {211, "3x20 Top", "Alt+G", t1, true, true, true},
            {212, "3x20 Middle", "Alt+H", t1, true, true, true},
            {213, "3x20 Bottom", "Alt+J", t1, true, true, true},
            {214, "2x20", "Alt+K", t1, true, true, true},
            {215, "PNL-G1  102x64", "Alt+5", oled, true, true, true},
            {216, "PNL-G2  128x64", "Alt+6", oled, true, true, true},
            {217, "PNL-G3  128x64", "Alt+7", oled, true, true, true},
            {218, "PNL-G4  96x16", "Alt+C", oled, true, true, true},
            {219, "PNL-G5  96x16", "Alt+D", oled, true, true, true},
            {220, "PNL-G6  64x48", "Alt+4", oled, true, true, true},
            {221, "PNL-G7  128x32", "Alt+1", oled, true, true, true},
            {222, "PNL-G8  128x64", "Alt+2", oled, true, true, true},
            {223, "PNL-G9  128x128", "Alt+3", oled, true, true, true},
            {224, "PNL-G10  128 round", "Alt+0", oled, true, true, true},
            {225, "PNL-G11  256x64", "Alt+8", oled, true, true, true},
            {226, "PNL-G12  256x64", "Alt+9", oled, true, true, true},
            {250, "ROM A European", "Alt+U", rom, true, true, false},
            {251, "ROM B Cyrillic", "Alt+Y", rom, true, true, false},
            {252, "ROM C Japanese", "Alt+P", rom, true, true, false},
            {260, "Set extern View 180°", "Alt+T", oled, true, true, true},
            {411, "LG yellow", "Ctrl+G", "&Color", true, true, true},
            {412, "LW white", "Ctrl+W", "&Color", true, true, true},
            {413, "LB blue", "Ctrl+B", "&Color", true, true, true},
            {414, "LR red", "Ctrl+R", "&Color", true, true, true},
            {415, "LE green", "Ctrl+E", "&Color", true, true, true},
            {IdBrightness, "Set Brightness", "Alt+B", "&Color", true, true, true},
            {510, "&Help...", "F1", "&Help", false, true, true},
            {520, "&About...", "Ctrl+U", "&Help", false, true, true},
        };
        for (int module : {TextLayout, PNL_G2}) {
            startWith(module);
            QMenuBar* bar = window->menuBar();
            QStringList tops;
            for (QAction* a : bar->actions())
                tops << a->text();
            QCOMPARE(tops.mid(0, 4), (QStringList{"&File", "&OLED", "&Color", "&Help"}));
            for (const Command& c : table) {
                QAction* a = window->action(c.id);
                QVERIFY2(a, qPrintable(QString::number(c.id)));
                QCOMPARE(a->text(), QString::fromUtf8(c.text));
                QCOMPARE(a->shortcut().toString(), QString(c.keys));
                QCOMPARE(popupPath(bar, a), QString(c.popup));
                QCOMPARE(a->isCheckable(), c.checkable);
                QCOMPARE(a->isEnabled(), module == TextLayout ? c.onText : c.onGraphic);
            }
            // The OLED menu ends with the 180° item; every accelerator is one
            // command's only.
            QMenu* oledMenu = window->menuBar()->actions()[1]->menu();
            QCOMPARE(oledMenu->actions().last(), window->action(IdView180));
            QSet<QString> keys;
            for (QAction* a : window->QWidget::actions()) {
                QString k = a->shortcut().toString();
                if (k.isEmpty())
                    continue;
                QVERIFY2(!keys.contains(k), qPrintable(k));
                keys.insert(k);
            }
            cleanup();
        }
    }

    // The context menu holds the menu bar's popups themselves.
    void contextMenuHoldsThePopups()
    {
        startWith(PNL_G2);
        QList<QAction*> bar = window->menuBar()->actions();
        QList<QAction*> context = window->contextMenu()->actions();
        QCOMPARE(context.mid(0, 4), bar.mid(0, 4));
    }

    void commandsChangeSettingsAndPostRequests()
    {
        startWith(TextLayout);
        trigger(IdAlwaysOnTop);
        QCOMPARE(int(settings.ontop), 1);
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(window->action(IdAlwaysOnTop)->isChecked());
        trigger(IdAlwaysOnTop);
        QCOMPARE(int(settings.ontop), 0);
        QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));

        trigger(IdView180);
        QCOMPARE(int(settings.view180), 1);
        QCOMPARE(int(kit.request), 2);
        QVERIFY(window->action(IdView180)->isChecked());
        kit.request = 0;
        trigger(IdView180);
        QCOMPARE(int(settings.view180), 0);
        QCOMPARE(int(kit.request), 2);

        // The font letter is stored and the interpreter asked to redraw the
        // terminal in it; the marks follow.
        trigger(IdFirstRomFont + 1);
        QCOMPARE(char(settings.font), 'B');
        QCOMPARE(int(kit.termFontRequest), 1);
        QVERIFY(window->action(IdFirstRomFont + 1)->isChecked());
        QVERIFY(!window->action(IdFirstRomFont)->isChecked());
        trigger(IdFirstRomFont + 2);
        QCOMPARE(char(settings.font), 'C');
        QVERIFY(!window->action(IdFirstRomFont + 1)->isChecked());

        kit.request = 0;
        trigger(IdFirstModule + PNL_G2);
        QCOMPARE(int(settings.module), PNL_G2);
        QCOMPARE(int(kit.request), 2);
        QVERIFY(window->action(IdFirstModule + PNL_G2)->isChecked());
        QVERIFY(!window->action(IdFirstModule + TextLayout)->isChecked());
    }

    // The frameless window: no menu bar, no frame, the module's outline laid
    // from the client area's origin; the accelerators still work.
    void frameToggle()
    {
        startWith(PNL_G2);
        QSize framed = window->size();
        trigger(IdShowWindow);
        QTRY_VERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(int(settings.showWindow), 0);
        QVERIFY(!window->action(IdShowWindow)->isChecked());
        QVERIFY(window->menuBar()->isHidden());
        QCOMPARE(window->centralWidget()->pos(), QPoint(0, 0));
        QCOMPARE(window->size(), window->centralWidget()->size());
        QRect outline = window->mask().boundingRect();
        // PNL-G2 at zoom 2 (module factor 2): the photograph without its
        // one-pixel key-coloured border and the rounding of its corners.
        QCOMPARE(outline, QRect(2, 2, 272, 185));
        QVERIFY(!window->mask().contains(QPoint(0, 0)));

        trigger(IdShowWindow);
        QTRY_VERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(window->mask().isEmpty());
        QVERIFY(!window->menuBar()->isHidden());
        QCOMPARE(window->size(), framed);
        QVERIFY(window->action(IdShowWindow)->isChecked());
    }

    // "ShowWindow" = 0 shapes the window from the start.
    void framelessAtStart()
    {
        startWith(PNL_G2, false, 0);
        QTRY_VERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window->mask().boundingRect(), QRect(2, 2, 272, 185));
        QVERIFY(window->menuBar()->isHidden());
    }

    // The position is kept on every move, and a window partly off the
    // screens' left or top comes back at (0, 0).
    void positionIsStoredOnEveryMove()
    {
        startWith(PNL_G2);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        struct Case {
            QPoint to, stored;
        };
        for (Case c : {Case{{30, 40}, {30, 40}}, {{-5, 40}, {0, 0}}, {{50, -1}, {0, 0}}, {{200, 100}, {200, 100}}}) {
            window->move(c.to);
            QTRY_COMPARE(QPoint(settings.xpos, settings.ypos), c.stored);
        }
    }

    void clipboardGetsTheClientArea()
    {
        startWith(PNL_G2);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QGuiApplication::clipboard()->clear();
        trigger(IdBmpToClipboard);
        QVERIFY(QGuiApplication::clipboard()->image().isNull());   // not before the menu has gone
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->image().isNull(), 2000);
        QCOMPARE(QGuiApplication::clipboard()->image().size(), window->centralWidget()->size());
    }

    // The offscreen platform has no tray: minimising to the tray minimises
    // the window instead of hiding it; the open command brings it back.
    void minimizeWithoutATray()
    {
        QVERIFY(!Tray::available());
        startWith(PNL_G2);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        trigger(IdMinimizeToTray);
        QTRY_VERIFY(window->isMinimized());
        QVERIFY(window->isVisible());
        QVERIFY(!window->tray().active());
        window->menuCommand(IdTrayOpen);
        QTRY_VERIFY(!window->isMinimized());
    }

    void trayMenu()
    {
        startWith(PNL_G2);
        Tray& tray = window->tray();
        QCOMPARE(tray.trayIcon().toolTip(), QString("Open QV VEX simulator"));
        QStringList items;
        for (QAction* a : tray.trayMenu().actions())
            items << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, (QStringList{"&Open Vex Simulator", "-", "&Exit"}));
        // The open command ends the tray state.
        tray.enter();
        QVERIFY(tray.active());
        tray.trayMenu().actions().first()->trigger();
        QVERIFY(!tray.active());
        QVERIFY(window->isVisible());
    }

    void aboutBox()
    {
        struct Case {
            LinkState link;
            QString driver, board;
            bool driverRed, boardRed;
        };
        const Case cases[] = {
            {{}, "not installed", "not connected", true, true},
            {{true, false, 0, false}, "installed", "not connected", false, true},
            {{true, true, 0x020C1E, true}, "version 2.12.30", "QV 4410-1USB", false, false},
        };
        const QColor red(222, 0, 0);
        for (const Case& c : cases) {
            AboutBox box(nullptr, [&] { return c.link; });
            QCOMPARE(box.windowTitle(), QString("About OLED Simulator"));
            QStringList texts;
            for (QLabel* l : box.findChildren<QLabel*>())
                texts << l->text();
            for (const char* t : {"Simulator for QV OLED modules", "Version 1.1, July 2020", "Starterboard QV 4410-xUSB",
                                  "Driver:", " Board:"})
                QVERIFY2(texts.contains(t), t);
            QCOMPARE(box.driverLabel()->text(), c.driver);
            QCOMPARE(box.boardLabel()->text(), c.board);
            QCOMPARE(box.driverLabel()->palette().color(QPalette::WindowText) == red, c.driverRed);
            QCOMPARE(box.boardLabel()->palette().color(QPalette::WindowText) == red, c.boardRed);
            auto buttons = box.findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons[0]->text(), QString("Close"));
            QVERIFY(buttons[0]->isDefault());
        }
    }

    // What the box reads of the link: a backend loaded (the virtual board
    // here) counts as an installed driver; a board once it is open.
    void aboutReadsTheStarterBoard()
    {
        startWith(PNL_G2);
        FTDIinit(BoardKind::None);
        LinkState s = StarterBoardState();
        QVERIFY(!s.driverLoaded);
        QVERIFY(!s.boardPresent);
        FTDIinit(BoardKind::Virtual);
        s = StarterBoardState();
        QVERIFY(s.driverLoaded);
        QVERIFY(!s.boardPresent);
        QCOMPARE(CheckVexStarterBoard(), 1);
        QVERIFY(StarterBoardState().boardPresent);
        FTDIinit(BoardKind::None);
        QVERIFY(!StarterBoardState().boardPresent);
    }

    // A board plugged in while the box is open shows within 300 ms.
    void aboutBoxFollowsTheBoard()
    {
        LinkState link;
        AboutBox box(nullptr, [&] { return link; });
        QCOMPARE(box.boardLabel()->text(), QString("not connected"));
        link.boardPresent = true;
        QTRY_COMPARE_WITH_TIMEOUT(box.boardLabel()->text(), QString("QV 4410-1USB"), 600);
        QVERIFY(box.boardLabel()->palette().color(QPalette::WindowText) != QColor(222, 0, 0));
        link.boardPresent = false;
        QTRY_COMPARE_WITH_TIMEOUT(box.boardLabel()->text(), QString("not connected"), 600);
    }

    // The help shows the project's documentation, the command reference
    // included.
    void helpWindow()
    {
        HelpWindow help;
        QCOMPARE(help.windowTitle(), QString("QV Lumetta Help"));
        QTextBrowser* b = help.browser();
        QVERIFY(b->toPlainText().contains("Command reference"));
        b->setSource(QUrl("commands.md"));
        QVERIFY(b->toPlainText().contains("ESC Z T"));
        b->setSource(QUrl("modules.md"));
        QVERIFY(b->toPlainText().contains("PNL-G12"));
        b->setSource(QUrl("../README.md"));
        QVERIFY(b->toPlainText().contains("Menus and keys"));
    }

    // Every link from one help page to another leads to a page that is
    // built in.
    void helpLinksResolve()
    {
        QStringList pages{"qrc:/README.md"};
        for (const QString& f : QDir(":/docs").entryList({"*.md"}))
            pages << "qrc:/docs/" + f;
        QVERIFY(pages.contains("qrc:/docs/help.md"));
        int links = 0;
        for (const QString& page : pages) {
            QTextBrowser b;
            b.setSource(QUrl(page), QTextDocument::MarkdownResource);
            for (QTextBlock block = b.document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    QString href = it.fragment().charFormat().anchorHref();
                    QUrl target = QUrl(page).resolved(QUrl(href));
                    if (href.isEmpty() || target.scheme() != "qrc" || !target.path().endsWith(".md"))
                        continue;
                    links++;
                    QVERIFY2(QFile::exists(":" + target.path()), qPrintable(page + " -> " + href));
                }
        }
        QVERIFY(links > 10);
    }

    // A one-pixel picture dropped on the display lands on an even column one
    // right of the pixel and the row below it; logical pixels are whole, so
    // a drop anywhere inside a display pixel counts for that pixel.
    void droppedPictureLandsWherePointed()
    {
        QString dot = file("dot.blh", QByteArray("\x01\x01\x80", 3));
        QByteArray clear("\x1b" "DL\x1bTC\x00", 7);
        const QColor lit(240, 240, 0);
        for (int module : {13, PNL_G2}) {   // PNL-G9 at zoom 1, PNL-G2 at zoom 2
            startWith(module, true);
            int in = oled.zoom - 1;   // the last window pixel inside a display pixel
            struct Case {
                QPoint drop;
                int x, y;   // where the dot shows
            };
            const Case cases[] = {
                {clientPoint(10, 5), 10, 6},
                {clientPoint(9, 5), 10, 6},
                {clientPoint(10, 5, in, in), 10, 6},
                {clientPoint(20, 30, in, in), 20, 31},
                {QPoint(1, 1), 0, 0},   // on the photograph's edge
            };
            for (const Case& c : cases) {
                blk2Rbuf(reinterpret_cast<const uint8_t*>(clear.data()), clear.size());
                QTRY_COMPARE_WITH_TIMEOUT(client().pixelColor(clientPoint(c.x, c.y)), QColor(0, 0, 0), 5000);
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(dot)});
                QDragEnterEvent enter(c.drop, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(window->centralWidget(), &enter);
                QVERIFY(enter.isAccepted());
                QDropEvent drop(c.drop, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(window->centralWidget(), &drop);
                QTRY_COMPARE_WITH_TIMEOUT(client().pixelColor(clientPoint(c.x, c.y)), lit, 5000);
                QImage img = client();
                int count = 0;
                for (int y = 0; y < oled.height; y++)
                    for (int x = 0; x < oled.width; x++)
                        count += img.pixelColor(clientPoint(x, y)) == lit;
                QCOMPARE(count, 1);
            }
            cleanup();
        }
    }

    // While a file streams into the interpreter a drop is ignored.
    void dropWhileStreamingIsIgnored()
    {
        startWith(PNL_G2);
        window->loadFile(file("long.txt", QByteArray(Rbuf::FileBufSize, 'x')));
        QTRY_VERIFY(rbuf.pendingLen > 0 && RbufRoom() == 0);   // the ring is full, the rest waits
        int64_t pending = rbuf.pendingLen;
        window->dropFile(file("dot.blh", QByteArray("\x01\x01\x80", 3)), clientPoint(10, 5));
        QCOMPARE(int64_t(rbuf.pendingLen), pending);
        RbufReset();
        CloseRbufFile();
    }

    void keyTable()
    {
        struct Case {
            int key;
            Qt::KeyboardModifiers mods;
            QString text;
            int typed;
        };
        const Case cases[] = {
            {Qt::Key_A, Qt::NoModifier, "a", 'a'},
            {Qt::Key_Adiaeresis, Qt::NoModifier, QString(QChar(0xE4)), 0x84},
            {Qt::Key_Adiaeresis, Qt::ShiftModifier, QString(QChar(0xC4)), 0x8E},
            {Qt::Key_ssharp, Qt::NoModifier, QString(QChar(0xDF)), 0xE1},
            {Qt::Key_degree, Qt::ShiftModifier, QString(QChar(0xB0)), 0xF8},
            {Qt::Key_Escape, Qt::NoModifier, "\x1b", -1},
            {Qt::Key_Return, Qt::NoModifier, "\r", 0x0D},
            {Qt::Key_H, Qt::ControlModifier, "", 0x08},       // without text, as some keyboards send it
            {Qt::Key_H, Qt::ControlModifier, "\x08", 0x08},
            {Qt::Key_A, Qt::ControlModifier, "", 0x01},
            {Qt::Key_Z, Qt::ControlModifier, "", 0x1A},
            {Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier, "", 0x1F},
            {Qt::Key_BracketLeft, Qt::ControlModifier, "\x1b", -1},   // ESC
            {Qt::Key_A, Qt::AltModifier, "a", -1},
            {Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)), -1},   // the euro sign
            {Qt::Key_Up, Qt::NoModifier, "", -1},
        };
        for (const Case& c : cases) {
            QKeyEvent e = key(c.key, c.mods, c.text);
            QCOMPARE(TypedByte(e), c.typed);
        }
        struct Digit {
            int key;
            Qt::KeyboardModifiers mods;
            int digit;
        };
        const Qt::KeyboardModifiers altPad = Qt::AltModifier | Qt::KeypadModifier;
        const Digit digits[] = {
            {Qt::Key_7, altPad, 7},           {Qt::Key_Insert, altPad, 0}, {Qt::Key_End, altPad, 1},
            {Qt::Key_Down, altPad, 2},        {Qt::Key_PageDown, altPad, 3}, {Qt::Key_Left, altPad, 4},
            {Qt::Key_Clear, altPad, 5},       {Qt::Key_Right, altPad, 6}, {Qt::Key_Home, altPad, 7},
            {Qt::Key_Up, altPad, 8},          {Qt::Key_PageUp, altPad, 9},
            {Qt::Key_End, Qt::AltModifier, -1},          // the End key beside the keypad
            {Qt::Key_2, Qt::AltModifier, -1},            // the main keyboard's 2: a module
            {Qt::Key_2, Qt::KeypadModifier, -1},         // no Alt
            {Qt::Key_Plus, altPad, -1},
        };
        for (const Digit& d : digits) {
            QKeyEvent e = key(d.key, d.mods);
            QCOMPARE(AltKeypadDigit(e), d.digit);
        }
    }

    // Alt + keypad without NumLock and Ctrl + letter reach the terminal as
    // the codes they spell.
    void keyCodesReachTheTerminal()
    {
        startWith(PNL_G2, true);
        window->activateWindow();
        auto send = [this](QEvent::Type t, int k, Qt::KeyboardModifiers m) {
            QKeyEvent e(t, k, m);
            QCoreApplication::sendEvent(window.get(), &e);
        };
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        for (int k : {Qt::Key_Right, Qt::Key_Clear})   // 6 5: 'A'
            send(QEvent::KeyPress, k, Qt::AltModifier | Qt::KeypadModifier);
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        send(QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier);
        send(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        for (int b : {0x41, 0x08, 0x01, 0x78})   // A, BS, SOH, x
            putTbuf(static_cast<uint8_t>(b));
        // The terminal prints control codes as glyphs: cells 0..2 hold what
        // the keys typed, cells 3..5 what the bytes sent, cell 6 the 'x'.
        auto cell = [this](const QImage& img, int c) {
            return img.copy(QRect(clientPoint(6 * c, 0), QSize(6 * oled.zoom, 8 * oled.zoom)));
        };
        QTRY_VERIFY_WITH_TIMEOUT(cell(client(), 6) != cell(client(), 8), 5000);
        QImage img = client();
        for (int c = 0; c < 3; c++)
            QCOMPARE(cell(img, c), cell(img, c + 3));
        QVERIFY(cell(img, 0) != cell(img, 1));
        QVERIFY(cell(img, 1) != cell(img, 2));
    }

    void pressKey(int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &e);
        QCoreApplication::processEvents();   // the window's refresh arrives queued
    }

    // The settings' brightness of 64 is shown as such with the slider at
    // the top; Up does nothing, Down gives 63; the slider and the keys ask
    // the interpreter to send the value; the window keeps its place.
    void brightnessWindow()
    {
        startWith(PNL_G2, false, 1, [](Settings& s) { s.brightness = 64; s.brightnessX = 300; s.brightnessY = 200; });
        QVERIFY(!window->action(IdDisplayVcc));   // only with "admin"
        trigger(IdBrightness);
        auto* d = static_cast<BrightnessDialog*>(window->toolWindow(IdBrightness));
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QString("Brightness"));
        QCOMPARE(d->pos(), QPoint(300, 200));
        QCOMPARE(int(contrastdlg.open), 1);
        QVERIFY(window->action(IdBrightness)->isChecked());
        QCOMPARE(d->valueLabel()->text(), QString("64"));
        QCOMPARE(d->slider()->value(), d->slider()->minimum());   // the brightest, at the top
        QVERIFY(d->slider()->invertedAppearance());

        pressKey(Qt::Key_Up);
        QCOMPARE(int(settings.brightness), 64);
        QCOMPARE(int(kit.brightnessRequest), 0);
        pressKey(Qt::Key_Down);
        QCOMPARE(int(settings.brightness), 63);
        QCOMPARE(int(kit.brightnessRequest), 1);
        QTRY_COMPARE(d->valueLabel()->text(), QString("63"));
        kit.brightnessRequest = 0;

        d->slider()->setValue(10);
        QCOMPARE(int(settings.brightness), 53);
        QCOMPARE(d->valueLabel()->text(), QString("53"));
        QCOMPARE(int(kit.brightnessRequest), 1);
        kit.brightnessRequest = 0;
        settings.brightness = 0;
        pressKey(Qt::Key_Down);   // the end of the range
        QCOMPARE(int(kit.brightnessRequest), 0);

        d->move(320, 240);
        QTRY_COMPARE(QPoint(settings.brightnessX, settings.brightnessY), QPoint(320, 240));

        // The close box; then the interpreter's board check closing it.
        d->close();
        QCOMPARE(int(contrastdlg.open), 0);
        QTRY_VERIFY(!window->action(IdBrightness)->isChecked());
        trigger(IdBrightness);
        QVERIFY(d->isVisible());
        CloseBrightness();
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(int(contrastdlg.open), 0);
        QTRY_VERIFY(!window->action(IdBrightness)->isChecked());
    }

    void voltageText()
    {
        const std::pair<int, const char*> cases[] = {
            {53, "12.0 V"}, {71, "14.0 V"}, {100, "17.2 V"}, {1, "6.2 V"}, {0, "Off"}, {-3, "Off"}};
        for (auto [percent, text] : cases)
            QCOMPARE(VoltageText(percent), QString(text));
    }

    // With "admin" the supply-voltage window: Right and Left work only while
    // it is open; "Off" at 0 with the scale labels gone.
    void voltageWindow()
    {
        startWith(PNL_G2, false, 1, [](Settings& s) { s.admin = 1; });
        QCOMPARE(int(stromdlg.percent), 53);   // PNL-G2's 12.0 V
        QAction* vcc = window->action(IdDisplayVcc);
        QVERIFY(vcc);
        QCOMPARE(vcc->text(), QString("Set Display VCC"));
        QCOMPARE(vcc->shortcut().toString(), QString("Alt+V"));
        QCOMPARE(popupPath(window->menuBar(), vcc), QString("&Color"));

        pressKey(Qt::Key_Right);   // window closed: nothing
        QCOMPARE(int(stromdlg.percent), 53);
        QCOMPARE(int(kit.voltageRequest), 0);

        trigger(IdDisplayVcc);
        auto* d = static_cast<VoltageDialog*>(window->toolWindow(IdDisplayVcc));
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QString("Oled Vcc"));
        QVERIFY(vcc->isChecked());
        QCOMPARE(d->slider()->value(), 53);
        QCOMPARE(d->lowLabel()->text(), QString("6.1"));
        QCOMPARE(d->valueLabel()->text(), QString("12.0 V"));
        QCOMPARE(d->highLabel()->text(), QString("17.2"));

        pressKey(Qt::Key_Right);
        QCOMPARE(int(stromdlg.percent), 54);
        QCOMPARE(int(kit.voltageRequest), 1);
        QTRY_COMPARE(d->valueLabel()->text(), QString("12.1 V"));
        QCOMPARE(d->slider()->value(), 54);
        kit.voltageRequest = 0;

        d->slider()->setValue(0);
        QCOMPARE(int(stromdlg.percent), 0);
        QCOMPARE(int(kit.voltageRequest), 1);
        QCOMPARE(d->valueLabel()->text(), QString("Off"));
        QCOMPARE(d->lowLabel()->text(), QString());
        QCOMPARE(d->highLabel()->text(), QString());
        kit.voltageRequest = 0;
        pressKey(Qt::Key_Left);   // the end of the range
        QCOMPARE(int(kit.voltageRequest), 0);

        d->move(150, 260);
        QTRY_COMPARE(QPoint(settings.voltX, settings.voltY), QPoint(150, 260));
        trigger(IdDisplayVcc);
        QVERIFY(!d->isVisible());
        QCOMPARE(int(stromdlg.open), 0);
        QVERIFY(!vcc->isChecked());
    }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
