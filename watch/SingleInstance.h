#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace xjt::watch {

// One watch per user: a second start hands its arguments to the first, over a local socket (a
// named pipe on Windows), and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` is the server's; the default is the user's own.
    explicit SingleInstance(QString name = {}, QObject* parent = nullptr);

    // True when a running watch took `arguments`: this start should end.
    bool HandToRunning(const QStringList& arguments) const;
    // Becomes the running watch; false when the server cannot listen (said in `error`).
    bool Listen(QString& error);

signals:
    // A later start's arguments.
    void ArgumentsCame(const QStringList& arguments);

private:
    void Read(QLocalSocket* socket);

    QString name_;
    QLocalServer server_;
};

} // namespace xjt::watch
