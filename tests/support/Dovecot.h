// A real Dovecot IMAP server on 127.0.0.1 over a test's Maildir++ store, started as the current
// user with a configuration of its own in a temporary folder: no system service, no system user.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class Dovecot
{
public:
    // Whether the dovecot program is installed (scripts/install-deps installs dovecot-imapd).
    static bool installed();

    // Each member has an initializer, so that a list that names only some of them is complete.
    struct Options {
        // PEM files of the server's certificate and key: STARTTLS is then required before login.
        QString certificate{};
        QString key{};
        // A mailbox the server marks with the \Drafts special use, its levels joined by the
        // separator ("[Gmail]/Drafts").
        QString draftsMailbox{};
        // The hierarchy separator of the mailbox names ("." when empty).
        QString separator{};
        // Mailboxes made in the store before the server starts, their levels joined by "/".
        QStringList mailboxes{};
        // A quota on the user's storage (Dovecot's quota plugin), in kilobytes; none when 0.
        int quotaKilobytes = 0;
        // A folder, which must exist, where the server writes each session's commands and answers
        // after login (Dovecot's rawlog); none when empty.
        QString rawlogFolder{};
        // A mailbox the server marks with the \Sent special use.
        QString sentMailbox{};
        // The capabilities the server offers in place of its own (Dovecot's imap_capability), to
        // leave some out; its own when empty.
        QString capabilities{};
    };

    // Starts the server for the store and waits until it takes connections; running() says
    // whether it does, failure() why not.
    Dovecot(const QString& maildir, const Options& options);
    explicit Dovecot(const QString& maildir) : Dovecot(maildir, Options()) {}
    ~Dovecot();
    Dovecot(const Dovecot&) = delete;
    Dovecot& operator=(const Dovecot&) = delete;

    bool running() const { return running_; }
    // What went wrong, with the server's log.
    QString failure() const;
    quint16 port() const { return port_; }
    // Any user name logs in with this password.
    static QString password() { return QStringLiteral("secret"); }

private:
    QTemporaryDir folder_;
    quint16 port_ = 0;
    QProcess server_;
    bool running_ = false;
    QString failure_;
};
