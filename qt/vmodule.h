// The virtual module: a second window showing the glass of the module on the
// virtual starter board as it changes, and the board's log of what it
// decoded. Offered in the "Tools" menu when the settings choose the virtual
// board.
#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

class VirtualModuleWindow : public QWidget {
    Q_OBJECT
public:
    explicit VirtualModuleWindow(QWidget* owner);
    // The glass as last shown, one pixel per panel pixel.
    const QImage& glass() const { return picture; }
    QString logText() const;

private:
    void poll();

    QLabel* status;
    QLabel* view;
    QPlainTextEdit* log;
    QTimer timer;
    QElapsedTimer clock;   // the text module's cursor blinks by it
    QImage picture;
};

// Shows the owner's virtual module window, made at the first call.
VirtualModuleWindow* ShowVirtualModule(QWidget* owner);
