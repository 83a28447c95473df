// The command monitor: "Command Monitor" in the Tools menu opens a window
// that lists, live, what the interpreter runs (one command a line, with the
// tick and the source of its bytes) and warns where a result is likely a
// surprise. It can pause, clear, copy and filter. Collecting runs only
// while the window is open, so a closed monitor costs the interpreter one
// untaken branch per byte.
#pragma once
#include <QTimer>
#include <QWidget>

#include <deque>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class MainWindow;

class CommandMonitor : public QWidget {
    Q_OBJECT
public:
    // Adds the menu item to `window`; the monitor is a window of its own.
    explicit CommandMonitor(MainWindow* window);
    ~CommandMonitor() override;

    // The lines the view shows now, as Copy puts them on the clipboard.
    QString shownText() const;
    // Takes what the interpreter ran since the last call (the timer calls it).
    void poll();

    QPushButton* pauseButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* copyButton = nullptr;
    QLineEdit* filter = nullptr;
    QCheckBox* warningsOnly = nullptr;
    QLabel* serialLine = nullptr;   // where host software can write to the module

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool shows(const QString& line) const;
    void refilter();
    void append(const QStringList& lines);

    QPlainTextEdit* view = nullptr;
    QTimer timer;
    std::deque<QString> lines;   // everything kept, newest last
    QStringList held;            // lines that came while paused
};
