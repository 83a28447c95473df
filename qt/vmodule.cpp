/*
 * Polls the virtual board every 100 ms and shows it in its own window. takeLook copies the glass,
 * the status values and the pending log lines under ftdi.lock. poll then appends the lines, writes
 * a status line, colours the glass through the skin under skin.lock, and rescales it into the view
 * only when it differs from the last image. ShowVirtualModule keeps one window per owner by
 * looking for an existing child before making one.
 */
#include "qt/vmodule.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "module/ftdi.h"
#include "module/vboard.h"
#include "records/catalogue.h"
#include "render/skin.h"

namespace {

// What one look at the board takes, copied under the link's lock.
struct Look {
    VBoardPicture glass;
    std::vector<std::string> lines;
    int module = -1;
    bool supplyOn = false;
    int setterValue = -1;
    int contrast = -1;
};

// The contrast the controller holds now.
int controllerContrast()
{
    // Each controller keeps its contrast in its own record; with no chip wired the result is -1,
    // which the status line prints as it is.
    switch (vboard.wiring.chip) {
    case VChip::Page: return vboard.page.contrast;
    case VChip::Ssd1327: return vboard.ssd1327.contrast;
    case VChip::Ssd1322: return vboard.ssd1322.contrast;
    case VChip::Ssd1803a: return vboard.text.oledContrast;
    case VChip::None: break;
    }
    return -1;
}

Look takeLook(bool blinkOn)
{
    std::lock_guard<std::recursive_mutex> g(ftdi.lock);
    Look l;
    l.glass = VBoardGlass(blinkOn);
    // Swapping with the empty vector moves the board's pending lines out and leaves vboard.log
    // empty, so each line reaches the window once.
    l.lines.swap(vboard.log);
    l.module = vboard.module;
    l.supplyOn = vboard.supplyOn;
    l.setterValue = vboard.setterValue;
    l.contrast = controllerContrast();
    return l;
}

QString statusText(const Look& l)
{
    // With no module yet (index -1) a fixed message is shown; otherwise the catalogue name, the
    // glass size and the contrast come first.
    if (l.module < 0)
        return "No module on the board yet";
    QString s = QString("%1, %2 x %3, contrast %4")
                    .arg(moduleCatalogue[l.module].name)
                    .arg(l.glass.width)
                    .arg(l.glass.height)
                    .arg(l.contrast);
    // A negative percent leaves the voltage out; otherwise the same formula as VoltageText
    // applies, so 100 percent gives "17.2 V".
    int percent = VBoardSetterPercent(l.setterValue);
    if (!l.supplyOn)
        return s + ", supply off";
    if (percent >= 0)
        return s + QString(", supply on, %1 V").arg(11.1 * percent / 100 + 6.1, 0, 'f', 1);
    return s + ", supply on";
}

}   // namespace

VirtualModuleWindow::VirtualModuleWindow(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle("Virtual Module");
    status = new QLabel(this);
    view = new QLabel(this);
    view->setAlignment(Qt::AlignCenter);
    view->setStyleSheet("background: black");
    log = new QPlainTextEdit(this);
    log->setReadOnly(true);
    log->setMaximumBlockCount(2000);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    log->setMinimumHeight(160);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addWidget(view, 1);
    layout->addWidget(log, 1);
    connect(&timer, &QTimer::timeout, this, &VirtualModuleWindow::poll);
    timer.start(100);
    clock.start();
    poll();
}

QString VirtualModuleWindow::logText() const
{
    return log->toPlainText();
}

void VirtualModuleWindow::poll()
{
    // The text module's blinking cursor: 600 ms lit, 600 ms dark.
    Look l = takeLook(clock.elapsed() / 600 % 2 == 0);
    status->setText(statusText(l));
    for (const std::string& line : l.lines)
        log->appendPlainText(QString::fromStdString(line));
    // A zero-width glass clears both the kept image and the view.
    if (l.glass.width == 0) {
        picture = QImage();
        view->clear();
        return;
    }
    QImage img(l.glass.width, l.glass.height, QImage::Format_RGB32);
    {
        // skin.lock is held across the whole loop so that the palette cannot change partway
        // through the picture.
        std::lock_guard<std::mutex> lock(skin.lock);
        for (int y = 0; y < l.glass.height; y++)
            for (int x = 0; x < l.glass.width; x++)
                img.setPixel(x, y, 0xFF000000 | DibColour(skin.display, l.glass.level[y * l.glass.width + x]));
    }
    // An unchanged picture skips rescaling, unless the view has no pixmap yet.
    if (img == picture && !view->pixmap().isNull())
        return;
    picture = img;
    // Large enough to see each pixel: up to 4 screen pixels a panel pixel,
    // within about 520 x 400.
    int scale = std::clamp(std::min(520 / picture.width(), 400 / picture.height()), 1, 4);
    view->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() * scale)));
    view->setMinimumSize(picture.size() * scale);
}

VirtualModuleWindow* ShowVirtualModule(QWidget* owner)
{
    // An existing window among the owner's children is reused, so repeated calls raise one window.
    auto* w = owner->findChild<VirtualModuleWindow*>();
    if (!w)
        w = new VirtualModuleWindow(owner);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}
