// Sending over SMTP (a small client on a non-blocking socket, so that every wait has a deadline
// and a reply line a length cap; TLS and login as the account asks) and through a sendmail child
// process.
#include "core/mail/MailTransport.h"

#include "core/mail/MailConnection.h"
#include "core/mail/MailPasswords.h"
#include "core/mail/MailPreferences.h"
#include "core/mail/MailScriptingError.h"
#include "core/mail/OutgoingMime.h"
#include "core/platform/InheritedDescriptors.h"
#include "core/platform/SigpipeGuard.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

using Clock = MailDeadlines::Clock;
using std::chrono::milliseconds;

// Longer reply lines, and longer replies, than any server sends; a peer that goes past them is
// not a mail server. An EHLO reply, the longest, has a few dozen lines.
constexpr qsizetype maxReplyLine = 4096;
constexpr qsizetype maxReplyLines = 512;
constexpr qsizetype maxReplySize = 64 * 1024;

class SmtpConnection
{
public:
    SmtpConnection(const MailAccountSettings& account, const MailDeadlines& deadlines, const QString& what)
        : deadlines_(deadlines), connection_(account.smtpHostname, account.smtpPortNumber, what, deadlines.forCommand())
    {}

    // The reply's code and lines.
    struct Reply {
        int code = 0;
        QByteArrayList lines;
    };

    Reply greeting() { return reply(deadlines_.forCommand()); }

    // Sends a command line and reads its reply, which must have a code below the limit. Errors
    // name the command by its verb, or by the name given for a line that holds a secret.
    Reply command(const QByteArray& line, int below = 400, const QByteArray& name = {})
    {
        const Clock::time_point deadline = deadlines_.forCommand();
        connection_.write(line + "\r\n", deadline);
        return expect(reply(deadline), name.isEmpty() ? line.left(line.indexOf(' ')) : name, below);
    }

    void startTls(const QString& certificateFile) { connection_.startTls(certificateFile, deadlines_.forCommand()); }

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
        connection_.write(stuffed, deadlines_.whole);
        expect(reply(deadlines_.forCommand()), "DATA", 400);
    }

    [[noreturn]] void fail(const QString& reason) const { connection_.fail(reason); }

private:
    // A reply: lines "NNN-text" ending with "NNN text".
    Reply reply(Clock::time_point deadline)
    {
        Reply reply;
        qsizetype size = 0;
        for (;;) {
            if (reply.lines.size() == maxReplyLines || size > maxReplySize)
                fail(QStringLiteral("the server's reply goes on past %1 lines or %2 KB, longer than any SMTP reply")
                         .arg(QString::number(maxReplyLines), QString::number(maxReplySize / 1024)));
            const QByteArray text = connection_.line(deadline, maxReplyLine);
            size += text.size();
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

    Reply expect(Reply reply, const QByteArray& verb, int below) const
    {
        if (reply.code >= below) {
            fail(QStringLiteral("%1 was answered %2 %3")
                     .arg(QString::fromLatin1(verb), QString::number(reply.code),
                          QString::fromUtf8(reply.lines.join(' '))));
        }
        return reply;
    }

    const MailDeadlines& deadlines_;
    MailConnection connection_;
};

bool offers(const SmtpConnection::Reply& ehlo, const QByteArray& extension)
{
    return std::any_of(ehlo.lines.begin(), ehlo.lines.end(),
                       [&](const QByteArray& line) { return line.trimmed().toUpper() == extension; });
}

// The SASL mechanisms of the AUTH line of an EHLO reply.
QByteArrayList authMechanisms(const SmtpConnection::Reply& ehlo)
{
    for (const QByteArray& line : ehlo.lines) {
        const QByteArrayList words = line.trimmed().toUpper().split(' ');
        if (words.first() == "AUTH")
            return words.mid(1);
    }
    return {};
}

// Greets the server, starts TLS as the account asks (implicit on port 465, else STARTTLS, which
// is then required) and logs in when the account has an SMTP user name. Gives the EHLO reply.
SmtpConnection::Reply openSession(SmtpConnection& smtp, const MailAccountSettings& account)
{
    const bool implicitTls = account.smtpSslEnabled && account.smtpPortNumber == 465;
    if (implicitTls)
        smtp.startTls(account.certificateFile);
    if (const SmtpConnection::Reply greeting = smtp.greeting(); greeting.code != 220)
        smtp.fail(QStringLiteral("the server does not take mail now: %1 %2")
                      .arg(QString::number(greeting.code), QString::fromUtf8(greeting.lines.join(' '))));
    const QByteArray host = QUrl::toAce(QSysInfo::machineHostName());
    const QByteArray hello = host.isEmpty() ? QByteArray("localhost") : host;
    SmtpConnection::Reply ehlo = smtp.command("EHLO " + hello, 600);
    if (ehlo.code >= 400) {
        if (account.smtpSslEnabled || !account.smtpUsername.isEmpty())
            smtp.fail(QStringLiteral("the server does not speak ESMTP, which TLS and login need"));
        ehlo = smtp.command("HELO " + hello);
    }
    if (account.smtpSslEnabled && !implicitTls) {
        if (!offers(ehlo, "STARTTLS"))
            smtp.fail(QStringLiteral("the server does not offer STARTTLS, and the account asks for TLS"));
        smtp.command("STARTTLS");
        smtp.startTls(account.certificateFile);
        ehlo = smtp.command("EHLO " + hello);
    }
    if (!account.smtpUsername.isEmpty()) {
        const QByteArrayList mechanisms = authMechanisms(ehlo);
        const QByteArray user = account.smtpUsername.toUtf8();
        const QByteArray password = mailPassword(account, MailService::Transport).toUtf8();
        try {
            if (mechanisms.contains("PLAIN")) {
                smtp.command("AUTH PLAIN " + (QByteArray() + '\0' + user + '\0' + password).toBase64(), 400, "AUTH");
            } else if (mechanisms.contains("LOGIN")) {
                smtp.command("AUTH LOGIN", 400);
                smtp.command(user.toBase64(), 400, "AUTH LOGIN (user name)");
                smtp.command(password.toBase64(), 400, "AUTH LOGIN (password)");
            } else {
                smtp.fail(QStringLiteral("the server offers no login that this program knows (PLAIN, LOGIN)"));
            }
        } catch (const MailScriptingError& failure) {
            passwordRefused(account, MailService::Transport, failure.reason());
            throw;
        }
    }
    return ehlo;
}

// A login goes over TLS, or to this machine only: the password never travels unencrypted.
void refuseUnencryptedLogin(const MailAccountSettings& account)
{
    if (!account.smtpUsername.isEmpty())
        refuseUnencryptedPassword(account.smtpHostname, account.smtpSslEnabled, QStringLiteral("SMTP"));
}

void sendBySmtp(const QByteArray& message, const MailEnvelope& envelope, const MailAccountSettings& account)
{
    refuseUnencryptedLogin(account);
    const MailDeadlines deadlines;
    SmtpConnection smtp(account, deadlines, QStringLiteral("The message cannot be sent"));
    const SmtpConnection::Reply ehlo = openSession(smtp, account);
    // The message goes as built; only an address in UTF-8 asks for the extension.
    if (envelope.international && !offers(ehlo, "SMTPUTF8"))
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
    const MailDeadlines deadlines;
    const QString program = account.sendmailProgram();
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
        return int(
            std::max<qint64>(0, std::chrono::duration_cast<milliseconds>(deadlines.whole - Clock::now()).count()));
    };

    // What the program says of a failure is kept in a file, of which the end is read: however much
    // it writes, memory holds a line or two.
    QTemporaryFile errors;
    errors.open();
    const auto said = [&errors] {
        errors.seek(std::max<qint64>(0, errors.size() - 1024));
        const QString text = QString::fromLocal8Bit(errors.readAll()).trimmed();
        return text.isEmpty() ? QString() : QStringLiteral(": %1").arg(text.section('\n', -1));
    };
    QProcess sendmail;
    sendmail.setStandardOutputFile(QProcess::nullDevice());
    sendmail.setStandardErrorFile(errors.fileName());
    sendmail.setChildProcessModifier(platform::closeDescriptorsOnExec);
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
        fail(QStringLiteral("it failed with exit status %1%2").arg(QString::number(sendmail.exitCode()), said()));
}

} // namespace

void testSmtpLogin(const MailAccountSettings& account)
{
    const SigpipeGuard guard;
    refuseUnencryptedLogin(account);
    const MailDeadlines deadlines;
    SmtpConnection smtp(account, deadlines, QStringLiteral("The SMTP server cannot be reached"));
    openSession(smtp, account);
    smtp.command("QUIT", 600);
}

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

void testSendmailProgram(const MailAccountSettings& account)
{
    // A name without a folder is looked up on the PATH, as starting it would.
    const QString program = account.sendmailProgram();
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        throw MailScriptingError(QStringLiteral("The sendmail program %1 does not exist: install a mail transfer "
                                                "agent (such as postfix or msmtp-mta), or give an SMTP server")
                                     .arg(program));
    if (!file.isFile() || !file.isExecutable())
        throw MailScriptingError(
            QStringLiteral("The sendmail program %1 cannot be run: it is not an executable file").arg(program));
}

} // namespace platform
