/*
 * Builds the About dialog with fixed pixel geometry and shows the starter-board status reported by
 * the link callback. The driver line is written once, when the dialog is created. The board line
 * is checked every 300 ms by a timer and is rewritten only when the board's presence changes.
 * Labels for missing pieces get the Absent text colour through their own palette.
 */
#include "qt/about.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The dialog is laid out in dialog units of the system font, two pixels
// each way.
QRect dlu(int x, int y, int w, int h)
{
    // For example, dlu(10, 34, 112, 12) is the rectangle at (20, 68), 224 by 24 pixels.
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}

QLabel* label(QWidget* parent, const QString& text, QRect where, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    // Vertical centring is always added, so callers pass only the horizontal alignment.
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

const QColor Absent(222, 0, 0);

void colour(QLabel* l, bool absent)
{
    // Starting from the parent's palette means a label that turns present gets the dialog's normal
    // text colour back.
    QPalette p = l->parentWidget()->palette();
    if (absent)
        p.setColor(QPalette::WindowText, Absent);
    l->setPalette(p);
}

} // namespace

QPixmap AboutPicture()
{
    // The 244 x 51 size matches the geometry the constructor gives the picture label.
    QPixmap pic(244, 51);
    pic.fill(QColor(0x1d, 0x5a, 0x3a));
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(QRect(8, 3, 45, 45), QPixmap(":/icons/lumetta-64.png"));
    QFont f = p.font();
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0xf0, 0xf0, 0x00));
    p.drawText(QRect(60, 0, 184, 51), Qt::AlignVCenter | Qt::AlignLeft, "QV Lumetta");
    return pic;
}

AboutBox::AboutBox(QWidget* parent, std::function<LinkState()> linkState) : QDialog(parent), link(std::move(linkState))
{
    setWindowTitle("About OLED Simulator");
    // 132 by 134 dialog units make a dialog of 264 by 268 pixels.
    setFixedSize(dlu(0, 0, 132, 134).size());
    auto* picture = new QLabel(this);
    picture->setPixmap(AboutPicture());
    // This centres the picture horizontally: (264 - 244) / 2 = 10.
    picture->setGeometry((width() - 244) / 2, 12, 244, 51);

    label(this, "www.qv-lumetta.example.org", dlu(10, 34, 112, 12), Qt::AlignHCenter);
    label(this, "Simulator for QV OLED modules", dlu(10, 50, 112, 12), Qt::AlignHCenter);
    QLabel* version = label(this, "Version 1.1, July 2020", dlu(10, 60, 112, 12), Qt::AlignHCenter);
    version->setToolTip("QV Lumetta " LUMETTA_VERSION);
    label(this, "Starterboard QV 4410-xUSB", dlu(10, 76, 112, 12), Qt::AlignHCenter);
    label(this, "Driver:", dlu(22, 86, 30, 12), Qt::AlignRight);
    label(this, " Board:", dlu(22, 96, 30, 12), Qt::AlignRight);
    driver = label(this, QString(), dlu(54, 86, 70, 12), Qt::AlignLeft);
    board = label(this, QString(), dlu(54, 96, 70, 12), Qt::AlignLeft);
    auto* close = new QPushButton("Close", this);
    close->setGeometry(dlu(46, 114, 40, 12));
    close->setDefault(true);
    close->setFocus();
    connect(close, &QPushButton::clicked, this, [this] { done(1); });

    // The driver line is filled only here; later changes to the driver do not update it while the
    // dialog is open.
    showDriver(link());
    connect(&timer, &QTimer::timeout, this, &AboutBox::refreshBoard);
    timer.start(300);
    // Called at once so the board line is filled before the first tick. Because shownBoard starts
    // at -1, this first call always writes.
    refreshBoard();
}

void AboutBox::showDriver(const LinkState& s)
{
    QString text = "not installed";
    if (s.driverLoaded)
        text = s.driverVersionKnown ? QString::asprintf("version %u.%u.%u", (s.driverVersion >> 16) & 0xFF,
                                                        (s.driverVersion >> 8) & 0xFF, s.driverVersion & 0xFF)
                                    : QString("installed");
    driver->setText(text);
    colour(driver, !s.driverLoaded);
}

// Only a change of the board's state is written, so the label does not
// flicker.
void AboutBox::refreshBoard()
{
    // link is called on every tick while the dialog is open.
    int present = link().boardPresent ? 1 : 0;
    if (present == shownBoard)
        return;
    shownBoard = present;
    board->setText(present ? "QV 4410-1USB" : "not connected");
    colour(board, !present);
}
