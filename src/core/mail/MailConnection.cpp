// Mail server connections: POSIX sockets polled against deadlines, GnuTLS for TLS, certificates
// checked against the system's trust store, an account's own certificate and the host name.
#include "core/mail/MailConnection.h"

#include "core/mail/MailScriptingError.h"

#include <QFile>
#include <QScopeGuard>
#include <QSettings>

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

using std::chrono::milliseconds;

// QSettings holds seconds, possibly fractional: 2.5 becomes 2500 ms. A stored value that is no
// number converts to 0, which makes the deadline expire at once.
milliseconds timeoutSetting(const char* key, double defaultSeconds)
{
    return milliseconds(qint64(QSettings().value(key, defaultSeconds).toDouble() * 1000));
}

// strerror() gives text in the locale's encoding, so it is decoded as such and copied before
// another call can overwrite it.
QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString tlsReason(int error)
{
    return QString::fromUtf8(gnutls_strerror(error));
}

// Reading SO_ERROR also clears it, so the result of a connect that finished in the background has
// to be kept from this one call; 0 means connected.
int socketError(int socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
    return error;
}

} // namespace

// The trust list is built anew for each call, so an account's own certificate file counts for this
// check alone and not for other accounts.
QString certificateProblem(const QList<QByteArray>& derChain, const QString& host, const QString& certificateFile)
{
    if (derChain.isEmpty())
        return QStringLiteral("the server sent no certificate");
    gnutls_x509_trust_list_t trust = nullptr;
    gnutls_x509_trust_list_init(&trust, 0);
    // The 1 passed to deinit frees the authorities loaded into the list as well, on every way out
    // of the function.
    const std::unique_ptr<gnutls_x509_trust_list_st, void (*)(gnutls_x509_trust_list_t)> trustOwner(
        trust, [](gnutls_x509_trust_list_t list) { gnutls_x509_trust_list_deinit(list, 1); });
    gnutls_x509_trust_list_add_system_trust(trust, 0, 0);
    if (!certificateFile.isEmpty()) {
        const QByteArray file = QFile::encodeName(certificateFile);
        // The call returns how many certificates it added, so 0, a file without any, is refused
        // just like a negative error code.
        if (gnutls_x509_trust_list_add_trust_file(trust, file.constData(), nullptr, GNUTLS_X509_FMT_PEM, 0, 0) <= 0)
            return QStringLiteral("the certificate file %1 holds no certificate that can be read").arg(certificateFile);
    }
    std::vector<gnutls_x509_crt_t> chain;
    const auto freeChain = qScopeGuard([&] {
        for (gnutls_x509_crt_t certificate : chain)
            gnutls_x509_crt_deinit(certificate);
    });
    for (const QByteArray& der : derChain) {
        gnutls_x509_crt_t certificate = nullptr;
        gnutls_x509_crt_init(&certificate);
        // The certificate joins the chain before it is imported, so that freeChain releases it
        // even when the import fails and the function returns early.
        chain.push_back(certificate);
        const gnutls_datum_t data{reinterpret_cast<unsigned char*>(const_cast<char*>(der.constData())),
                                  unsigned(der.size())};
        if (gnutls_x509_crt_import(certificate, &data, GNUTLS_X509_FMT_DER) < 0)
            return QStringLiteral("the server's certificate cannot be read");
    }
    const QByteArray hostName = host.toUtf8();
    // A size of 0 tells GnuTLS that the data ends at its null byte. The two entries make the
    // verification also require that the certificate names this host and may be used for a TLS
    // server.
    gnutls_typed_vdata_st purpose[2] = {
        {GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char*>(const_cast<char*>(hostName.constData())), 0},
        {GNUTLS_DT_KEY_PURPOSE_OID, reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER)), 0},
    };
    unsigned status = 0;
    const int verified = gnutls_x509_trust_list_verify_crt2(trust, chain.data(), unsigned(chain.size()), purpose, 2, 0,
                                                            &status, nullptr);
    // A negative result means the verification could not be carried out. A chain that was examined
    // and rejected gives 0 or more here and sets bits in status instead.
    if (verified < 0)
        return tlsReason(verified);
    if (status == 0)
        return {};
    gnutls_datum_t text{};
    gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0);
    const QString reason = QString::fromUtf8(reinterpret_cast<const char*>(text.data), int(text.size)).trimmed();
    // GnuTLS allocated the text, so it is released with gnutls_free() once it has been copied into
    // a QString.
    gnutls_free(text.data);
    return reason;
}

bool isLoopbackHost(const QString& host)
{
    const QByteArray name = host.toLatin1();
    in_addr v4{};
    in6_addr v6{};
    if (::inet_pton(AF_INET, name.constData(), &v4) == 1)
        return ntohl(v4.s_addr) >> 24 == 127;
    if (::inet_pton(AF_INET6, name.constData(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

void refuseUnencryptedPassword(const QString& host, bool tls, const QString& server)
{
    if (!tls && !isLoopbackHost(host))
        throw MailScriptingError(
            QStringLiteral("The password for %1 would go unencrypted: turn on SSL for the %2 server")
                .arg(host, server));
}

// The clock of the whole exchange starts here, so an object kept for a second exchange would give
// it just the time left over from the first.
MailDeadlines::MailDeadlines()
    : command(timeoutSetting("mailCommandTimeout", 30)), whole(Clock::now() + timeoutSetting("mailMessageTimeout", 300))
{}

MailConnection::MailConnection(const QString& host, int port, const QString& what, Clock::time_point deadline)
    : host_(host), server_(QStringLiteral("%1:%2").arg(host).arg(port)), what_(what)
{
    // No address family is set, so both IPv6 and IPv4 addresses can come back. They are tried in
    // the order given, all against the same deadline, until one connects.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int error = ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found))
        fail(QString::fromLocal8Bit(::gai_strerror(error)));
    int lastError = ECONNREFUSED;
    for (addrinfo* address = found; address && socket_ < 0; address = address->ai_next) {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (socket < 0)
            continue;
        // A non-blocking connect usually reports EINPROGRESS. The socket turns writable when the
        // attempt ends, whether it succeeded or not, so SO_ERROR has to be asked before the socket
        // is taken.
        if (::connect(socket, address->ai_addr, address->ai_addrlen) == 0 ||
            (errno == EINPROGRESS && waitFor(socket, POLLOUT, deadline) && (lastError = socketError(socket)) == 0))
            socket_ = socket;
        else {
            // errno is read before close(), which may change it.
            lastError = errno == EINPROGRESS ? lastError : errno;
            ::close(socket);
        }
    }
    ::freeaddrinfo(found);
    // fail() leaves the constructor by exception, so the destructor will not run. Nothing is lost
    // by that: the address list is freed above and socket_ is still -1.
    if (socket_ < 0)
        fail(reasonOf(lastError));
    // Commands go as soon as they are written: pipelined ones would otherwise wait for the
    // server's acknowledgement of the ones before.
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// The session refers to the credentials and the socket, so it goes first. Each check matters
// because a connection may be plain, or its TLS start may have failed halfway.
MailConnection::~MailConnection()
{
    if (session_)
        gnutls_deinit(session_);
    if (credentials_)
        gnutls_certificate_free_credentials(credentials_);
    if (socket_ >= 0)
        ::close(socket_);
}

void MailConnection::fail(const QString& reason) const
{
    throw MailScriptingError(QStringLiteral("%1 through %2: %3").arg(what_, server_, reason));
}

// True means that poll() reported something, which may be an error or a hang-up; the caller's next
// socket call then finds out which. False means that the deadline passed or poll() failed.
bool MailConnection::waitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd watched{socket, events, 0};
        // One poll lasts at most a minute, which keeps the value within int; the loop goes on
        // until the deadline itself. A signal (EINTR) just starts another round with the time then
        // left.
        const int ready = ::poll(&watched, 1, int(std::min<qint64>(left, 60000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

void MailConnection::startTls(const QString& certificateFile, Clock::time_point deadline)
{
    // Bytes the server sent before TLS began would be taken as its answers inside it.
    if (start_ < buffer_.size())
        fail(QStringLiteral("the server sent more than its answer before TLS began"));
    gnutls_certificate_allocate_credentials(&credentials_);
    // From here on session_ is set, and write() and receive() go through TLS. After a failed start
    // the connection is of no further use and can just be destroyed.
    gnutls_init(&session_, GNUTLS_CLIENT | GNUTLS_NONBLOCK);
    gnutls_set_default_priority(session_);
    gnutls_credentials_set(session_, GNUTLS_CRD_CERTIFICATE, credentials_);
    const QByteArray name = host_.toUtf8();
    // The host name is sent in the handshake so that a server with several names can pick the
    // matching certificate.
    gnutls_server_name_set(session_, GNUTLS_NAME_DNS, name.constData(), size_t(name.size()));
    gnutls_transport_set_int(session_, socket_);
    for (;;) {
        const int result = gnutls_handshake(session_);
        if (result == GNUTLS_E_SUCCESS)
            break;
        if (result != GNUTLS_E_AGAIN && result != GNUTLS_E_INTERRUPTED)
            fail(QStringLiteral("TLS cannot be started: %1").arg(tlsReason(result)));
        // The handshake both sends and receives. The record direction is 1 when it was stopped
        // while writing, which decides what to wait for.
        if (!waitFor(socket_, gnutls_record_get_direction(session_) ? POLLOUT : POLLIN, deadline))
            fail(QStringLiteral("the server did not finish starting TLS in time"));
    }
    unsigned count = 0;
    // The handshake itself does not judge the certificate here, since the credentials hold no
    // authorities. The check below does, so it has to come before any password or message is
    // written.
    const gnutls_datum_t* peers = gnutls_certificate_get_peers(session_, &count);
    QList<QByteArray> chain;
    for (unsigned i = 0; i < count; ++i)
        chain.append(QByteArray(reinterpret_cast<const char*>(peers[i].data), int(peers[i].size)));
    const QString problem = certificateProblem(chain, host_, certificateFile);
    if (!problem.isEmpty())
        throw MailScriptingError(QStringLiteral("The certificate of %1 is not trusted: %2").arg(host_, problem));
}

void MailConnection::write(QByteArrayView bytes, Clock::time_point deadline)
{
    while (!bytes.isEmpty()) {
        // After an "again" result the loop repeats the call with the same bytes, as GnuTLS
        // requires for an interrupted record. MSG_NOSIGNAL turns a closed connection into an error
        // instead of a SIGPIPE that would end the process.
        const ssize_t sent = session_ ? gnutls_record_send(session_, bytes.data(), size_t(bytes.size()))
                                      : ::send(socket_, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
        const bool again = session_ ? (sent == GNUTLS_E_AGAIN || sent == GNUTLS_E_INTERRUPTED)
                                    : (sent < 0 && (errno == EAGAIN || errno == EINTR));
        if (sent > 0)
            bytes = bytes.sliced(sent);
        else if (!again)
            fail(session_ ? tlsReason(int(sent)) : reasonOf(errno));
        else if (!waitFor(socket_, POLLOUT, deadline))
            fail(QStringLiteral("the server did not take the data in time"));
    }
}

qsizetype MailConnection::receive(char* chunk, qsizetype size, Clock::time_point deadline)
{
    for (;;) {
        // Reading is tried before waiting: GnuTLS may already hold decrypted bytes, of which
        // poll() on the socket would know nothing.
        const ssize_t received =
            session_ ? gnutls_record_recv(session_, chunk, size_t(size)) : ::recv(socket_, chunk, size_t(size), 0);
        if (received > 0)
            return received;
        // The end of the stream is an error for every caller, so line() and read() return complete
        // data or throw.
        if (received == 0)
            fail(QStringLiteral("the server closed the connection"));
        const bool again = session_ ? (received == GNUTLS_E_AGAIN || received == GNUTLS_E_INTERRUPTED)
                                    : (errno == EAGAIN || errno == EINTR);
        if (!again)
            fail(session_ ? tlsReason(int(received)) : reasonOf(errno));
        if (!waitFor(socket_, POLLIN, deadline))
            fail(QStringLiteral("the server did not answer in time"));
    }
}

QByteArray MailConnection::line(Clock::time_point deadline, qsizetype maxLine)
{
    qsizetype searched = start_;
    for (;;) {
        const qsizetype end = buffer_.indexOf('\n', searched);
        if (end >= 0) {
            // The text is copied before consumed() may drop those bytes. With "* OK\r\nA1"
            // buffered, the newline is at 5: the copy is "* OK\r", start_ moves to 6, and "* OK"
            // is returned.
            QByteArray text = buffer_.mid(start_, end - start_);
            consumed(end + 1 - start_);
            if (text.endsWith('\r'))
                text.chop(1);
            return text;
        }
        // The next search starts at the new bytes, so a long line arriving in pieces is not
        // scanned again from its start. fill() leaves start_ alone, which keeps the position
        // valid.
        searched = buffer_.size();
        // Checked before each fill, this bounds what an endless line can take up to maxLine plus
        // one chunk.
        if (buffer_.size() - start_ > maxLine)
            fail(QStringLiteral("the server sent a line longer than %1 bytes").arg(maxLine));
        fill(deadline);
    }
}

void MailConnection::read(qsizetype size, Clock::time_point deadline, QByteArray* into)
{
    if (into)
        into->reserve(into->size() + size);
    while (size > 0) {
        if (start_ == buffer_.size())
            fill(deadline);
        // Bytes beyond the wanted size stay buffered for the next call. For 10 bytes with 4
        // buffered, those 4 are taken, and if a fill then brings 20, 6 of them are taken and 14
        // remain.
        const qsizetype taken = std::min(size, buffer_.size() - start_);
        if (into)
            into->append(buffer_.constData() + start_, taken);
        consumed(taken);
        size -= taken;
    }
}

void MailConnection::fill(Clock::time_point deadline)
{
    char chunk[16384];
    // receive() throws before append() runs, so a failure leaves the buffer as it was.
    buffer_.append(chunk, receive(chunk, sizeof chunk, deadline));
}

void MailConnection::consumed(qsizetype size)
{
    // The bytes read stay until they are most of the buffer, so that many short lines cost one move.
    start_ += size;
    if (start_ == buffer_.size()) {
        buffer_.resize(0);
        start_ = 0;
    } else if (start_ > 65536 && start_ * 2 > buffer_.size()) {
        // With start_ at 70000 in a buffer of 100000 bytes, twice 70000 exceeds the size, so the
        // 30000 unread bytes move to the front; in a buffer of 200000 they would stay put.
        buffer_.remove(0, start_);
        start_ = 0;
    }
}

} // namespace platform
