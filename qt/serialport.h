// The serial port in the window: "Serial Port" in the Tools menu opens or
// closes it, and while it is open, what other programs write to it is moved
// into the interpreter's input as the input has room.
#pragma once
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class QAction;
class QSocketNotifier;
class MainWindow;

class SerialPortServer : public QObject {
    Q_OBJECT
public:
    // Adds the menu item to `window`; `baseName` names the port's link.
    SerialPortServer(MainWindow* window, std::string baseName);
    ~SerialPortServer() override;
    // Opens the port (settings key "serial" becomes 1); false with a message
    // box when the system gives no pseudo-terminal.
    bool open();
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void serve();
    void showState();

    MainWindow* window;
    std::string baseName;
    QAction* item = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    // While the input is full, the writer waits in the terminal and the port
    // is read again shortly.
    QTimer retry;
};
