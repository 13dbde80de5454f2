// Harvesting a Maildir selection of many messages, read in parallel batches: the texts come in
// mailbox order, each announced before it, and a stop keeps exactly what came before it.
#include "core/extraction/MailHarvest.h"
#include "core/mail/MailApplication.h"

#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MailHarvestTest : public ::testing::Test
{
protected:
    // More messages than one batch holds on any machine this runs on.
    static constexpr int count = 3000;
    void SetUp() override
    {
        const QString inbox = folder.filePath("inbox");
        mailtest::makeMaildir(inbox);
        for (int i = 0; i < count; ++i)
            mailtest::deliver(inbox, QStringLiteral("%1.M1P1.host").arg(1700000000 + i), "F",
                              QStringLiteral("From: Person %1 <p%1@example.org>\n\nbody %1\n").arg(i).toUtf8());
        mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});
        mail = platform::MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
    }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }
    QTemporaryDir folder;
    std::shared_ptr<platform::MailApplication> mail;
};

TEST_F(MailHarvestTest, TextsComeInMailboxOrderEachAnnouncedBeforeIt)
{
    for (const auto what : {extraction::MailHarvest::Senders, extraction::MailHarvest::Bodies}) {
        QStringList texts;
        QList<int> announced;
        extraction::harvestMailSelection(*mail, what,
                                         {.readingMessage = [&](int index) { announced.append(index); },
                                          .gathered =
                                              [&](const QString& text) {
                                                  ASSERT_EQ(announced.size(), texts.size() + 1);
                                                  texts.append(text);
                                              }});
        ASSERT_EQ(texts.size(), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(announced[i], i);
            ASSERT_EQ(texts[i],
                      what == extraction::MailHarvest::Senders ? QStringLiteral("Person %1 <p%1@example.org>").arg(i)
                                                               : QStringLiteral("body %1\n").arg(i));
        }
    }
}

TEST_F(MailHarvestTest, AStopKeepsExactlyTheTextsBeforeIt)
{
    for (const int stopAfter : {0, 1, 700, count - 1}) {
        SCOPED_TRACE(stopAfter);
        QStringList texts;
        extraction::harvestMailSelection(*mail, extraction::MailHarvest::Senders,
                                         {.shouldStop = [&] { return texts.size() == stopAfter; },
                                          .gathered = [&](const QString& text) { texts.append(text); }});
        ASSERT_EQ(texts.size(), stopAfter);
        if (stopAfter > 0) {
            EXPECT_EQ(texts.last(), QStringLiteral("Person %1 <p%1@example.org>").arg(stopAfter - 1));
        }
    }
}

} // namespace
