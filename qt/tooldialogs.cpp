/*
 * Two non-modal tool windows, each with one slider, built on a shared ToolDialog base. The base
 * places the window at a stored position on its first showing, writes every later move back into
 * the settings through the subclass's storePosition, and hands the focus back to the owner window
 * once no mouse button is held. BrightnessDialog maps its slider onto settings.brightness and
 * VoltageDialog onto stromdlg.percent. A user move stores the value, sets the matching kit request
 * flag and calls KitWake, while the Set... methods refresh the widgets from the stored value
 * without raising a request.
 */
#include "qt/tooldialogs.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>

#include "app/winproc.h"
#include "kit/kitmain.h"
#include "module/stromdlg.h"
#include "records/settings.h"

namespace {

// Dialog units of the windows' small font, two pixels each way.
QRect dlu(int x, int y, int w, int h)
{
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}

QLabel* label(QWidget* parent, QRect where, Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setGeometry(where);
    // Vertical centring is always added to the caller's horizontal alignment.
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

} // namespace

ToolDialog::ToolDialog(QWidget* owner, const QString& title, int x, int y) : QDialog(owner, Qt::Tool)
{
    setWindowTitle(title);
    setModal(false);
    placeAt = QPoint(x, y);
    giveBack.setInterval(100);
    // Ticks every 100 ms while a mouse button is held, so the focus leaves only after the drag
    // ends; then the timer stops until the next activation change.
    connect(&giveBack, &QTimer::timeout, this, [this] {
        if (QApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton))
            return;
        giveBack.stop();
        if (QWidget* main = parentWidget())
            main->activateWindow();
    });
}

// The stored place, checked with the window's own size: all of it on the
// screens.
void ToolDialog::showEvent(QShowEvent* e)
{
    if (placeAt) {
        int x = placeAt->x(), y = placeAt->y();
        QRect v = screen()->virtualGeometry();
        CorrectPosition(x, y, width(), height(), v.x(), v.y(), v.width(), v.height());
        move(x, y);
        // Cleared after the first showing, so later hides and shows keep whatever position the
        // window last had.
        placeAt.reset();
    }
    QDialog::showEvent(e);
}

void ToolDialog::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    // Every move, including the user's drags, lands in the subclass's settings fields, which is
    // where the next start reads the window's place from.
    storePosition(x(), y());
}

void ToolDialog::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Any activation change, gained or lost, restarts the give-back poll.
    if (e->type() == QEvent::ActivationChange)
        giveBack.start();
}

BrightnessDialog::BrightnessDialog(QWidget* owner)
    : ToolDialog(owner, "Brightness", settings.brightnessX, settings.brightnessY)
{
    // At two pixels a unit, 42 x 96 units give an 84 x 192 pixel window.
    setFixedSize(dlu(0, 0, 42, 96).size());
    bar = new QSlider(Qt::Vertical, this);
    bar->setGeometry(dlu(6, 6, 30, 78));
    bar->setRange(0, 63);
    bar->setPageStep(6);
    bar->setTickInterval(8);
    bar->setTickPosition(QSlider::TicksBothSides);
    // The slider's top is its maximum; position 63 - brightness puts the
    // brightest setting at the top, as on the module's own scale.
    bar->setInvertedAppearance(true);
    bar->setInvertedControls(true);
    value = label(this, dlu(6, 86, 18, 12), Qt::AlignRight);
    SetBrightnessSlider();
    connect(bar, &QSlider::valueChanged, this, &BrightnessDialog::moved);
}

void BrightnessDialog::SetBrightnessSlider()
{
    // Blocking valueChanged keeps moved from running, so a refresh from the settings never sends a
    // new request.
    QSignalBlocker quiet(bar);
    bar->setValue(63 - settings.brightness);
    value->setText(QString::number(settings.brightness));
}

void BrightnessDialog::moved(int position)
{
    // For example, slider position 10 gives brightness 63 - 10 = 53.
    int b = 63 - position;
    // An unchanged value sends nothing.
    if (b == settings.brightness)
        return;
    settings.brightness = b;
    value->setText(QString::number(b));
    // The flag plus KitWake is how the interpreter thread is asked to send the new brightness.
    kit.brightnessRequest = 1;
    KitWake();
}

void BrightnessDialog::storePosition(int x, int y)
{
    settings.brightnessX = x;
    settings.brightnessY = y;
}

QString VoltageText(int percent)
{
    // Zero and below read "Off"; otherwise 10 percent gives 11.1 * 10 / 100 + 6.1 = 7.21, shown as
    // "7.2 V", and 100 percent gives "17.2 V".
    if (percent <= 0)
        return "Off";
    // Single precision, as the setter's scale is given.
    float volts = 11.1f * static_cast<float>(percent) / 100.0f + 6.1f;
    return QString::asprintf("%2.1f V", static_cast<double>(volts));
}

VoltageDialog::VoltageDialog(QWidget* owner) : ToolDialog(owner, "Oled Vcc", settings.voltX, settings.voltY)
{
    setFixedSize(dlu(0, 0, 98, 40).size());
    bar = new QSlider(Qt::Horizontal, this);
    bar->setGeometry(dlu(6, 6, 86, 20));
    bar->setRange(0, 100);
    bar->setPageStep(20);
    bar->setTickInterval(10);
    bar->setTickPosition(QSlider::TicksBothSides);
    low = label(this, dlu(6, 28, 20, 12), Qt::AlignLeft);
    value = label(this, dlu(30, 28, 30, 12), Qt::AlignRight);
    high = label(this, dlu(82, 28, 16, 12), Qt::AlignLeft);
    SetDispVoltSlider();
    connect(bar, &QSlider::valueChanged, this, &VoltageDialog::moved);
}

void VoltageDialog::SetDispVoltText()
{
    // The end labels 6.1 and 17.2 match VoltageText's formula at 0 and 100 percent; at 0 percent
    // or below they are blank and the value reads "Off".
    bool on = stromdlg.percent > 0;
    low->setText(on ? "6.1" : "");
    high->setText(on ? "17.2" : "");
    value->setText(VoltageText(stromdlg.percent));
}

void VoltageDialog::SetDispVoltSlider()
{
    // As in the brightness window, the blocked signal keeps this refresh from calling moved.
    QSignalBlocker quiet(bar);
    bar->setValue(stromdlg.percent);
    SetDispVoltText();
}

void VoltageDialog::moved(int position)
{
    if (position == stromdlg.percent)
        return;
    // The new percent goes straight into stromdlg, then kit.voltageRequest and KitWake ask for it
    // to be sent.
    stromdlg.percent = position;
    SetDispVoltText();
    kit.voltageRequest = 1;
    KitWake();
}

void VoltageDialog::storePosition(int x, int y)
{
    settings.voltX = x;
    settings.voltY = y;
}
