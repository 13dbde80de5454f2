// The hand-over: a start takes a lock file, so that two starts at once do not both become the
// running program, and tries the running program's socket. A message is the length of the paths
// (4 bytes, big-endian) and the paths, each ended by a NUL byte; the running program answers "1"
// once it has them. Both ends make sure the other is the same user, and keep to the same caps.
#include "gui/platform/SingleInstance.h"

#include "core/platform/StateFolder.h"
#include "core/platform/SystemLog.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <climits>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int answerTimeoutMs = 10000;
// A message holds at most a few paths, each shorter than PATH_MAX (a longer one names no file): a
// start names a work set or two, and each one handed over is opened in turn. A larger message is
// refused unread.
constexpr int maxPaths = 16;
constexpr quint32 maxMessageSize = maxPaths * PATH_MAX;
constexpr qsizetype lengthSize = 4;
const QByteArray accepted = QByteArrayLiteral("1");

bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred credentials = {};
    socklen_t length = sizeof credentials;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
        credentials.uid == geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // No runtime folder of the user's own (Qt refuses one that another user owns): the state
        // folder, the user's alone, serves instead, so that later starts still find this one.
        folder = QFileInfo(stateFilePath(name + ".socket")).path();
        systemLog(
            QStringLiteral("no runtime folder of this user's own; the single-instance socket is in %1").arg(folder));
    }
    socketPath_ = folder + '/' + name + ".socket";
    lockPath_ = folder + '/' + name + ".lock";
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::HandOver SingleInstance::handOverToRunningInstance(const QStringList& paths)
{
    QLockFile lock(lockPath_);
    // A lock left by a program that has died is taken over; one that is held longer than a start
    // takes is ignored rather than waited on for ever.
    lock.tryLock(answerTimeoutMs);

    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(answerTimeoutMs) && peerIsThisUser(socket)) {
        QByteArray message;
        int count = 0;
        for (const QString& path : paths) {
            const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
            if (absolute.size() < PATH_MAX && count < maxPaths) {
                message += absolute + '\0';
                ++count;
            }
        }
        if (count < paths.size())
            systemLog(QStringLiteral("%1 of %2 paths handed over: at most %3, each shorter than %4 bytes")
                          .arg(QString::number(count), QString::number(paths.size()), QString::number(maxPaths),
                               QString::number(PATH_MAX)));
        QByteArray length(lengthSize, Qt::Uninitialized);
        qToBigEndian(quint32(message.size()), length.data());
        socket.write(length + message);
        const bool answered = socket.waitForBytesWritten(answerTimeoutMs) && socket.waitForReadyRead(answerTimeoutMs) &&
            socket.read(accepted.size()) == accepted;
        return answered ? HandOver::handed : HandOver::notAnswered;
    }

    // No program answers at the socket: one that ended without removing it left it behind.
    QLocalServer::removeServer(socketPath_);
    server_.listen(socketPath_);
    return HandOver::noneRunning;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        socket->setReadBufferSize(lengthSize + maxMessageSize);
        QTimer::singleShot(answerTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < lengthSize)
                return;
            char length[lengthSize];
            socket->peek(length, lengthSize);
            const quint32 size = qFromBigEndian<quint32>(length);
            if (size > maxMessageSize) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < lengthSize + size)
                return;
            socket->skip(lengthSize);
            const QByteArray message = socket->read(size);
            QStringList paths;
            for (const QByteArray& path : message.split('\0'))
                if (!path.isEmpty() && path.size() < PATH_MAX && paths.size() < maxPaths)
                    paths.append(QFile::decodeName(path));
            socket->write(accepted);
            socket->disconnectFromServer();
            emit filesReceived(paths);
        });
    }
}

} // namespace platform
