// Pictures of the window for documentation and bug reports: "Record..."
// records the window image in real time (only changed frames, at most 30 a
// second) into an animated PNG or GIF; "Save Picture..." writes the window
// image or the display alone as PNG.
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "platform/anim.h"

class QAction;
class MainWindow;

class Recorder : public QObject {
    Q_OBJECT
public:
    // Adds the two menu items to `window`.
    explicit Recorder(MainWindow* window);

    // Starts recording into `path` (.gif: GIF, else animated PNG).
    void start(const QString& path);
    // Ends the recording and writes it; false when it could not be written.
    bool stop();
    bool recording() const { return frameTimer.isActive(); }
    // The window image (or with `displayOnly` the display alone) as PNG.
    bool savePicture(const QString& path, bool displayOnly);

private:
    void look();

    MainWindow* window;
    QAction* recordItem = nullptr;
    // Runs only while recording, so that a closed recorder costs nothing.
    QTimer frameTimer;
    QElapsedTimer clock;
    Animation animation;
    QString path;
};
