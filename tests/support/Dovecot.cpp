// Dovecot for tests: one configuration file, every path of the server's own in a temporary folder.
#include "support/Dovecot.h"

#include "core/mail/ImapProtocol.h"
#include "support/Files.h"
#include "support/Ports.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString program = QStringLiteral("/usr/sbin/dovecot");

// A user id without an entry in the user database, as containers often have, is given as its
// decimal number, so 1000 becomes "1000".
QByteArray userName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry ? QByteArray(entry->pw_name) : QByteArray::number(uid);
}

QByteArray groupName(gid_t gid)
{
    const group* entry = ::getgrgid(gid);
    return entry ? QByteArray(entry->gr_name) : QByteArray::number(gid);
}

} // namespace

bool Dovecot::installed()
{
    return QFileInfo(program).isExecutable();
}

Dovecot::Dovecot(const QString& maildir, const Options& options) : port_(freePort())
{
    // Maildir++ keeps every mailbox in a dot-folder of the store, its levels joined by dots.
    for (const QString& mailbox : options.mailboxes) {
        QByteArrayList levels;
        for (const QString& level : mailbox.split('/'))
            levels.append(platform::toModifiedUtf7(level));
        const QString folder = maildir + "/." + QString::fromLatin1(levels.join('.'));
        for (const char* part : {"/cur", "/new", "/tmp"})
            QDir().mkpath(folder + part);
        writeFile(folder + "/maildirfolder", "");
    }
    const QByteArray root = folder_.path().toUtf8();
    // Run by a user, every process of the server runs as that user. Run by root, the server hands
    // its helpers to the package's system users and will not serve mail as root: the mail
    // processes run as nobody, who is let into the store and the server's folders.
    const bool asRoot = ::getuid() == 0;
    const passwd* nobody = asRoot ? ::getpwnam("nobody") : nullptr;
    const uid_t mailUid = nobody ? nobody->pw_uid : ::getuid();
    const gid_t mailGid = nobody ? nobody->pw_gid : ::getgid();
    const QByteArray uid = QByteArray::number(mailUid);
    const QByteArray gid = QByteArray::number(mailGid);
    const QByteArray user = asRoot ? QByteArray("dovecot") : userName(::getuid());
    const QByteArray group = asRoot ? QByteArray("dovecot") : groupName(::getgid());
    const QByteArray loginUser = asRoot ? QByteArray("dovenull") : user;
    if (asRoot) {
        ::chmod(root.constData(), 0755);
        for (const char* part : {"/index", "/control", "/home"}) {
            const QByteArray path = root + part;
            QDir().mkpath(QString::fromUtf8(path));
            ::chown(path.constData(), mailUid, mailGid);
        }
        // Search rights up to the store.
        for (QDir dir(maildir); !dir.isRoot(); dir.cdUp()) {
            const QByteArray path = QFile::encodeName(dir.absolutePath());
            struct stat status {};
            if (::stat(path.constData(), &status) == 0)
                ::chmod(path.constData(), (status.st_mode & 07777) | S_IXOTH);
        }
        // The store is the mail user's: the server writes to it (flags, appended drafts, new mailboxes).
        QDirIterator entries(maildir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QByteArray path = QFile::encodeName(entries.next());
            ::chmod(path.constData(), QFileInfo(QFile::decodeName(path)).isDir() ? 0755 : 0644);
            ::chown(path.constData(), mailUid, mailGid);
        }
        ::chmod(QFile::encodeName(maildir).constData(), 0755);
        ::chown(QFile::encodeName(maildir).constData(), mailUid, mailGid);
    }
    QByteArray config = "base_dir = " + root +
        "/run\n"
        "state_dir = " +
        root +
        "/state\n"
        "log_path = " +
        root +
        "/dovecot.log\n"
        "protocols = imap\n"
        "listen = 127.0.0.1\n" +
        (options.certificate.isEmpty() ? QByteArray("ssl = no\ndisable_plaintext_auth = no\n")
                                       : "ssl = required\nssl_cert = <" + options.certificate.toUtf8() +
                 "\nssl_key = <" + options.key.toUtf8() + "\ndisable_plaintext_auth = yes\n") +
        "namespace inbox {\n  inbox = yes\n" +
        (options.separator.isEmpty() ? QByteArray() : "  separator = " + options.separator.toUtf8() + "\n") +
        (options.draftsMailbox.isEmpty() ? QByteArray()
                                         : "  mailbox \"" + options.draftsMailbox.toUtf8() +
                 "\" {\n    auto = create\n    special_use = \\Drafts\n  }\n") +
        (options.sentMailbox.isEmpty() ? QByteArray()
                                       : "  mailbox \"" + options.sentMailbox.toUtf8() +
                 "\" {\n    auto = create\n    special_use = \\Sent\n  }\n") +
        "}\n" +
        (options.quotaKilobytes ? "mail_plugins = $mail_plugins quota\nplugin {\n  quota = maildir:User quota\n"
                                  "  quota_rule = *:storage=" +
                 QByteArray::number(options.quotaKilobytes) + "K\n}\n"
                                : QByteArray()) +
        (options.capabilities.isEmpty()
             ? QByteArray()
             : "protocol imap {\n  imap_capability = " + options.capabilities.toUtf8() + "\n}\n") +
        (options.rawlogFolder.isEmpty()
             ? QByteArray()
             : "protocol imap {\n  rawlog_dir = " + options.rawlogFolder.toUtf8() + "\n}\n") +
        "auth_mechanisms = plain login\n"
        "default_internal_user = " +
        user +
        "\n"
        "default_internal_group = " +
        group +
        "\n"
        "default_login_user = " +
        loginUser +
        "\n"
        "first_valid_uid = 1\n"
        "mail_location = maildir:" +
        maildir.toUtf8() + ":INDEX=" + root + "/index:CONTROL=" + root +
        "/control\n"
        "passdb {\n  driver = static\n  args = password=" +
        password().toUtf8() +
        "\n}\n"
        "userdb {\n  driver = static\n  args = uid=" +
        uid + " gid=" + gid + " home=" + root +
        "/home\n}\n"
        "service imap-login {\n  chroot =\n  inet_listener imap {\n    address = 127.0.0.1\n    port = " +
        QByteArray::number(port_) +
        "\n  }\n  inet_listener imaps {\n    port = 0\n  }\n}\n"
        "service anvil {\n  chroot =\n}\n";
    const QString configPath = writeFile(folder_.filePath("dovecot.conf"), config);
    if (!installed()) {
        failure_ = QStringLiteral("%1 is not installed").arg(program);
        return;
    }
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(program, {"-F", "-c", configPath});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && server_.state() != QProcess::NotRunning) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(100) && probe.waitForReadyRead(1000) && probe.readLine().startsWith("* OK")) {
            running_ = true;
            return;
        }
        QTest::qWait(50);
    }
    failure_ = QStringLiteral("dovecot did not start");
}

// The master is asked to end first, so that it can stop its helper processes, and is killed only
// after 10 seconds. The last wait sees it gone before folder_, which holds its files, is removed.
Dovecot::~Dovecot()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    if (!server_.waitForFinished(10000))
        server_.kill();
    server_.waitForFinished();
}

// readAll() is not const and consumes the output, so a second call gives only newer output, but
// again the whole log.
QString Dovecot::failure() const
{
    return failure_ + ": " + QString::fromUtf8(const_cast<QProcess&>(server_).readAll()) +
        QString::fromUtf8(readFile(folder_.filePath("dovecot.log")));
}
