// quorvik-extract --mail end to end as a child process, on real Maildir stores named by Mail's
// preferences file: the senders or the bodies of the flagged messages of the enabled accounts,
// scanned, filtered and reported as files are, and the failures of a store.
#include "support/HarvestMail.h"
#include "support/NestedMessage.h"
#include "support/PrintQString.h"
#include "support/QuorvikExtract.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QuorvikExtractMail : public ::testing::Test
{
protected:
    void SetUp() override { stores = mailtest::makeHarvestMail(folder.filePath("mail")); }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    QTemporaryDir folder;
    mailtest::HarvestMail stores;
};

TEST_F(QuorvikExtractMail, ScansTheSendersOrTheBodiesOfTheFlaggedMessages)
{
    const QString filter = writeFile(folder.filePath("filter.txt"), "x@example.com anna@example.org other@ab.test");
    const QString bad = folder.filePath("bad.txt");
    struct Case {
        QStringList arguments;
        QByteArray out;
    };
    const Case cases[] = {
        {{"--mail", "senders"},
         "ann@work.test\njoerg@example.de\nivan@example.ru\nnews@example.com\nalt@example.com\nquiet@home.test\n"},
        {{"--mail", "bodies"}, "ann@work.test\nanna@example.org\nivan@example.ru\nx@example.com\n"},
        {{"--mail", "bodies", "--filter", filter}, "ann@work.test\nivan@example.ru\n"},
        // Keep mode gives the filter's order.
        {{"--filter", filter, "--keep", "--mail", "bodies"}, "x@example.com\nanna@example.org\n"},
        // The text as an empty pane holds it after the job: a space, then each text and a space.
        {{"--mail", "senders", "--print-text"}, " " + mailtest::HarvestMail::senders().toUtf8()},
        {{"--print-text", "--mail", "bodies"}, " " + mailtest::HarvestMail::bodies().toUtf8()},
    };
    const QStringList before = mailtest::snapshot(folder.filePath("mail"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = extract(c.arguments + QStringList{"--bad", bad});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(QString::fromUtf8(run.out), QString::fromUtf8(c.out));
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(mailtest::snapshot(folder.filePath("mail")), before) << "reading renamed, rewrote or flagged nothing";

    mailtest::deliver(stores.home, "1700000009.M1P1.host", "F", "From: Bad <x..y@home.test>\n\nbody\n");
    const Outcome run = extract({"--mail", "senders", "--bad", bad, "--stats"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFile(bad), "x..y@home.test\n");
    EXPECT_TRUE(run.err.contains("good: 6, bad: 1")) << run.err.toStdString();
}

// A flagged message nested 5,000 levels deep would overrun vmime's stack: only its sender is read,
// and the other messages are read as ever.
TEST_F(QuorvikExtractMail, AMessageBeyondTheParsersBoundsGivesItsSenderOnly)
{
    mailtest::deliver(stores.home, "1700000009.M1P1.host", "F", nestedMultipartMessage(5000, "\t/"));
    const Outcome senders = extract({"--mail", "senders"});
    EXPECT_EQ(senders.exitCode, 0) << senders.err.toStdString();
    EXPECT_TRUE(senders.out.contains("sender@nest.test\n")) << senders.out.toStdString();
    const Outcome bodies = extract({"--mail", "bodies"});
    EXPECT_EQ(bodies.exitCode, 0) << bodies.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(bodies.out), "ann@work.test\nanna@example.org\nivan@example.ru\nx@example.com\n");
}

TEST_F(QuorvikExtractMail, AStoreThatCannotBeReadNamesTheAccountAndTheReason)
{
    const QString missing = folder.filePath("missing");
    mailtest::writeMailPreferences({mailtest::maildirAccount("Work", stores.work, {"me@work.test"}),
                                    mailtest::maildirAccount("Gone away", missing, {"g@ab.test"})});
    const Outcome run = extract({"--mail", "senders"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains("\"Gone away\"")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("the folder " + missing.toUtf8() + " does not exist")) << run.err.toStdString();

    // A preferences file that is no property list is named with the reason.
    writeFile(platform::mailPreferencesPath(), "not a property list");
    const Outcome unreadable = extract({"--mail", "bodies"});
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_TRUE(unreadable.err.contains("Mail.plist cannot be read")) << unreadable.err.toStdString();
}

} // namespace
