// Real peers for the mail tests: Mail's preferences file, Maildir stores in temporary folders,
// Python's mail modules to read messages back, and an SMTP server on 127.0.0.1.
#pragma once

#include "core/formats/PropertyList.h"
#include "core/mail/MailPreferences.h"
#include "support/Files.h"
#include "support/Ports.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <algorithm>

namespace mailtest {

using ::readFile;
using ::writeFile;

inline QByteArray fixture(const QString& name)
{
    return readFile(QStringLiteral(QV_FIXTURES "/mail/") + name);
}

// Mail's preferences file with these "MailAccounts" records.
inline void writeMailPreferences(const QVariantList& records)
{
    writeFile(
        platform::mailPreferencesPath(),
        platform::writePropertyList(QVariantMap{{"MailAccounts", records}}, platform::PropertyListFormat::Binary));
}

inline QVariantMap maildirAccount(const QString& name, const QString& path, const QStringList& addresses,
                                  bool active = true)
{
    return {{"AccountName", name},
            {"AccountType", "MaildirAccount"},
            {"isActive", active},
            {"EmailAddresses", addresses},
            {"AccountPath", path}};
}

inline void makeMaildir(const QString& root)
{
    for (const char* part : {"cur", "new", "tmp"})
        QDir().mkpath(root + '/' + part);
}

// Delivers a message into cur/ with the Maildir flags, or into new/ when flags is null.
inline QString deliver(const QString& root, const QString& uniqueName, const char* flags, const QByteArray& message)
{
    const QString path = flags ? root + "/cur/" + uniqueName + ":2," + flags : root + "/new/" + uniqueName;
    writeFile(path, message);
    return path;
}

inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Every file under root with its size and modification time, to see that reading changed nothing.
inline QStringList snapshot(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.append(QStringLiteral("%1 %2 %3")
                         .arg(info.filePath())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    files.sort();
    return files;
}

// Whether the file appears within a few seconds (a detached program makes it).
inline bool waitForFile(const QString& path)
{
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (QFileInfo::exists(path))
            return true;
        QTest::qWait(25);
    }
    return false;
}

// Message files as Python's email package reads them, in the order given, with one run of Python:
// for each, its headers, each address of To, Cc and Bcc (as written, and as the header's structure
// gives them: local part unquoted), the sender's name and the decoded body. The files are read as
// UTF-8, as internationalized mail is.
inline QJsonArray parsedAllByPython(const QStringList& paths)
{
    static const char* script = R"(
import email, json, sys
from email import policy
from email.utils import getaddresses
messages = []
for path in sys.argv[1:]:
    with open(path, encoding='utf-8', newline='') as f:
        m = email.message_from_string(f.read(), policy=policy.default)
    out = {k: str(m[k]) for k in ('From', 'Subject', 'Date', 'Message-ID')}
    for k in ('To', 'Cc', 'Bcc'):
        out[k] = [a for _, a in getaddresses(m.get_all(k, []))]
        out[k + 'Addresses'] = [a.username + '@' + a.domain for a in (m[k].addresses if m[k] else [])]
    out['FromName'] = m['From'].addresses[0].display_name if m['From'] else ''
    out['headers'] = list(m.keys())
    out['body'] = m.get_content()
    messages.append(out)
print(json.dumps(messages))
)";
    QProcess python;
    python.start("/usr/bin/python3", QStringList{"-c", script} + paths);
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

inline QJsonObject parsedByPython(const QString& path)
{
    return parsedAllByPython({path}).at(0).toObject();
}

// The texts of a JSON list, such as the addresses of a field that parsedAllByPython() gives.
inline QStringList texts(const QJsonValue& list)
{
    QStringList result;
    for (const QJsonValue& item : list.toArray())
        result.append(item.toString());
    return result;
}

// The drafts in the order of the addresses they carry first in the field.
inline QList<QJsonObject> byFirstAddress(const QJsonArray& drafts, const char* field, const QStringList& order)
{
    QList<QJsonObject> sorted;
    for (const QJsonValue& draft : drafts)
        sorted.append(draft.toObject());
    std::sort(sorted.begin(), sorted.end(), [&](const QJsonObject& a, const QJsonObject& b) {
        return order.indexOf(texts(a[field]).value(0)) < order.indexOf(texts(b[field]).value(0));
    });
    return sorted;
}

// The addresses r1@domain to rcount@domain, in order.
inline QStringList numberedAddresses(int count, const QString& domain = "example.org")
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("r%1@%2").arg(i).arg(domain));
    return list;
}

// The paths of the drafts in a store's Drafts mailbox.
inline QStringList draftsIn(const QString& store)
{
    QStringList paths;
    const QString cur = store + "/.Drafts/cur/";
    for (const QString& name : filesIn(cur))
        paths.append(cur + name);
    return paths;
}

// The drafts of the store once at least count of them are there (Mail may write them after the
// command has returned) and the event loop has run a little longer, so that none still coming
// is missed; what is there after a bounded wait when fewer arrive.
inline QStringList draftsOnceThere(const QString& store, qsizetype count)
{
    for (int attempt = 0; attempt < 400 && draftsIn(store).size() < count; ++attempt)
        QTest::qWait(25);
    QTest::qWait(count == 0 ? 200 : 50);
    return draftsIn(store);
}

using ::freePort;

// The account record with the changes made; a change to an invalid value removes the key.
inline QVariantMap changed(QVariantMap record, const QVariantMap& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it)
        it.value().isValid() ? void(record.insert(it.key(), it.value())) : void(record.remove(it.key()));
    return record;
}

// A connection to a TLS server that must fail: the account's changes, whether the server offers
// STARTTLS, and what the error must say.
struct RefusedConnection {
    const char* what;
    QVariantMap changes;
    bool tls;
    QStringList reasonHas;

    // Checks the error's text: what it must say, and none of the secrets.
    void check(const QString& reason, const QStringList& secrets) const
    {
        for (const QString& part : reasonHas)
            EXPECT_TRUE(reason.contains(part)) << reason.toStdString();
        for (const QString& secret : secrets)
            EXPECT_FALSE(reason.contains(secret)) << reason.toStdString();
    }
};

// Python's aiosmtpd on 127.0.0.1, storing what it receives in a Maildir with the envelope's
// recipients in X-RcptTo.
class SmtpServer
{
public:
    // Options: more of aiosmtpd's, such as "--smtputf8".
    explicit SmtpServer(const QString& maildir, const QStringList& options = {})
        : SmtpServer(maildir, freePort(), [&](quint16 port) {
              return QStringList{"-m", "aiosmtpd", "-n", "-l", QStringLiteral("127.0.0.1:%1").arg(port)} + options +
                  QStringList{"-c", "aiosmtpd.handlers.Mailbox", maildir};
          })
    {}

    // A submission server: STARTTLS with the certificate and key (PEM files), then required, and
    // only a client logged in (PLAIN or LOGIN) as user with password may send; SMTPUTF8 offered.
    // A refused recipient, when given, is answered 550 at RCPT.
    struct Submission {
        QString certificate{};
        QString key{};
        QString user{};
        QString password{};
        QString refusedRecipient{};
    };
    SmtpServer(const Submission& submission, const QString& maildir)
        : SmtpServer(maildir, freePort(), [&](quint16 port) {
              static const char* script = R"(
import signal, ssl, sys
from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import AuthResult
port, maildir, cert, key, user, password, refused = int(sys.argv[1]), *sys.argv[2:]
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
def login(server, session, envelope, mechanism, data):
    return AuthResult(success=data.login.decode() == user and data.password.decode() == password, handled=False)
class Handler(Mailbox):
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if refused and address == refused:
            return '550 5.1.1 <%s>: Recipient address rejected: User unknown' % address
        envelope.rcpt_tos.append(address)
        return '250 OK'
controller = Controller(Handler(maildir), hostname='127.0.0.1', port=port, tls_context=context, require_starttls=True,
                        authenticator=login, auth_required=True, auth_require_tls=True, enable_SMTPUTF8=True)
controller.start()
signal.sigwait({signal.SIGTERM, signal.SIGINT})
controller.stop()
)";
              return QStringList{"-c",
                                 script,
                                 QString::number(port),
                                 maildir,
                                 submission.certificate,
                                 submission.key,
                                 submission.user,
                                 submission.password,
                                 submission.refusedRecipient};
          })
    {}
    ~SmtpServer()
    {
        server_.terminate();
        server_.waitForFinished(10000);
    }
    bool listening() const { return listening_; }
    quint16 port() const { return port_; }
    QStringList received() const
    {
        QStringList paths;
        for (const QString& name : filesIn(maildir_ + "/new"))
            paths.append(maildir_ + "/new/" + name);
        return paths;
    }

private:
    template <typename Arguments>
    SmtpServer(const QString& maildir, quint16 port, Arguments arguments) : maildir_(maildir), port_(port)
    {
        server_.start("/usr/bin/python3", arguments(port));
        for (int attempt = 0; attempt < 200; ++attempt) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(100)) {
                listening_ = true;
                return;
            }
            QTest::qWait(50);
        }
    }

    QString maildir_;
    quint16 port_;
    bool listening_ = false;
    QProcess server_;
};

} // namespace mailtest
