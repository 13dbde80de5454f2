// The selection: the flagged messages in the inbox of each enabled account of real Maildir
// stores, with their senders and plain-text contents as a user reads them.
#include "platform/mail/MailApplication.h"

#include "platform/documents/PrintQString.h"
#include "platform/mail/MailTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::MailApplication;
using platform::MailScriptingError;

// The tests ask for the application only after writing the preferences file, and ask again after
// rewriting it, so none keeps an application object across a change of accounts.
std::shared_ptr<MailApplication> mail()
{
    return MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
}

// Keeps the selection's order, so one comparison checks both which messages were chosen and how
// they are sorted. An error thrown by sender() passes through to the test.
QStringList senders(const QList<std::shared_ptr<platform::MailMessage>>& messages)
{
    QStringList texts;
    for (const auto& message : messages)
        texts.append(message->sender());
    return texts;
}

// GoogleTest makes a new fixture for each test, so each starts with an empty folder. A test makes
// its stores, delivers messages, writes the preferences that name the stores, and only then asks
// for the selection.
class SelectionTest : public ::testing::Test
{
protected:
    // The preferences path comes from the platform, not from the fixture's folder, so deleting the
    // folder would leave the file and its accounts to the next test.
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }
    QString store(const QString& name)
    {
        const QString root = folder.filePath(name);
        mailtest::makeMaildir(root);
        return root;
    }
    QTemporaryDir folder;
};

// The texts are compared exactly, final line ends included: the alternative and mixed fixtures end
// without one, the others with one. A message without a sender gives an empty text, not an error.
TEST_F(SelectionTest, SendersAndContentsReadAsAUserReadsThem)
{
    struct Case {
        const char* fixture;
        QString sender;
        QString content;
    };
    const Case cases[] = {
        {"quoted-printable-latin1.eml", "Jörg Müller <joerg@example.de>", "Grüße aus München, schreib an anna@example.org\n"},
        {"base64-utf8.eml", "Ivan Petrov <ivan@example.ru>", "Привет! Пишите: ivan@example.ru\n"},
        {"alternative.eml", "Alt Sender <alt@example.com>", "Plain version, café"},
        {"html-only.eml", "news@example.com", "Hello world & x@example.com\nsecond line\n"},
        {"mixed-with-attachments.eml", "Mix <mix@example.com>", "First text\nSecond text: 10 €"},
        {"no-sender.eml", "", "Text without a sender.\n"},
    };
    const QString inbox = store("inbox");
    // Delivery times in the order of the table.
    int time = 1700000000;
    // The time is raised before use, so the six messages get 1700000001 to 1700000006 and the
    // selection's order matches the table's.
    for (const Case& c : cases)
        mailtest::deliver(inbox, QStringLiteral("%1.M1P1.host").arg(++time), "FS", mailtest::fixture(c.fixture));
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});

    const auto selection = mail()->selection();
    // This must stop the test on a mismatch, because the loop below indexes the table by the
    // selection's size and would run past its end if the selection were longer.
    ASSERT_EQ(selection.size(), std::size(cases));
    for (qsizetype i = 0; i < selection.size(); ++i) {
        SCOPED_TRACE(cases[i].fixture);
        EXPECT_EQ(selection[i]->sender(), cases[i].sender);
        EXPECT_EQ(selection[i]->content(), cases[i].content);
    }
}

TEST_F(SelectionTest, FlaggedInboxMessagesOfEnabledAccountsInAccountThenDeliveryOrder)
{
    // The messages differ only in their sender, which is how the expected list tells them apart.
    auto message = [](const QString& from) { return QByteArray("From: " + from.toUtf8() + "\nSubject: s\n\nbody\n"); };
    const QString first = store("first");
    const QString off = store("off");
    const QString second = store("second");
    // Delivery order is by time, also where the names' digits differ in count.
    mailtest::deliver(first, "1700000020.M1P1.host", "FS", message("late@example.org"));
    mailtest::deliver(first, "999999999.M1P1.host", "F", message("early@example.org"));
    // R and S without F: a message that was read and answered but not flagged stays out.
    mailtest::deliver(first, "1700000010.M2P1.host", "RS", message("unflagged@example.org"));
    mailtest::deliver(first, "1700000011.M3P1.host", nullptr, message("new@example.org"));
    // Flagged, but in a subfolder of the store and not in its inbox, so it must not appear.
    mailtest::deliver(first + "/.Archive", "1700000012.M4P1.host", "F", message("archived@example.org"));
    mailtest::deliver(off, "1700000001.M1P1.host", "F", message("disabled@example.org"));
    mailtest::deliver(second, "1600000000.M1P1.host", "DFS", message("second@example.org"));
    // The Remote record has neither a store path nor an isActive key. It must add nothing to the
    // selection and must not make it fail either.
    mailtest::writeMailPreferences({
        mailtest::maildirAccount("First", first, {"a@example.org"}),
        mailtest::maildirAccount("Off", off, {"b@example.org"}, false),
        QVariantMap{{"AccountName", "Remote"}, {"AccountType", "IMAPAccount"}, {"Hostname", "imap.example.org"}},
        mailtest::maildirAccount("Second", second, {"c@example.org"}),
    });
    // Taken after the last delivery and before the selection. It lists path, size and modification
    // time, so a move from new/ to cur/ would show as a changed path.
    const QStringList before = mailtest::snapshot(folder.path());

    EXPECT_EQ(senders(mail()->selection()),
              (QStringList{"early@example.org", "late@example.org", "second@example.org"}));
    // Nothing was moved or renamed: new/ stays new for the user's other mail programs.
    EXPECT_EQ(mailtest::snapshot(folder.path()), before);
}

TEST_F(SelectionTest, DeeplyNestedMultipartsAreReadUpToAReasonableDepth)
{
    // For 2 levels the header announces b0, the part in b0 is a multipart with b1, the part in b1
    // one with b2, and the text part follows --b2. No closing boundaries are written.
    auto nested = [](int levels) {
        QByteArray message = "From: Deep <deep@example.org>\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b0\n\n";
        for (int i = 0; i < levels; ++i)
            message += "--b" + QByteArray::number(i) + "\nContent-Type: multipart/mixed; boundary=b" + QByteArray::number(i + 1) + "\n\n";
        return message + "--b" + QByteArray::number(levels) + "\nContent-Type: text/plain\n\ninner@example.org\n";
    };
    const QString inbox = store("inbox");
    mailtest::deliver(inbox, "1700000001.M1P1.host", "F", nested(20));
    // Deep enough to overrun vmime's recursive parser: only the header is read.
    mailtest::deliver(inbox, "1700000002.M1P1.host", "F", nested(5000));
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});

    const auto selection = mail()->selection();
    ASSERT_EQ(selection.size(), 2);
    EXPECT_EQ(selection[0]->content(), "inner@example.org\n");
    EXPECT_EQ(selection[1]->sender(), "Deep <deep@example.org>");
    EXPECT_EQ(selection[1]->content(), "");
}

// A message that is seen but not flagged gives an empty list, not an error.
TEST_F(SelectionTest, NoFlaggedMessageGivesAnEmptySelection)
{
    const QString inbox = store("inbox");
    mailtest::deliver(inbox, "1700000001.M1P1.host", "S", "From: a@example.org\n\nx\n");
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});
    EXPECT_TRUE(mail()->selection().isEmpty());
}

TEST_F(SelectionTest, FailuresAreMailScriptingErrors)
{
    const QString inbox = store("inbox");
    const QString path = mailtest::deliver(inbox, "1700000001.M1P1.host", "F", "From: a@example.org\n\nx\n");
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"}),
                                    mailtest::maildirAccount("Gone", folder.filePath("missing"), {"g@example.org"})});
    // A store of an enabled account that does not open fails the whole selection.
    EXPECT_THROW(mail()->selection(), MailScriptingError);

    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});
    // The selection is taken while the file still exists, so the errors below come from reading
    // the message and not from listing the store.
    const auto selection = mail()->selection();
    ASSERT_EQ(selection.size(), 1);
    // A message that went away after the selection was taken cannot be read.
    QFile::remove(path);
    EXPECT_THROW(selection[0]->sender(), MailScriptingError);
    EXPECT_THROW(selection[0]->content(), MailScriptingError);
}

} // namespace
