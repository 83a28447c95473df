/*
 * Shows interpreter trace lines in a window of its own. Tracing is switched on when the window
 * shows and off when it closes or is destroyed; while it is shown, a 100 ms timer drains the trace
 * into text lines. Every line is kept in a capped deque whatever the filter, so refilter can
 * rebuild the view from it, while append adds only the lines that pass to the end of the view.
 * While paused, new lines wait in a held list and go through append when Pause is released.
 */
#include "qt/monitor.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/serial.h"
#include "kit/cmdlist.h"
#include "qt/mainwindow.h"
#include "records/trace.h"

namespace {

// Lines kept for the view; older ones go.
constexpr size_t MaxLines = 20000;

} // namespace

CommandMonitor::CommandMonitor(MainWindow* window) : QWidget(window, Qt::Window)
{
    setWindowTitle("Command Monitor");
    resize(760, 420);
    view = new QPlainTextEdit(this);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The view drops its oldest blocks past the same cap as the deque, so both hold at most 20000
    // lines.
    view->setMaximumBlockCount(static_cast<int>(MaxLines));
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    view->setFont(mono);

    pauseButton = new QPushButton("&Pause", this);
    pauseButton->setCheckable(true);
    clearButton = new QPushButton("C&lear", this);
    copyButton = new QPushButton("&Copy", this);
    filter = new QLineEdit(this);
    filter->setPlaceholderText("Filter: text a line must hold");
    filter->setClearButtonEnabled(true);
    warningsOnly = new QCheckBox("&Warnings only", this);
    serialLine = new QLabel(this);
    serialLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* bar = new QHBoxLayout;
    bar->addWidget(pauseButton);
    bar->addWidget(clearButton);
    bar->addWidget(copyButton);
    bar->addWidget(filter, 1);
    bar->addWidget(warningsOnly);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view, 1);
    layout->addWidget(serialLine);

    // Releasing Pause swaps the held lines out first, leaving held empty, then appends them in the
    // order they came.
    connect(pauseButton, &QPushButton::toggled, this, [this](bool paused) {
        if (!paused) {
            QStringList h;
            h.swap(held);
            append(h);
        }
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        lines.clear();
        held.clear();
        view->clear();
    });
    connect(copyButton, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(shownText()); });
    connect(filter, &QLineEdit::textChanged, this, &CommandMonitor::refilter);
    connect(warningsOnly, &QCheckBox::toggled, this, &CommandMonitor::refilter);
    connect(&timer, &QTimer::timeout, this, &CommandMonitor::poll);
    // Not started here; showEvent starts it, so a hidden monitor never polls.
    timer.setInterval(100);

    window->addToolsItem("&Command Monitor", "Ctrl+Shift+M", [this] {
        show();
        raise();
        activateWindow();
    });
}

CommandMonitor::~CommandMonitor()
{
    TraceEnable(false);
}

void CommandMonitor::showEvent(QShowEvent* e)
{
    TraceEnable(true);
    timer.start();
    QWidget::showEvent(e);
}

void CommandMonitor::closeEvent(QCloseEvent* e)
{
    timer.stop();
    TraceEnable(false);
    QWidget::closeEvent(e);
}

void CommandMonitor::poll()
{
    serialLine->setText(QString::fromStdString(SerialDescribe()));
    QStringList fresh;
    for (const TraceEntry& e : TraceTake()) {
        QString text = QString::fromStdString(FormatTraceEntry(e));
        // Each formatted entry ends in a line end; without the chop the split would give a
        // trailing empty line. An entry of two lines gives two monitor lines.
        text.chop(1);   // the last line end
        fresh += text.split('\n');
    }
    if (pauseButton->isChecked())
        held += fresh;
    else
        append(fresh);
}

bool CommandMonitor::shows(const QString& line) const
{
    // Both tests must pass: with Warnings only checked and the filter "tick", a warning line
    // holding "Tick" shows and an ordinary line does not.
    if (warningsOnly->isChecked() && !line.startsWith("warning:"))
        return false;
    return filter->text().isEmpty() || line.contains(filter->text(), Qt::CaseInsensitive);
}

void CommandMonitor::append(const QStringList& fresh)
{
    QStringList shown;
    for (const QString& l : fresh) {
        lines.push_back(l);
        if (shows(l))
            shown += l;
    }
    while (lines.size() > MaxLines)
        lines.pop_front();
    if (!shown.isEmpty())
        view->appendPlainText(shown.join('\n'));
}

void CommandMonitor::refilter()
{
    QStringList shown;
    for (const QString& l : lines)
        if (shows(l))
            shown += l;
    // Rebuilds the whole view from the kept lines and scrolls to the newest.
    view->setPlainText(shown.join('\n'));
    view->moveCursor(QTextCursor::End);
}

QString CommandMonitor::shownText() const
{
    return view->toPlainText();
}
