// The first instance's ear: a local socket named after the program's base
// name, on which a second start hands over its command line and other
// programs send bytes, file names and the size query (app/wm_user.h).
#pragma once
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/wm_user.h"

class QSocketNotifier;

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent);
    ~InstanceServer() override;
    // Listens on `path`. False when another instance listens there.
    bool listen(const std::string& path);

private:
    struct Connection {
        WmConnection wm;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    void accept();
    void serve(Connection* c);
    void serveWaiting();
    void drop(Connection* c);

    int listenFd = -1;
    std::string path;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    std::vector<std::unique_ptr<Connection>> connections;
    // While the interpreter's ring is full, raw bytes wait in the sockets
    // (their senders held back) and are read again shortly.
    QTimer retry;
};

// A second start: hands `file` (may be empty) to the instance listening on
// `path` and asks it to come to the front. False when no instance listens.
bool HandOverToFirstInstance(const std::string& path, const std::string& file);
