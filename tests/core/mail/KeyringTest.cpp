// Passwords from the desktop keyring: a real gnome-keyring in a private D-Bus session serves the
// Secret Service, which the account's password is stored in and read from as other tools
// (secret-tool) see it; the user's prompt fills in what neither the keyring nor a command gives.
#include "core/mail/MailPasswords.h"

#include "core/mail/MailPreferences.h"
#include "core/mail/MailScriptingError.h"
#include "support/PrintQString.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::MailAccountSettings;
using platform::MailScriptingError;
using platform::MailService;
using platform::PasswordAnswer;
using platform::PasswordRequest;

// A session bus of its own and a keyring daemon on it, unlocked, with its files in a temporary home.
class KeyringTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!QFileInfo("/usr/bin/gnome-keyring-daemon").isExecutable() ||
            !QFileInfo("/usr/bin/dbus-daemon").isExecutable())
            return;
        home = new QTemporaryDir;
        for (const char* part : {"/home", "/data", "/run"})
            QDir().mkpath(home->path() + part);
        QFile::setPermissions(home->path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("HOME", (home->path() + "/home").toUtf8());
        qputenv("XDG_DATA_HOME", (home->path() + "/data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", (home->path() + "/run").toUtf8());
        bus = new QProcess;
        bus->start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        if (!bus->waitForReadyRead(10000))
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->readLine().trimmed());
        keyring = new QProcess;
        keyring->start("/usr/bin/gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
        // The login keyring's password on standard input unlocks it; it is made with it.
        keyring->write("keyring-password");
        keyring->closeWriteChannel();
        for (int attempt = 0; attempt < 200 && !ready; ++attempt) {
            QProcess ask;
            ask.start("/usr/bin/dbus-send",
                      {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
            ask.waitForFinished(5000);
            ready = ask.readAllStandardOutput().contains("boolean true");
            if (!ready)
                QTest::qWait(50);
        }
    }
    static void TearDownTestSuite()
    {
        for (QProcess* process : {keyring, bus}) {
            if (!process)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished();
            delete process;
        }
        delete home;
    }
    void SetUp() override
    {
        if (!ready)
            GTEST_SKIP() << "no keyring daemon runs here (scripts/install-deps installs gnome-keyring and dbus-daemon)";
        account.name = QStringLiteral("Work %1").arg(++accounts);
        account.hostname = "imap.example.org";
        account.username = "me";
    }
    void TearDown() override { platform::setPasswordPrompt({}); }

    // What secret-tool, another client of the keyring, finds for the account.
    QString secretTool(const QString& protocol) const
    {
        QProcess tool;
        tool.start("/usr/bin/secret-tool",
                   {"lookup", "application", "quorvik", "account", account.name, "protocol", protocol});
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    static inline QTemporaryDir* home = nullptr;
    static inline QProcess* bus = nullptr;
    static inline QProcess* keyring = nullptr;
    static inline bool ready = false;
    static inline int accounts = 0;
    MailAccountSettings account;
};

TEST_F(KeyringTest, APasswordInTheKeyringIsTheAccountsUnlessItHasACommand)
{
    platform::storeKeyringPassword(account.name, "imap", "from-the-keyring");
    EXPECT_EQ(secretTool("imap"), "from-the-keyring");
    EXPECT_EQ(secretTool("smtp"), "");
    EXPECT_EQ(platform::mailPassword(account, MailService::Store), "from-the-keyring");

    // Split as a desktop entry's Exec line: double quotes group, a backslash in them escapes.
    account.passwordCommand = R"(/bin/echo -n  "from the \"command\" \$x"  'two   words')";
    EXPECT_EQ(platform::mailPassword(account, MailService::Store), R"(from the "command" $x 'two words')");

    platform::clearKeyringPassword(account.name, "imap");
    EXPECT_EQ(secretTool("imap"), "");
}

TEST_F(KeyringTest, WhatTheKeyringLacksIsAskedForOnceAndRememberedWhenTheUserSaysSo)
{
    QList<PasswordRequest> asked;
    bool remember = true;
    platform::setPasswordPrompt([&](const PasswordRequest& request) -> std::optional<PasswordAnswer> {
        asked.append(request);
        return PasswordAnswer{QStringLiteral("typed-%1").arg(asked.size()), remember};
    });
    EXPECT_EQ(platform::mailPassword(account, MailService::Store), "typed-1");
    EXPECT_EQ(platform::mailPassword(account, MailService::Store), "typed-1");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].account, account.name);
    EXPECT_EQ(asked[0].protocol, "imap");
    EXPECT_EQ(asked[0].host, "imap.example.org");
    EXPECT_EQ(asked[0].username, "me");
    EXPECT_TRUE(asked[0].failure.isEmpty());
    EXPECT_EQ(secretTool("imap"), "typed-1");

    // Refused by the server, the password is asked for again, with the reason, and replaced.
    platform::passwordRefused(account, MailService::Store, "Authentication failed.");
    EXPECT_EQ(platform::mailPassword(account, MailService::Store), "typed-2");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].failure, "Authentication failed.");
    EXPECT_EQ(secretTool("imap"), "typed-2");

    // Not remembered: used this session, never stored.
    remember = false;
    EXPECT_EQ(platform::mailPassword(account, MailService::Transport), "typed-3");
    EXPECT_EQ(secretTool("smtp"), "");
}

TEST_F(KeyringTest, WithoutKeyringEntryCommandOrPromptThereIsAClearError)
{
    try {
        platform::mailPassword(account, MailService::Store);
        ADD_FAILURE() << "a password";
    } catch (const MailScriptingError& failure) {
        EXPECT_TRUE(failure.reason().contains(account.name) && failure.reason().contains("keyring"))
            << failure.reason().toStdString();
    }
    platform::setPasswordPrompt([](const PasswordRequest&) { return std::optional<PasswordAnswer>(); });
    EXPECT_THROW(platform::mailPassword(account, MailService::Store), MailScriptingError);
}

} // namespace
