// A real Dovecot IMAP server on 127.0.0.1 over a test's Maildir++ store, started as the current
// user with a configuration of its own in a temporary folder: no system service, no system user.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Dovecot
{
public:
    // Whether the dovecot program is installed (scripts/install-deps installs dovecot-imapd).
    static bool installed();

    struct Options {
        // PEM files of the server's certificate and key: STARTTLS is then required before login.
        QString certificate;
        QString key;
        // A mailbox the server marks with the \Drafts special use.
        QString draftsMailbox;
    };

    // Starts the server for the store and waits until it takes connections; running() says
    // whether it does, failure() why not.
    explicit Dovecot(const QString& maildir, const Options& options = {});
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
