// Sending over SMTP (a small client on a non-blocking socket, so that every wait has a deadline
// and a reply line a length cap) and through a sendmail child process.
#include "mailcomponent/MailTransport.h"

#include "platform/SigpipeGuard.h"
#include "mailcomponent/MailPreferences.h"
#include "mailcomponent/MailScriptingError.h"
#include "mailcomponent/OutgoingMime.h"

#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Longer reply lines than any server sends; a peer that goes past it is not a mail server.
constexpr qsizetype maxReplyLine = 4096;

milliseconds timeoutSetting(const char* key, double defaultSeconds)
{
    return milliseconds(qint64(QSettings().value(key, defaultSeconds).toDouble() * 1000));
}

struct Deadlines {
    milliseconds command = timeoutSetting("mailCommandTimeout", 30);
    Clock::time_point message = Clock::now() + timeoutSetting("mailMessageTimeout", 300);

    // The end of the command starting now: its own deadline, within the message's.
    Clock::time_point forCommand() const { return std::min(Clock::now() + command, message); }
};

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class SmtpConnection
{
public:
    SmtpConnection(const MailAccountSettings& account, const Deadlines& deadlines)
        : server_(QStringLiteral("%1:%2").arg(account.smtpHostname).arg(account.smtpPortNumber))
        , deadlines_(deadlines)
    {
        const Clock::time_point deadline = deadlines_.forCommand();
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const QByteArray port = QByteArray::number(account.smtpPortNumber);
        if (const int error = ::getaddrinfo(account.smtpHostname.toUtf8().constData(), port.constData(), &hints, &found))
            fail(QString::fromLocal8Bit(::gai_strerror(error)));
        int lastError = ECONNREFUSED;
        for (addrinfo* address = found; address && socket_ < 0; address = address->ai_next) {
            const int socket = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
            if (socket < 0)
                continue;
            if (::connect(socket, address->ai_addr, address->ai_addrlen) == 0
                || (errno == EINPROGRESS && waitFor(socket, POLLOUT, deadline) && (lastError = socketError(socket)) == 0))
                socket_ = socket;
            else {
                lastError = errno == EINPROGRESS ? lastError : errno;
                ::close(socket);
            }
        }
        ::freeaddrinfo(found);
        if (socket_ < 0)
            fail(reasonOf(lastError));
    }
    ~SmtpConnection()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    // The reply's code and lines.
    struct Reply {
        int code = 0;
        QByteArrayList lines;
    };

    Reply greeting() { return reply(deadlines_.forCommand()); }

    // Sends a command line and reads its reply, which must have a code below the limit.
    Reply command(const QByteArray& line, int below = 400)
    {
        const Clock::time_point deadline = deadlines_.forCommand();
        write(line + "\r\n", deadline);
        return expect(reply(deadline), line, below);
    }

    // The message after DATA: dot-stuffed, ended by a line with a dot.
    void data(const QByteArray& message)
    {
        command("DATA", 400);
        QByteArray stuffed;
        stuffed.reserve(message.size() + message.size() / 64 + 8);
        qsizetype start = 0;
        while (start < message.size()) {
            qsizetype end = message.indexOf('\n', start);
            end = end < 0 ? message.size() : end + 1;
            if (message.at(start) == '.')
                stuffed += '.';
            stuffed += QByteArrayView(message).sliced(start, end - start);
            start = end;
        }
        if (!stuffed.endsWith("\r\n"))
            stuffed += "\r\n";
        stuffed += ".\r\n";
        // The body may take the rest of the message's time; its reply, a command's.
        write(stuffed, deadlines_.message);
        expect(reply(deadlines_.forCommand()), "DATA", 400);
    }

    [[noreturn]] void fail(const QString& reason) const
    {
        throw MailScriptingError(QStringLiteral("The message cannot be sent through %1: %2").arg(server_, reason));
    }

private:
    static int socketError(int socket)
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
        return error;
    }

    static bool waitFor(int socket, short events, Clock::time_point deadline)
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd watched{socket, events, 0};
            const int ready = ::poll(&watched, 1, int(std::min<qint64>(left, 60000)));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    void write(QByteArrayView bytes, Clock::time_point deadline)
    {
        while (!bytes.isEmpty()) {
            const ssize_t sent = ::send(socket_, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
            if (sent > 0) {
                bytes = bytes.sliced(sent);
            } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                fail(reasonOf(errno));
            } else if (!waitFor(socket_, POLLOUT, deadline)) {
                fail(QStringLiteral("the server did not take the data in time"));
            }
        }
    }

    QByteArray line(Clock::time_point deadline)
    {
        for (;;) {
            const qsizetype end = buffer_.indexOf('\n');
            if (end >= 0) {
                QByteArray text = buffer_.left(end);
                buffer_.remove(0, end + 1);
                if (text.endsWith('\r'))
                    text.chop(1);
                return text;
            }
            if (buffer_.size() > maxReplyLine)
                fail(QStringLiteral("the server sent a reply line longer than %1 bytes").arg(maxReplyLine));
            char chunk[4096];
            const ssize_t received = ::recv(socket_, chunk, sizeof chunk, 0);
            if (received > 0)
                buffer_.append(chunk, received);
            else if (received == 0)
                fail(QStringLiteral("the server closed the connection"));
            else if (errno != EAGAIN && errno != EINTR)
                fail(reasonOf(errno));
            else if (!waitFor(socket_, POLLIN, deadline))
                fail(QStringLiteral("the server did not answer in time"));
        }
    }

    // A reply: lines "NNN-text" ending with "NNN text".
    Reply reply(Clock::time_point deadline)
    {
        Reply reply;
        for (;;) {
            const QByteArray text = line(deadline);
            bool numeric = false;
            const int code = text.left(3).toInt(&numeric);
            if (!numeric || text.size() < 3 || (reply.code && code != reply.code))
                fail(QStringLiteral("the server's reply \"%1\" is not SMTP").arg(QString::fromLatin1(text.left(80))));
            reply.code = code;
            reply.lines.append(text.mid(4));
            if (text.size() == 3 || text.at(3) != '-')
                return reply;
        }
    }

    Reply expect(Reply reply, const QByteArray& command, int below) const
    {
        if (reply.code >= below) {
            const QByteArray verb = command.left(command.indexOf(' '));
            fail(QStringLiteral("%1 was answered %2 %3")
                     .arg(QString::fromLatin1(verb), QString::number(reply.code), QString::fromUtf8(reply.lines.join(' '))));
        }
        return reply;
    }

    QString server_;
    const Deadlines& deadlines_;
    int socket_ = -1;
    QByteArray buffer_;
};

void sendBySmtp(const QByteArray& message, const MailEnvelope& envelope, const MailAccountSettings& account)
{
    const Deadlines deadlines;
    SmtpConnection smtp(account, deadlines);
    if (smtp.greeting().code != 220)
        smtp.fail(QStringLiteral("the server does not take mail now"));
    const QByteArray host = QUrl::toAce(QSysInfo::machineHostName());
    const QByteArray hello = host.isEmpty() ? QByteArray("localhost") : host;
    SmtpConnection::Reply ehlo = smtp.command("EHLO " + hello, 600);
    if (ehlo.code >= 400)
        ehlo = smtp.command("HELO " + hello);
    const bool utf8 = std::any_of(ehlo.lines.begin(), ehlo.lines.end(), [](const QByteArray& line) {
        return line.trimmed().toUpper() == "SMTPUTF8";
    });
    // The message goes as built; only an address in UTF-8 asks for the extension.
    if (envelope.international && !utf8)
        smtp.fail(QStringLiteral("the server does not take addresses with non-ASCII characters (SMTPUTF8)"));
    smtp.command("MAIL FROM:<" + envelope.sender + '>' + (envelope.international ? " SMTPUTF8" : ""));
    for (const QByteArray& recipient : envelope.recipients)
        smtp.command("RCPT TO:<" + recipient + '>');
    smtp.data(message);
    try {
        smtp.command("QUIT", 600);
    } catch (const MailScriptingError&) {
        // The message is delivered; a failing goodbye adds nothing.
    }
}

void sendBySendmail(QByteArray message, const MailEnvelope& envelope, const MailAccountSettings& account)
{
    const Deadlines deadlines;
    const QString program = account.sendmailPath.isEmpty() ? QStringLiteral("/usr/sbin/sendmail") : account.sendmailPath;
    QStringList arguments{"-i"};
    if (!envelope.sender.isEmpty())
        arguments << "-f" << QString::fromUtf8(envelope.sender);
    arguments << "--";
    for (const QByteArray& recipient : envelope.recipients)
        arguments << QString::fromUtf8(recipient);
    const auto fail = [&](const QString& reason) {
        throw MailScriptingError(QStringLiteral("The message cannot be sent through %1: %2").arg(program, reason));
    };
    const auto left = [&] {
        return int(std::max<qint64>(0, std::chrono::duration_cast<milliseconds>(deadlines.message - Clock::now()).count()));
    };

    QProcess sendmail;
    sendmail.setStandardOutputFile(QProcess::nullDevice());
    sendmail.setStandardErrorFile(QProcess::nullDevice());
    sendmail.start(program, arguments);
    if (!sendmail.waitForStarted(left()))
        fail(sendmail.errorString());
    // A sendmail program reads the message with the line ends of the system.
    sendmail.write(message.replace("\r\n", "\n"));
    sendmail.closeWriteChannel();
    while (sendmail.bytesToWrite() > 0 && sendmail.state() == QProcess::Running && left() > 0)
        sendmail.waitForBytesWritten(left());
    if (!sendmail.waitForFinished(left()) && sendmail.state() != QProcess::NotRunning) {
        sendmail.kill();
        sendmail.waitForFinished(5000);
        fail(QStringLiteral("it did not finish in time and was stopped"));
    }
    if (sendmail.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("it crashed"));
    if (sendmail.exitCode() != 0)
        fail(QStringLiteral("it failed with exit status %1").arg(sendmail.exitCode()));
}

} // namespace

void sendThroughAccount(const QByteArray& message, const MailEnvelope& envelope, const MailAccountSettings& account)
{
    // A sendmail program or server that goes away mid-message is a failure to send, not the end
    // of the program.
    const SigpipeGuard guard;
    if (!account.smtpHostname.isEmpty())
        sendBySmtp(message, envelope, account);
    else
        sendBySendmail(message, envelope, account);
}

} // namespace platform
