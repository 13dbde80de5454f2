// A connection to a mail server on a non-blocking socket, plain or in TLS (GnuTLS), whose every
// wait ends by a deadline and whose every line has a length cap; and the check of a server's
// certificate that every TLS connection of the component makes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>

typedef struct gnutls_session_int* gnutls_session_t;
typedef struct gnutls_certificate_credentials_st* gnutls_certificate_credentials_t;

namespace platform {

// Why the certificate chain (DER, the server's own first) cannot be trusted for the host: not
// issued by the system's trusted authorities nor by the PEM file given (empty for none), expired,
// made for another host...; empty when it can.
QString certificateProblem(const QList<QByteArray>& derChain, const QString& host, const QString& certificateFile);

// Whether the host is this machine (localhost, 127.0.0.0/8, ::1): the one place a password may go
// without TLS, since it never leaves the machine.
bool isLoopbackHost(const QString& host);
// Throws MailScriptingError when a password for the host would go to another machine without TLS;
// `server` ("IMAP", "SMTP") names the server whose SSL setting to turn on.
void refuseUnencryptedPassword(const QString& host, bool tls, const QString& server);

// The exchange deadlines of the mailCommandTimeout and mailMessageTimeout settings (seconds; 30
// and 300 when unset): each command with its reply, and the whole exchange.
struct MailDeadlines {
    using Clock = std::chrono::steady_clock;
    MailDeadlines();
    std::chrono::milliseconds command;
    Clock::time_point whole;

    // The end of the command starting now: its own deadline, within the exchange's.
    Clock::time_point forCommand() const { return std::min(Clock::now() + command, whole); }
};

class MailConnection
{
public:
    using Clock = MailDeadlines::Clock;

    // Connects to the host; `what` names the exchange in errors ("The message cannot be sent
    // through %1"). Throws MailScriptingError.
    MailConnection(const QString& host, int port, const QString& what, Clock::time_point deadline);
    ~MailConnection();
    MailConnection(const MailConnection&) = delete;
    MailConnection& operator=(const MailConnection&) = delete;

    // Starts TLS on the connection and checks the server's certificate for the host; a
    // certificate that fails ends the connection with the reason.
    void startTls(const QString& certificateFile, Clock::time_point deadline);

    void write(QByteArrayView bytes, Clock::time_point deadline);
    // The next line without its CR LF. Lines longer than maxLine fail.
    QByteArray line(Clock::time_point deadline, qsizetype maxLine = 4096);
    // The next `size` bytes appended to `into`, or read and dropped when it is null.
    void read(qsizetype size, Clock::time_point deadline, QByteArray* into);

    // Throws MailScriptingError: "<what> through host:port: reason".
    [[noreturn]] void fail(const QString& reason) const;

private:
    static bool waitFor(int socket, short events, Clock::time_point deadline);
    qsizetype receive(char* buffer, qsizetype size, Clock::time_point deadline);
    // Appends what the server sends next to the buffer; drops read bytes from it.
    void fill(Clock::time_point deadline);
    void consumed(qsizetype size);

    QString host_;
    QString server_;
    QString what_;
    int socket_ = -1;
    QByteArray buffer_;
    qsizetype start_ = 0; // where the bytes not yet read begin in buffer_
    gnutls_session_t session_ = nullptr;
    gnutls_certificate_credentials_t credentials_ = nullptr;
};

} // namespace platform
