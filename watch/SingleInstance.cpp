#include "SingleInstance.h"

#include "window/HandlerEdge.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QTimer>

namespace xjt::watch {

namespace {

constexpr int kWaitMs = 3000;
// A start's arguments are a few words; anything longer is no start's.
constexpr qint64 kMostBytes = 64 * 1024;

QString UsersName() {
    const QByteArray home = QDir::homePath().toUtf8();
    return QStringLiteral("xunjitong-watch-") +
           QString::fromLatin1(
               QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , name_(name.isEmpty() ? UsersName() : std::move(name)) {
    // Only the user's own processes may connect.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        AtHandlerEdge([&] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket] { AtHandlerEdge([&] { Read(socket); }); });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                // A client that never finishes is dropped.
                QTimer::singleShot(kWaitMs, socket, &QLocalSocket::abort);
                Read(socket);
            }
        });
    });
}

bool SingleInstance::HandToRunning(const QStringList& arguments) const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << arguments;
    QByteArray message;
    QDataStream(&message, QIODevice::WriteOnly) << static_cast<quint32>(bytes.size());
    message += bytes;
    socket.write(message);
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    // The running watch answers once it has the arguments.
    return socket.waitForReadyRead(kWaitMs) && socket.readAll().startsWith("ok");
}

bool SingleInstance::Listen(QString& error) {
    if (server_.listen(name_))
        return true;
    // A server left by a watch that was killed (a socket file on Linux): no watch answered
    // HandToRunning, so it is taken over.
    if (server_.serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name_);
        if (server_.listen(name_))
            return true;
    }
    error = server_.errorString();
    return false;
}

void SingleInstance::Read(QLocalSocket* socket) {
    const QByteArray have = socket->peek(kMostBytes + 4);
    if (have.size() < 4)
        return;
    quint32 size = 0;
    QDataStream(have.left(4)) >> size;
    if (size > kMostBytes) {
        socket->abort();
        return;
    }
    if (have.size() < 4 + static_cast<qint64>(size))
        return;
    const QByteArray bytes = socket->read(4 + size).mid(4);
    QStringList arguments;
    QDataStream in(bytes);
    in >> arguments;
    if (in.status() != QDataStream::Ok) {
        socket->abort();
        return;
    }
    socket->write("ok");
    socket->flush();
    emit ArgumentsCame(arguments);
}

} // namespace xjt::watch
