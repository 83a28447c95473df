/*
 * Captures window images for the two Tools items. Recording starts a clock and a 33 ms frame timer
 * whose every tick hands the current window image and the elapsed milliseconds to the animation;
 * stop finishes it at the final elapsed time, writes it and empties it. A still picture is one
 * image written straight to PNG.
 */
#include "qt/recorder.h"

#include <QAction>
#include <QFileDialog>

#include "platform/png.h"
#include "qt/mainwindow.h"
#include "render/skin.h"

namespace {

const char animationFilter[] = "Animated PNG (*.png);;Animated GIF (*.gif)";
// Both filters match *.png, so the picked filter's text, not the extension, tells a display-alone
// picture from the whole window.
const char windowFilter[] = "Window image (*.png);;Display alone (*.png)";

} // namespace

Recorder::Recorder(MainWindow* w) : QObject(w), window(w)
{
    recordItem = window->addToolsItem("&Record...", "", [this] {
        if (recording()) {
            QString file = path;
            if (!stop())
                window->showError("The recording could not be written to " + file + ".");
            return;
        }
        QString selected;
        QString file = QFileDialog::getSaveFileName(window, "Record the Window", "lumetta.png", animationFilter,
                                                    &selected);
        if (file.isEmpty())
            return;
        // The extension follows the chosen filter only when the name has none: "clip" with the GIF
        // filter becomes clip.gif, while a typed "clip.png" stays PNG whatever the filter.
        if (QFileInfo(file).suffix().isEmpty())
            file += selected.startsWith("Animated GIF") ? ".gif" : ".png";
        start(file);
    });
    window->addToolsItem("Save &Picture...", "", [this] {
        QString selected;
        QString file =
            QFileDialog::getSaveFileName(window, "Save Picture", "lumetta.png", windowFilter, &selected);
        if (file.isEmpty())
            return;
        if (QFileInfo(file).suffix().isEmpty())
            file += ".png";
        if (!savePicture(file, selected.startsWith("Display")))
            window->showError("The picture could not be written to " + file + ".");
    });
    frameTimer.setInterval(1000 / 30);
    connect(&frameTimer, &QTimer::timeout, this, &Recorder::look);
}

void Recorder::start(const QString& file)
{
    path = file;
    animation = Animation{};
    clock.start();
    // The first frame is taken at once rather than one tick later.
    look();
    frameTimer.start();
    recordItem->setText("Stop &Recording");
}

void Recorder::look()
{
    RgbImage img = WindowImage(window->zoomFactor());
    AnimLook(animation, img.width, img.height, img.pixels, clock.elapsed());
}

bool Recorder::stop()
{
    frameTimer.stop();
    recordItem->setText("&Record...");
    AnimFinish(animation, clock.elapsed());
    bool ok = WriteAnimation(path.toLocal8Bit().toStdString(), animation);
    animation = Animation{};
    return ok;
}

bool Recorder::savePicture(const QString& file, bool displayOnly)
{
    RgbImage img = displayOnly ? DisplayImage() : WindowImage(window->zoomFactor());
    return WritePng(file.toLocal8Bit().toStdString(), img.width, img.height, img.pixels.data());
}
