// IMAP servers that try to crash, exhaust or hold the client, made by a small Python server in the
// test: an answer nesting 100,000 parentheses, a literal of 999,999,999,999 bytes, a greeting
// that never ends and one sent a byte every two seconds. Each fails the selection with a reason
// naming the account and the server, in bounded time and memory; and a server that refuses
// SEARCH still gives its flagged messages.
#include "core/mail/MailApplication.h"

#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/Python.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using platform::MailApplication;
using platform::MailScriptingError;

// Serves one client as the mode says; answers every other command with OK.
const char* hostileServer = R"(
import sys, time
mode = sys.argv[1]
lines = client.makefile('rb')
try:
    if mode == 'trickle':
        for byte in b'* OK [CAPABILITY IMAP4rev1] ready\r\n':
            client.sendall(bytes([byte]))
            time.sleep(2)
    elif mode == 'endless':
        client.sendall(b'* OK ')
        while True:
            client.sendall(b'a' * 65536)
    client.sendall(b'* OK [CAPABILITY IMAP4rev1] ready\r\n')
    messages = {7: b'From: Ann <ann@example.org>\r\nSubject: x\r\n\r\nHello\r\n',
                9: b'From: bob@example.org\r\n\r\nBody of bob\r\n'}
    while True:
        line = lines.readline()
        if not line:
            break
        words = line.split()
        tag, command = words[0], b' '.join(words[1:3]).upper()
        if command.startswith(b'EXAMINE'):
            client.sendall(b'* 3 EXISTS\r\n' + tag + b' OK [READ-ONLY] done\r\n')
        elif command == b'UID SEARCH':
            if mode == 'nosearch':
                client.sendall(tag + b' BAD SEARCH is not offered here\r\n')
            else:
                client.sendall(b'* SEARCH 7\r\n' + tag + b' OK done\r\n')
        elif command == b'UID FETCH' and words[3] == b'1:*':
            client.sendall(b'* 1 FETCH (UID 5 FLAGS (\\Seen))\r\n* 2 FETCH (UID 7 FLAGS (\\Flagged))\r\n'
                           b'* 3 FETCH (UID 9 FLAGS (\\Flagged \\Seen))\r\n' + tag + b' OK done\r\n')
        elif command == b'UID FETCH':
            if mode == 'nested':
                client.sendall(b'* 2 FETCH (UID 7 BODY[HEADER.FIELDS (FROM SENDER)] ' + b'(' * 100000 +
                               b')' * 100000 + b')\r\n' + tag + b' OK done\r\n')
            elif mode == 'literal':
                client.sendall(b'* 2 FETCH (UID 7 BODY[HEADER.FIELDS (FROM SENDER)] {999999999999}\r\n')
                while True:
                    client.sendall(b'x' * 65536)
            else:
                for uid in [int(u) for u in words[3].split(b',')]:
                    body = messages[uid]
                    client.sendall(b'* 1 FETCH (UID %d BODY[] {%d}\r\n' % (uid, len(body)) + body + b')\r\n')
                client.sendall(tag + b' OK done\r\n')
        elif command.startswith(b'LOGOUT'):
            break
        else:
            client.sendall(tag + b' OK done\r\n')
except (BrokenPipeError, ConnectionResetError):
    pass
)";

class ImapHostileServerTest : public ::testing::Test
{
protected:
    // Starts the server in that mode and points the account at it.
    quint16 serve(const char* mode)
    {
        const quint16 port = startPythonServer(server, hostileServer, {mode});
        EXPECT_NE(port, 0) << server.readAllStandardError().constData();
        mailtest::writeMailPreferences({QVariantMap{{"AccountName", "Work"},
                                                    {"AccountType", "IMAPAccount"},
                                                    {"EmailAddresses", QStringList{"me@example.org"}},
                                                    {"Hostname", "127.0.0.1"},
                                                    {"PortNumber", port},
                                                    {"Username", "tester"},
                                                    {"PasswordCommand", "/bin/echo secret"}}});
        return port;
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished();
        QFile::remove(platform::mailPreferencesPath());
        QSettings().remove("mailCommandTimeout");
    }
    static std::shared_ptr<MailApplication> mail()
    {
        return MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
    }

    QProcess server;
};

TEST_F(ImapHostileServerTest, AHostileServerFailsTheSelectionWithTheReason)
{
    struct Case {
        const char* mode;
        const char* reason;
    };
    const Case cases[] = {
        {"nested", "nests parentheses deeper than 64"},
        {"literal", "literal of 999999999999 bytes"},
        {"endless", "line longer than 4096 bytes"},
        {"trickle", "did not answer in time"},
    };
    // Each command's answer is due within 3 s, however slowly its bytes come.
    QSettings().setValue("mailCommandTimeout", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const quint16 port = serve(c.mode);
        QElapsedTimer clock;
        clock.start();
        try {
            for (const auto& message : mail()->selection())
                message->sender();
            ADD_FAILURE() << "the selection was read";
        } catch (const MailScriptingError& failure) {
            EXPECT_TRUE(failure.reason().contains(c.reason) && failure.reason().contains("\"Work\"") &&
                        failure.reason().contains(QStringLiteral("127.0.0.1:%1").arg(port)))
                << failure.reason().toStdString();
        }
        // The trickling greeting would take 70 s; its deadline is not restarted by each byte.
        EXPECT_LT(clock.elapsed(), 15000);
        server.kill();
        server.waitForFinished();
    }
}

TEST_F(ImapHostileServerTest, AServerRefusingSearchGivesItsFlaggedMessagesByTheirFlags)
{
    serve("nosearch");
    const auto selection = mail()->selection();
    ASSERT_EQ(selection.size(), 2);
    EXPECT_EQ(selection[0]->content(), "Hello\n");
    EXPECT_EQ(selection[1]->content(), "Body of bob\n");
}

} // namespace
