// The desktop window on Qt's offscreen platform: a command file and typed
// keys go through the real timer and interpreter thread, and the painted
// client area shows the result in the module colour.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "kit/oled.h"
#include "app/serial.h"
#include "app/startup.h"
#include "kit/kitmain.h"
#include "kit/rbuf.h"
#include "module/ftdi.h"
#include "qt/mainwindow.h"
#include "qt/monitor.h"
#include "qt/recorder.h"
#include "qt/serialport.h"
#include "qt/vmodule.h"
#include "records/trace.h"
#include "render/palette.h"
#include "render/skin.h"
#include "tests/files.h"
#include "tests/png_read.h"

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    QTemporaryDir dir;

    void startWith(int module, int colour, BoardKind board = BoardKind::None)
    {
        CoreStart start;
        start.settings.module = module;
        start.settings.color = colour;
        start.settings.board = board;
        start.board = board;
        start.erasedImage = true;
        StartCore(start);
        window = std::make_unique<MainWindow>();
        KitStart();
        window->show();
        // Input typed before the interpreter's first reset would be
        // discarded by it.
        QTRY_VERIFY(kit.tickEnable == 1);
    }

    QImage client() { return window->centralWidget()->grab().toImage(); }

    // Window pixel of display pixel (x, y), at its centre.
    QPoint at(int x, int y)
    {
        Rect d;
        {
            std::lock_guard<std::mutex> l(skin.lock);
            d = skin.display.placement;
        }
        return QPoint((d.left + x) * oled.zoom + oled.zoom / 2, (d.top + y) * oled.zoom + oled.zoom / 2);
    }

    QString commandFile(const QByteArray& bytes)
    {
        QString path = dir.filePath("commands.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // Alt held down while keypad digits are typed, as a keyboard sends it.
    // The application matches shortcuts on the way, so a code that fired
    // the Alt+digit module accelerators would restart the interpreter.
    void altCode(std::initializer_list<Qt::Key> digits)
    {
        auto send = [this](QEvent::Type t, int key, Qt::KeyboardModifiers m) {
            QKeyEvent e(t, key, m);
            QCoreApplication::sendEvent(window.get(), &e);
        };
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        for (Qt::Key k : digits) {
            send(QEvent::KeyPress, k, Qt::AltModifier | Qt::KeypadModifier);
            send(QEvent::KeyRelease, k, Qt::AltModifier | Qt::KeypadModifier);
        }
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    }

private slots:
    void cleanup()
    {
        KitStop();
        window.reset();
        FTDIinit(BoardKind::None);
    }

    void commandFileIsPaintedInTheModuleColour()
    {
        startWith(6, 3);   // PNL-G2, red
        QByteArray cmds("\r\x1bTC\x00\x1bRS\x00\x00\x09\x03", 12);
        window->loadFile(commandFile(cmds));
        const QColor lit(240, 25, 40);
        // (0, 0) may show the blinking cursor before the file has run.
        QTRY_COMPARE_WITH_TIMEOUT(client().pixelColor(at(9, 3)), lit, 5000);
        QImage img = client();
        QCOMPARE(img.pixelColor(at(0, 0)), lit);
        QCOMPARE(img.pixelColor(at(10, 3)), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(at(0, 4)), QColor(0, 0, 0));
        // Each display pixel is a solid zoom x zoom square.
        QPoint p = at(9, 3) - QPoint(oled.zoom / 2, oled.zoom / 2);
        for (int dy = 0; dy < oled.zoom; dy++)
            for (int dx = 0; dx < oled.zoom; dx++)
                QCOMPARE(img.pixelColor(p + QPoint(dx, dy)), lit);
        SetTitle();
        QTRY_COMPARE(window->windowTitle(), QString("PNL-G2-6LRA"));
    }

    void typedCharactersReachTheTerminal()
    {
        startWith(6, 0);   // PNL-G2, yellow
        QTest::keyClicks(window.get(), "|");
        QTest::keyClick(window.get(), Qt::Key_Escape);   // never passed on
        // The bar is lit in the first character cell, column 2 of the glyph.
        const QColor lit(240, 240, 0);
        QTRY_COMPARE_WITH_TIMEOUT(client().pixelColor(at(2, 2)), lit, 5000);
    }

    // Keys arrive in the module's character set: the umlauts at their ROM
    // codes, Alt + keypad digits as the code they spell.
    void keysAreTranslated()
    {
        startWith(6, 0);
        QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, QString(QChar(0xE4)));
        QCoreApplication::sendEvent(window.get(), &umlaut);
        altCode({Qt::Key_2, Qt::Key_5, Qt::Key_5});
        altCode({Qt::Key_2, Qt::Key_7});   // ESC is never sent
        putTbuf(0x84);
        putTbuf(0xFF);
        putTbuf('x');
        // Cells 1 and 2 (typed) must look like cells 3 and 4 (sent as bytes);
        // cell 5 shows the 'x', so nothing came from the ESC attempt.
        auto cell = [this](const QImage& img, int c) {
            QPoint tl = at(6 * c, 0) - QPoint(oled.zoom / 2, oled.zoom / 2);
            return img.copy(QRect(tl, QSize(6 * oled.zoom, 8 * oled.zoom)));
        };
        QTRY_VERIFY_WITH_TIMEOUT(cell(client(), 4) != cell(client(), 6), 5000);
        QImage img = client();
        QCOMPARE(cell(img, 0), cell(img, 2));
        QCOMPARE(cell(img, 1), cell(img, 3));
        QVERIFY(cell(img, 0) != cell(img, 1));
    }

    // Alt+3 selects PNL-G9: the interpreter thread rebuilds the module while
    // the window keeps painting, then the window takes the new size and zoom.
    void moduleChangeResizesTheWindow()
    {
        startWith(6, 0);
        QCOMPARE(window->centralWidget()->size(), QSize(276, 188));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));   // shortcuts need an active window
        QTest::keyClick(window.get(), Qt::Key_3, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(window->centralWidget()->size(), QSize(175, 312), 5000);
        QTRY_COMPARE(window->windowTitle(), QString("PNL-G9LG"));
        // The restart after the change may still discard input that
        // arrives now, so the bytes are sent until they show.
        QByteArray lit("\x1bTC\x00\x1b" "DS", 7);
        auto send = [&] { blk2Rbuf(reinterpret_cast<const uint8_t*>(lit.data()), lit.size()); };
        QTRY_COMPARE_WITH_TIMEOUT((send(), client().pixelColor(at(127, 127))), QColor(240, 240, 0), 5000);
        QCOMPARE(client().pixelColor(at(0, 0)), QColor(240, 240, 0));
        // Alt+H is "3x20 Middle", not the "&Help" menu.
        QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(window->centralWidget()->size(), QSize(316, 145), 5000);
        QTRY_COMPARE(window->windowTitle(), QString("PNL-T1-LGA"));
    }

    // "&Tools" follows "&Help" and shows only once an item is added.
    void toolsMenuShowsWithItsFirstItem()
    {
        startWith(6, 0);
        QList<QAction*> bar = window->menuBar()->actions();
        QCOMPARE(bar.size(), 5);
        QCOMPARE(bar[3]->text(), QString("&Help"));
        QCOMPARE(bar[4]->text(), QString("&Tools"));
        QVERIFY(!bar[4]->isVisible());
        int runs = 0;
        QAction* a = window->addToolsItem("Probe", "Ctrl+F12", [&runs] { runs++; });
        QVERIFY(bar[4]->isVisible());
        QCOMPARE(bar[4]->menu()->actions(), QList<QAction*>{a});
        a->trigger();
        QCOMPARE(runs, 1);
    }

    // Record...: frames only where the window changed; Save Picture...: the
    // window image or the display alone.
    void recorderRecordsChangesAndSavesPictures()
    {
        startWith(6, 0);
        Recorder recorder(window.get());
        QString apng = dir.filePath("rec.png");
        auto input = [](const QByteArray& b) { blk2Rbuf(reinterpret_cast<const uint8_t*>(b.data()), b.size()); };
        input(QByteArray("\r\x1bTC\x00\x1b" "DL", 8));
        QTRY_VERIFY(client().pixelColor(at(0, 0)) == QColor(0, 0, 0));
        recorder.start(apng);
        QTest::qWait(150);
        input("\x1b" "DS");
        QTRY_COMPARE(client().pixelColor(at(5, 5)), QColor(240, 240, 0));
        QTest::qWait(150);
        QVERIFY(recorder.stop());
        auto frames = ReadApngFrames(ReadFileBytes(apng.toStdString()));
        QCOMPARE(frames.size(), size_t(2));
        ClientSize c = SkinClientSize(oled.zoom);
        QCOMPARE(frames[0].first.width, c.width);
        QVERIFY(frames[0].second >= 100);

        QString picture = dir.filePath("window.png"), display = dir.filePath("display.png");
        QVERIFY(recorder.savePicture(picture, false));
        QVERIFY(recorder.savePicture(display, true));
        QCOMPARE(ReadPng(ReadFileBytes(picture.toStdString())).width, c.width);
        PngPicture d = ReadPng(ReadFileBytes(display.toStdString()));
        QCOMPARE(d.width, 128);
        QCOMPARE(d.pixels[0], 0xF0F000u);
        QVERIFY(!recorder.savePicture("/nonexistent/dir/x.png", true));
    }

    // Tools > Command Monitor lists what runs, live; it pauses, clears,
    // copies and filters, and collects nothing once closed.
    void commandMonitorListsWhatRuns()
    {
        startWith(6, 0);
        auto* monitor = new CommandMonitor(window.get());   // the window owns it
        QList<QAction*> items = window->menuBar()->actions()[4]->menu()->actions();
        QCOMPARE(items.last()->text(), QString("&Command Monitor"));
        items.last()->trigger();
        QVERIFY(monitor->isVisible());
        QVERIFY(Tracing());
        auto send = [](const QByteArray& b) { blk2Rbuf(reinterpret_cast<const uint8_t*>(b.data()), b.size(), TraceProgram); };
        send(QByteArray("\x1bGD\x00\x00\xc8\x05", 7));
        QTRY_VERIFY_WITH_TIMEOUT(monitor->shownText().contains("program           ESC \"GD\" x1=0 y1=0 x2=200 y2=5"), 5000);
        QVERIFY(monitor->shownText().contains("warning: x 200 is beyond the display: clamped to 127"));

        monitor->warningsOnly->setChecked(true);
        QVERIFY(!monitor->shownText().contains("ESC \"GD\""));
        QVERIFY(monitor->shownText().startsWith("warning: x 200"));
        monitor->warningsOnly->setChecked(false);
        monitor->filter->setText("gd");
        QCOMPARE(monitor->shownText().count('\n'), 0);   // only the line with "GD" in it
        monitor->filter->clear();

        monitor->pauseButton->setChecked(true);
        send(QByteArray("\x1b" "DI", 3));
        QTest::qWait(300);
        monitor->poll();
        QVERIFY(!monitor->shownText().contains("invert the display"));
        monitor->pauseButton->setChecked(false);
        QVERIFY(monitor->shownText().contains("invert the display"));

        monitor->copyButton->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), monitor->shownText());
        monitor->clearButton->click();
        QCOMPARE(monitor->shownText(), QString());

        // It names the serial port that host software can write to.
        QCOMPARE(monitor->serialLine->text(), QString("Serial port closed"));
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
        QVERIFY(SerialOpen("lumetta-monitor-test"));
        monitor->poll();
        QVERIFY(monitor->serialLine->text().startsWith("Serial port /dev/pts/"));
        QVERIFY(monitor->serialLine->text().endsWith("/lumetta/lumetta-monitor-test.tty"));
        SerialClose();

        monitor->close();
        QVERIFY(!Tracing());
    }

    // With the virtual board, "Virtual Module" in "&Tools" opens a window
    // that follows the module's glass live, with the board's log.
    void virtualModuleWindowShowsTheGlass()
    {
        startWith(8, 0, BoardKind::Virtual);   // PNL-G4 on I2C
        QList<QAction*> bar = window->menuBar()->actions();
        QCOMPARE(bar[4]->text(), QString("&Tools"));
        QVERIFY(bar[4]->isVisible());
        QList<QAction*> items = bar[4]->menu()->actions();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]->text(), QString("&Virtual Module"));
        items[0]->trigger();
        auto* vm = window->findChild<VirtualModuleWindow*>();
        QVERIFY(vm && vm->isVisible());

        window->loadFile(commandFile(QByteArray("\r\x1bTC\x00\x1bRS\x00\x00\x09\x03", 12)));
        const QColor lit(240, 240, 0), dark(0, 0, 0);
        QTRY_COMPARE_WITH_TIMEOUT(vm->glass().pixelColor(9, 3), lit, 5000);
        QCOMPARE(vm->glass().size(), QSize(96, 16));
        QCOMPARE(vm->glass().pixelColor(10, 3), dark);
        QCOMPARE(vm->glass().pixelColor(0, 4), dark);
        QVERIFY(vm->logText().contains("i2c: addr 7A cmd"));
        QVERIFY(vm->logText().contains("supply on"));
        QVERIFY(!vm->logText().contains("error:"));
        QStringList labels;
        for (QLabel* l : vm->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains("PNL-G4, 96 x 16, contrast 3, supply on, 12.0 V"));
    }

    void withoutTheVirtualBoardToolsStaysHidden()
    {
        startWith(6, 0, BoardKind::None);
        QVERIFY(!window->menuBar()->actions()[4]->isVisible());
    }
    // With every tool in its menu, no two commands share a key: Qt fires
    // neither of two actions with the same shortcut.
    void everyShortcutBelongsToOneCommand()
    {
        startWith(6, 0, BoardKind::Virtual);
        SerialPortServer serial(window.get(), "lumetta-shortcut-test");
        new CommandMonitor(window.get());   // the window owns it
        Recorder recorder(window.get());
        QMap<QString, QString> owner;
        for (QAction* a : window->findChildren<QAction*>()) {
            for (const QKeySequence& k : a->shortcuts()) {
                QString key = k.toString();
                QVERIFY2(!owner.contains(key), qPrintable(key + ": " + owner.value(key) + " and " + a->text()));
                owner[key] = a->text();
            }
        }
        QCOMPARE(owner.value("Ctrl+M"), QString("&Minimize To Tray"));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
