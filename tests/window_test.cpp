// The desktop window on Qt's offscreen platform: a command file and typed
// keys go through the real timer and interpreter thread, and the painted
// client area shows the result in the module colour.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "app/mainwindow_qt.h"
#include "app/oled.h"
#include "app/settings.h"
#include "kit/extflash.h"
#include "kit/kitmain.h"
#include "render/palette.h"
#include "render/skin.h"

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    std::thread interpreter;
    QTemporaryDir dir;

    void startWith(int module, int colour)
    {
        settings = Settings{};
        settings.module = module;
        settings.color = colour;
        LoadDataImage(nullptr, 0, nullptr);
        NewOled(0);
        InitPalette();
        SetPalette();
        window = std::make_unique<MainWindow>();
        interpreter = std::thread(KitLoop, nullptr);
        window->show();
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

private slots:
    void cleanup()
    {
        kit.quit = true;
        KitWake();
        interpreter.join();
        kit.quit = false;
        window.reset();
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
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
