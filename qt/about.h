// The About box: what the simulator is, and whether the starter board's
// driver is installed and a board is connected, refreshed while it is open.
#pragma once
#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;

// What the About box shows of the starter-board link.
struct LinkState {
    bool driverLoaded = false;
    bool driverVersionKnown = false;
    unsigned driverVersion = 0;   // bytes 2, 1, 0: major, minor, build
    bool boardPresent = false;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // `link` is asked at the start and every 300 ms.
    AboutBox(QWidget* parent, std::function<LinkState()> link);

    QLabel* driverLabel() const { return driver; }
    QLabel* boardLabel() const { return board; }

private:
    void refreshBoard();
    void showDriver(const LinkState& s);

    std::function<LinkState()> link;
    QLabel* driver;
    QLabel* board;
    QTimer timer;
    int shownBoard = -1;   // nothing shown yet, so the first refresh writes
};

// The picture at the top of the About box, 244 x 51.
QPixmap AboutPicture();
