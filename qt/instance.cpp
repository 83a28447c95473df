/*
 * Runs the first instance's listening socket on Qt's event loop. A notifier on the listening
 * socket accepts every pending connection, and each connection gets its own notifier that passes
 * readable data to WmServe. When WmServe reports Full, that connection's notifier is switched off,
 * and a 5 ms single-shot timer later switches every paused connection back on and serves it.
 * Closed connections are dropped, and their notifiers are deleted later. HandOverToFirstInstance
 * is the sending side, used by a second start.
 */
#include "qt/instance.h"

#include <QSocketNotifier>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/commandids.h"
#include "platform/wmsocket.h"

InstanceServer::InstanceServer(QObject* parent) : QObject(parent)
{
    retry.setSingleShot(true);
    retry.setInterval(5);
    connect(&retry, &QTimer::timeout, this, &InstanceServer::serveWaiting);
}

InstanceServer::~InstanceServer()
{
    for (auto& c : connections)
        close(c->wm.fd);
    if (listenFd >= 0) {
        close(listenFd);
        // Only an instance that owns the listener removes the socket file, so a failed listen
        // never deletes another instance's socket.
        unlink(path.c_str());
    }
}

bool InstanceServer::listen(const std::string& socketPath)
{
    listenFd = ListenSocket(socketPath);
    if (listenFd < 0)
        return false;
    path = socketPath;
    listenNotifier = std::make_unique<QSocketNotifier>(listenFd, QSocketNotifier::Read);
    connect(listenNotifier.get(), &QSocketNotifier::activated, this, &InstanceServer::accept);
    return true;
}

void InstanceServer::accept()
{
    int fd;
    // The listening socket is non-blocking, so this loop takes every waiting connection and stops
    // when accept4 reports that none are left.
    while ((fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
        auto c = std::make_unique<Connection>();
        c->wm.fd = fd;
        c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Connection* raw = c.get();
        connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { serve(raw); });
        connections.push_back(std::move(c));
        // The connection is served at once because data may have arrived before its notifier
        // existed.
        serve(raw);
    }
}

void InstanceServer::serve(Connection* c)
{
    switch (WmServe(c->wm)) {
    case WmServed::Open: break;
    case WmServed::Full:
        // Switching the notifier off stops repeated read signals while the data stays unread in
        // the socket.
        c->notifier->setEnabled(false);
        retry.start();
        break;
    case WmServed::Closed: drop(c); break;
    }
}

void InstanceServer::serveWaiting()
{
    // The paused connections are collected first because serve may drop a connection, which erases
    // it from connections.
    std::vector<Connection*> held;
    for (auto& c : connections)
        if (!c->notifier->isEnabled())
            held.push_back(c.get());
    for (Connection* c : held) {
        c->notifier->setEnabled(true);
        serve(c);
    }
}

void InstanceServer::drop(Connection* c)
{
    c->notifier->setEnabled(false);
    close(c->wm.fd);
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        if (it->get() == c) {
            // The notifier may be the one whose signal runs this.
            it->get()->notifier.release()->deleteLater();
            connections.erase(it);
            return;
        }
    }
}

bool HandOverToFirstInstance(const std::string& path, const std::string& file)
{
    int fd = ConnectSocket(path);
    if (fd < 0)
        return false;
    // The tray-open command always goes first, so the first instance comes to the front even when
    // no file is handed over.
    std::vector<WmRecord> records{{WmCommand, IdTrayOpen, 0}};
    if (!file.empty())
        SendCmdLine(records, file);
    // The send's result is not reported; true only means that a listener accepted the connection.
    SendWmRecords(fd, records);
    close(fd);
    return true;
}
