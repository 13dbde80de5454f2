// quorvik-extract with an IMAP account, as a child process against a real Dovecot that requires
// STARTTLS: --mail reads the flagged inbox messages and --drafts appends the drafts, as the window
// does; without a password command or keyring entry it stops with a message that says so.
#include "support/CuttingImapProxy.h"
#include "support/Dovecot.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/Python.h"
#include "support/QuorvikExtract.h"
#include "support/TlsCertificate.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test runs the tool against its own Dovecot server over a mail store in a temporary folder.
// SetUp starts the server, then the test calls useAccount, which needs the running server's port,
// and only then runs the tool. Results are checked in the tool's output and, for drafts, in the
// store's files.
class QuorvikExtractImap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Dovecot::installed())
            GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
        certificate = TlsCertificate::make(folder.path());
        ASSERT_TRUE(certificate.valid());
        mailtest::makeMaildir(store);
        mailtest::deliver(store, "1700000001.M1P1.host", "F",
                          "From: Ann <ann@work.test>\n\nHello from bob@work.test\n");
        // Seen but not flagged: were it read too, its sender would break the exact comparison of
        // the output.
        mailtest::deliver(store, "1700000002.M1P1.host", "S", "From: unflagged@work.test\n\nnothing\n");
        dovecot =
            std::make_unique<Dovecot>(store, Dovecot::Options{certificate.certificate, certificate.key, "Drafts"});
        ASSERT_TRUE(dovecot->running()) << dovecot->failure().toStdString();
        // No keyring is reached from here: the password comes from the command or not at all.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(folder.filePath("no-bus")));
    }
    // Also runs after a skipped or failed SetUp, when dovecot may still be null, so it must not
    // use the server.
    void TearDown() override
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QFile::remove(platform::mailPreferencesPath());
    }
    void useAccount(const QString& passwordCommand)
    {
        QVariantMap record{{"AccountName", "Work"},
                           {"AccountType", "IMAPAccount"},
                           {"EmailAddresses", QStringList{"me@work.test"}},
                           {"Hostname", "127.0.0.1"},
                           {"PortNumber", dovecot->port()},
                           {"Username", "tester"},
                           {"SSLEnabled", true},
                           {"CertificateFile", certificate.certificate}};
        if (!passwordCommand.isEmpty())
            record.insert("PasswordCommand", passwordCommand);
        mailtest::writeMailPreferences({record});
    }
    // Counts both Maildir folders, since an appended message may lie in either.
    QStringList drafts() const
    {
        return mailtest::filesIn(store + "/.Drafts/cur") + mailtest::filesIn(store + "/.Drafts/new");
    }

    // Order matters: store is built from folder, and destruction in reverse lets the Dovecot
    // object go before the folder is deleted.
    QTemporaryDir folder;
    const QString store = folder.filePath("Mail");
    TlsCertificate certificate;
    std::unique_ptr<Dovecot> dovecot;
};

TEST_F(QuorvikExtractImap, ReadsTheSelectionAndMakesTheDraftsOnTheServer)
{
    useAccount("/bin/echo " + Dovecot::password());
    Outcome run = extract({"--mail", "senders"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "ann@work.test\n");
    run = extract({"--mail", "bodies"});
    EXPECT_EQ(run.out, "bob@work.test\n") << run.err.toStdString();

    const QString message = writeFile(folder.filePath("message.txt"), "Hello\n");
    const QString list = writeFile(folder.filePath("list.txt"), "a1@x.test a2@x.test a3@x.test");
    run = extract({"--batch", "2", "--drafts", "--mode", "to", "--from", "me@work.test", "--subject", "News",
                   "--message", message, list});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Three addresses in batches of two make two drafts: one for a1 and a2, one for a3.
    EXPECT_EQ(drafts().size(), 2);
}

TEST_F(QuorvikExtractImap, WithoutAPasswordItSaysWhereOneCouldComeFrom)
{
    // An empty command leaves PasswordCommand out of the record, and the bus address set in SetUp,
    // inherited by the child, leads to no keyring.
    useAccount({});
    const Outcome run = extract({"--mail", "senders"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains("Work") && run.err.contains("keyring") && run.err.contains("password command"))
        << run.err.toStdString();
}

// Servers as users have them, each through quorvik-extract --drafts: a quota that refuses the
// later drafts, a connection cut in the middle of an APPEND, a Drafts mailbox under a parent that
// cannot be selected, and a nested DraftsMailbox on a server whose separator is ".". The exit
// status, what standard error says and the drafts on the server agree in every case.
TEST_F(QuorvikExtractImap, WhatTheServerTookIsWhatTheToolSays)
{
    struct Case {
        const char* what;
        Dovecot::Options server;
        QString draftsMailbox; // the account's DraftsMailbox key
        int cutAtAppend;       // a proxy cuts the connection in that APPEND; 0: none
        bool allSaved;
        QString says; // on standard error
    };
    const Case cases[] = {
        {"a quota refuses the later drafts",
         {.draftsMailbox = "Drafts", .quotaKilobytes = 8},
         {},
         0,
         false,
         "NO [OVERQUOTA] Quota exceeded (mailbox for user is full)"},
        {"the connection is cut in the middle of the fourth APPEND",
         {.draftsMailbox = "Drafts"},
         {},
         4,
         false,
         "The account \"Work\" cannot work with its IMAP server through 127.0.0.1:"},
        {"a Drafts mailbox under a parent that cannot be selected",
         {.draftsMailbox = "[Gmail]/Drafts", .separator = "/", .mailboxes = {"[Gmail]/Sent Mail"}},
         "Other",
         0,
         true,
         QString::fromUtf8("20 drafts in Work ▸ Drafts")},
        {"a nested DraftsMailbox on a server whose separator is \".\"",
         {.separator = "."},
         QString::fromUtf8("Archiv/Entwürfe 2026"),
         0,
         true,
         QString::fromUtf8("20 drafts in Work ▸ Drafts")},
    };
    // Twenty batches of one address, each draft weighing about 1.5 KB with its text.
    const QString list = writeFile(folder.filePath("list.txt"), mailtest::numberedAddresses(20).join(' ').toUtf8());
    QByteArray text;
    for (int line = 0; line < 20; ++line)
        text += "The text of the message, line " + QByteArray::number(line) + ", long enough to weigh.\n";
    const QString message = writeFile(folder.filePath("message.txt"), text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString served = folder.filePath("served");
        QDir(served).removeRecursively();
        mailtest::makeMaildir(served);
        Dovecot server(served, c.server);
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        QProcess proxy;
        quint16 port = server.port();
        if (c.cutAtAppend) {
            port = startPythonServer(proxy, mailtest::cuttingImapProxy,
                                     {QString::number(server.port()), QString::number(c.cutAtAppend)});
            ASSERT_NE(port, 0) << proxy.readAllStandardError().constData();
        }
        mailtest::writeMailPreferences({QVariantMap{{"AccountName", "Work"},
                                                    {"AccountType", "IMAPAccount"},
                                                    {"EmailAddresses", QStringList{"me@work.test"}},
                                                    {"Hostname", "127.0.0.1"},
                                                    {"PortNumber", port},
                                                    {"Username", "tester"},
                                                    {"DraftsMailbox", c.draftsMailbox},
                                                    {"PasswordCommand", "/bin/echo " + Dovecot::password()}}});
        const Outcome run = extract({"--batch", "1", "--drafts", "--mode", "to", "--from", "me@work.test", "--subject",
                                     "News", "--message", message, list});
        proxy.kill();
        proxy.waitForFinished();
        const QString said = QString::fromUtf8(run.err);
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        // Every message file of the store but the inbox's is a draft the server took.
        int onServer = 0;
        for (QDirIterator it(served, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo file(it.next());
            const QString box = file.dir().path();
            if ((box.endsWith("/cur") || box.endsWith("/new")) && QFileInfo(box).path() != served)
                ++onServer;
        }
        if (c.allSaved) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(onServer, 20);
            continue;
        }
        EXPECT_EQ(run.exitCode, 2);
        // "k of 20 drafts saved in Work ▸ Drafts; batches k+1–20 have none: <the server's reason>"
        const QRegularExpressionMatch counted =
            QRegularExpression(QString::fromUtf8("(\\d+) of 20 drafts saved in Work ▸ Drafts; batch")).match(said);
        ASSERT_TRUE(counted.hasMatch()) << said.toStdString();
        EXPECT_EQ(counted.captured(1).toInt(), onServer);
        EXPECT_LT(onServer, 20);
    }
}

} // namespace
