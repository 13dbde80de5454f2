// Sending the drafts of a run from a Maildir account through an SMTP server on 127.0.0.1 (Python's
// aiosmtpd): how the run's drafts are looked up (present, edited, deleted), a run stopped half way
// and started again, a run ended while a message went, and a sent copy that cannot be filed.
#include "core/mailing/DraftSending.h"

#include "core/mail/MailApplication.h"
#include "core/mail/MaildirStore.h"
#include "core/mailing/BatchCreation.h"
#include "core/mailing/BatchGrouping.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stop_token>

namespace {

class DraftSendingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mailtest::makeMaildir(store);
        ASSERT_TRUE(server.listening());
        QVariantMap account = mailtest::maildirAccount("Home", store, {"me@example.org"});
        account.insert({{"SMTPHostname", "127.0.0.1"}, {"SMTPPortNumber", server.port()}});
        mailtest::writeMailPreferences({account});
    }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    // One draft per two addresses, the batch in Cc.
    DraftRun makeDrafts(int addresses)
    {
        BatchMessage message;
        message.subject = "News";
        message.content = "The news.\n";
        message.sender = "me@example.org";
        message.recipientMode = int(RecipientMode::Cc);
        message.toAddress = "list@example.org";
        const auto mail =
            platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
        const BatchCreationResult made =
            createBatchMessages(*mail, message, groupedEmails(mailtest::numberedAddresses(addresses), 2));
        EXPECT_FALSE(made.failure);
        return {message.sender, made.messageIds, made.digests};
    }
    QStringList drafts() const { return mailtest::draftsIn(store); }
    QStringList sentCopies() const { return mailtest::filesIn(store + "/.Sent/cur"); }
    // The Cc addresses that arrived, in order.
    QStringList arrivedCc() const
    {
        QStringList cc;
        QStringList paths = server.received();
        for (const QJsonValue& message : mailtest::parsedAllByPython(paths))
            cc += mailtest::texts(message.toObject()["Cc"]);
        cc.sort();
        return cc;
    }

    QTemporaryDir folder;
    const QString store = folder.filePath("Mail");
    mailtest::SmtpServer server{folder.filePath("received")};
};

QStringList sortedNumbered(int count)
{
    QStringList list = mailtest::numberedAddresses(count);
    list.sort();
    return list;
}

TEST_F(DraftSendingTest, TheLookUpTellsEditedAndDeletedDraftsAndCountsWhatWillGo)
{
    const DraftRun run = makeDrafts(6);
    ASSERT_EQ(run.messageIds.size(), 3);
    QStringList paths = drafts();
    ASSERT_EQ(paths.size(), 3);
    // Which file holds which draft: by its Message-ID.
    const auto pathOf = [&](const QString& id) {
        for (const QString& path : paths)
            if (mailtest::readFile(path).contains(id.toUtf8()))
                return path;
        return QString();
    };
    // The first draft edited in place, as mutt's editor leaves it; the last one deleted.
    const QString first = pathOf(run.messageIds[0]);
    mailtest::writeFile(first, mailtest::readFile(first).replace("The news.", "The news, edited."));
    QFile::remove(pathOf(run.messageIds[2]));

    const DraftsOverview overview = lookUpDrafts(run);
    EXPECT_EQ(overview.account, "Home");
    EXPECT_EQ(overview.submission, QStringLiteral("127.0.0.1:%1").arg(server.port()));
    ASSERT_EQ(overview.drafts.size(), 3);
    EXPECT_EQ(overview.drafts[0].state, DraftState::Edited);
    EXPECT_EQ(overview.drafts[1].state, DraftState::Present);
    EXPECT_EQ(overview.drafts[2].state, DraftState::Deleted);
    EXPECT_EQ(overview.drafts[1].recipients, 3);
    EXPECT_EQ(overview.drafts[1].subject, "News");
    EXPECT_EQ(overview.messagesToSend(), 2);
    EXPECT_EQ(overview.recipientsToSend(), 6);

    const SendingResult result = sendDrafts(run, {6000, {}}, {}, {});
    EXPECT_FALSE(result.failure) << result.failure.value_or(QString()).toStdString();
    EXPECT_EQ(result.sent, 2);
    EXPECT_TRUE(drafts().isEmpty());
    EXPECT_EQ(sentCopies().size(), 2);
    QStringList expected = mailtest::numberedAddresses(4);
    expected.sort();
    EXPECT_EQ(arrivedCc(), expected);
    EXPECT_EQ(lookUpDrafts(run).drafts[0].state, DraftState::Sent);
}

TEST_F(DraftSendingTest, AStoppedRunStartedAgainSendsEachMessageOnce)
{
    const DraftRun run = makeDrafts(10);
    std::stop_source stop;
    QStringList reported;
    const SendingResult first = sendDrafts(run, {6000, {}}, stop.get_token(), [&](const DraftStatus& sent) {
        reported.append(sent.messageId);
        if (reported.size() == 2)
            stop.request_stop();
    });
    EXPECT_TRUE(first.stopped);
    EXPECT_EQ(first.sent, 2);
    EXPECT_EQ(reported, run.messageIds.mid(0, 2));
    EXPECT_EQ(server.received().size(), 2);
    EXPECT_EQ(drafts().size(), 3);

    const SendingResult second =
        sendDrafts(run, {6000, {}}, {}, [&](const DraftStatus& sent) { reported.append(sent.messageId); });
    EXPECT_FALSE(second.stopped);
    EXPECT_EQ(second.sent, 3);
    EXPECT_EQ(reported, run.messageIds);
    EXPECT_EQ(arrivedCc(), sortedNumbered(10));
    EXPECT_TRUE(drafts().isEmpty());
    EXPECT_EQ(sentCopies().size(), 5);
}

TEST_F(DraftSendingTest, AMessageARunWasEndedInIsNeitherSentAgainNorForgotten)
{
    const DraftRun run = makeDrafts(4);
    // A run killed between logging the message and the server's answer.
    SendLog(run).record(run.messageIds[0], SendLog::State::Sending);
    EXPECT_EQ(lookUpDrafts(run).drafts[0].state, DraftState::Uncertain);
    const SendingResult result = sendDrafts(run, {6000, {}}, {}, {});
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(server.received().size(), 1);
    // It stays in Drafts for the user to check.
    EXPECT_EQ(drafts().size(), 1);
    EXPECT_EQ(lookUpDrafts(run).drafts[0].state, DraftState::Uncertain);
}

TEST_F(DraftSendingTest, ASentCopyThatCannotBeFiledStopsTheRunWithoutSendingItAgain)
{
    const DraftRun run = makeDrafts(4);
    // A file where the Sent mailbox would be.
    mailtest::writeFile(store + "/.Sent", "");
    const SendingResult failed = sendDrafts(run, {6000, {}}, {}, {});
    ASSERT_TRUE(failed.failure);
    EXPECT_TRUE(failed.failure->contains("The account \"Home\"")) << failed.failure->toStdString();
    EXPECT_TRUE(failed.failure->contains(store + "/.Sent")) << failed.failure->toStdString();
    EXPECT_EQ(failed.failedMessageId, run.messageIds[0]);
    EXPECT_TRUE(failed.failedAfterSending);
    EXPECT_EQ(server.received().size(), 1);

    QFile::remove(store + "/.Sent");
    const SendingResult resumed = sendDrafts(run, {6000, {}}, {}, {});
    EXPECT_FALSE(resumed.failure) << resumed.failure.value_or(QString()).toStdString();
    EXPECT_EQ(resumed.sent, 1);
    EXPECT_EQ(server.received().size(), 2);
    // The first draft, sent but not filed, stays in Drafts.
    EXPECT_EQ(drafts().size(), 1);
}

} // namespace
