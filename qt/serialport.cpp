/*
 * Ties the serial port's pseudo-terminal to the window. Opening sets the settings key serial to 1
 * and watches the master descriptor with a read notifier whose every signal calls serve; closing
 * drops the notifier, stops the retry, closes the port and sets the key to 0. The menu item's
 * check and text, and the window tooltip, are refreshed after each open or close and when its menu
 * is about to show.
 */
#include "qt/serialport.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSocketNotifier>

#include "app/serial.h"
#include "qt/mainwindow.h"
#include "records/settings.h"

SerialPortServer::SerialPortServer(MainWindow* w, std::string name) : QObject(w), window(w), baseName(std::move(name))
{
    item = window->addToolsItem("&Serial Port", "", [this] {
        if (serialPort.master < 0)
            open();
        else
            close();
    });
    item->setCheckable(true);
    retry.setSingleShot(true);
    retry.setInterval(10);
    connect(&retry, &QTimer::timeout, this, &SerialPortServer::serve);
    // The line settings are the other side's to change at any time: they are
    // read whenever they are about to be shown.
    if (auto* menu = qobject_cast<QMenu*>(item->parent()))
        connect(menu, &QMenu::aboutToShow, this, &SerialPortServer::showState);
    window->installEventFilter(this);
}

SerialPortServer::~SerialPortServer()
{
    // The notifier goes before the descriptor it watches is closed.
    notifier.reset();
    SerialClose();
}

bool SerialPortServer::open()
{
    if (!SerialOpen(baseName)) {
        settings.serial = 0;
        window->showError("The serial port cannot be opened: the system has no pseudo-terminal to give.");
        showState();
        return false;
    }
    settings.serial = 1;
    notifier = std::make_unique<QSocketNotifier>(serialPort.master, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &SerialPortServer::serve);
    showState();
    return true;
}

void SerialPortServer::close()
{
    notifier.reset();
    retry.stop();
    SerialClose();
    settings.serial = 0;
    showState();
}

void SerialPortServer::serve()
{
    // When the input is full the retry calls serve again in 10 ms; the first call that finds room
    // turns the notifier back on.
    if (SerialServe() == SerialServed::Full) {
        // Not read again until there is room: the notifier would fire at
        // once and for ever while the bytes wait.
        notifier->setEnabled(false);
        retry.start();
    } else {
        notifier->setEnabled(true);
    }
}

bool SerialPortServer::eventFilter(QObject* watched, QEvent* e)
{
    // The tooltip is refreshed just before it shows; returning false lets the window still handle
    // the event.
    if (watched == window && e->type() == QEvent::ToolTip)
        window->setToolTip(serialPort.master < 0 ? QString() : QString::fromStdString(SerialDescribe()));
    return false;
}

void SerialPortServer::showState()
{
    bool on = serialPort.master >= 0;
    item->setChecked(on);
    item->setText(on ? QString("&Serial Port  %1  %2")
                           .arg(QString::fromStdString(serialPort.device),
                                QString::fromStdString(SerialLineSettings()))
                     : QString("&Serial Port"));
    window->setToolTip(serialPort.master < 0 ? QString() : QString::fromStdString(SerialDescribe()));
}
