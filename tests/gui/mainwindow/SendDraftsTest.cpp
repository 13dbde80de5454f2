// Mailing ▸ Send Drafts… on the real main window: the drafts Create Messages made in a real Maildir
// account are listed in the sheet as the mailbox holds them, nothing goes before the confirmation
// that names the messages and recipients, and a message the account's sendmail program refuses
// stops the run with its reason and Retry, Skip and Stop; Stop on the progress sheet ends the run
// after the message in flight, and the next one sends the rest. The sendmail program is a shell script
// that keeps what it is given and, when told to, refuses one recipient.
#include "gui/mainwindow/QVController.h"

#include "gui/extraction/ContainerView.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/RadioMatrix.h"
#include "gui/platform/WindowController.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class SendDraftsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mailtest::makeMaildir(store);
        // Each message it is given goes to a file of its own, its recipients on the first line.
        const QString sendmail = writeFile(folder.filePath("sendmail"),
                                           QStringLiteral(R"(#!/bin/sh
for a in "$@"; do
  if [ "$a" = r3@example.org ] && [ -e %1/refuse ]; then echo "550 5.1.1 <r3@example.org>: no such user" >&2; exit 67; fi
done
out=%2/sent-$$
echo "$@" > "$out"
cat >> "$out"
)")
                                               .arg(folder.path(), sent)
                                               .toUtf8());
        QFile::setPermissions(sendmail, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(sent);
        QVariantMap home = mailtest::maildirAccount("Home", store, {"me@example.org"});
        home.insert("SendmailPath", sendmail);
        mailtest::writeMailPreferences({home});
        ui = showMainInterface();
        ASSERT_NE(ui.controller, nullptr);
        controller = ui.controller;
        ASSERT_TRUE(waitUntil([this] {
            const auto timers = controller->findChildren<QTimer*>();
            return std::none_of(timers.begin(), timers.end(),
                                [](QTimer* t) { return t->isSingleShot() && t->interval() == 500; });
        }));
        auto* batchSize = ui.window->findChild<platform::PopUpButton*>("batchEmailNumber_m");
        if (batchSize->findText("2") < 0)
            batchSize->addItemWithTitle("2");
        batchSize->selectItemWithTitle("2");
        ui.window->findChild<platform::PopUpButton*>("fromEmails_m")->selectItemWithTitle("me@example.org");
        platform::WindowController::windowController<MessageWindowController>(
            ui.window->findChild<QDialog*>("messageWindow_m"))
            ->setSubjectString("News");
        for (QRadioButton* cell : ui.window->findChild<platform::RadioMatrix*>("whichField_m")->cells())
            if (cell->property("tag").toInt() == 1)
                cell->click();
    }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    // Create Messages over r1 ... rN, two a draft, in To.
    void createDrafts(int count)
    {
        ContainerView* main = controller->mainContent();
        main->setArrayOfEmails(mailtest::numberedAddresses(count));
        main->displayEmails();
        main->setContentIsDirty(false);
        ui.window->findChild<QAction*>("actionCreateMessages")->trigger();
        ASSERT_TRUE(waitUntil([this] { return !controller->isCreatingMessages(); }));
        ASSERT_EQ(alert(), nullptr) << alert()->text().toStdString() << alert()->informativeText().toStdString();
        ASSERT_EQ(mailtest::draftsOnceThere(store, (count + 1) / 2).size(), (count + 1) / 2);
    }
    QDialog* sendSheet() const
    {
        QDialog* sheet = ui.window->findChild<QDialog*>("sendDraftsWindow_m");
        return sheet && sheet->isVisible() ? sheet : nullptr;
    }
    QMessageBox* alert() const { return visibleSheet<QMessageBox>(ui.window.get()); }
    // The list's rows: subject, recipients, state.
    QStringList rows() const
    {
        QStringList shown;
        auto* list = sendSheet()->findChild<QTreeWidget*>("drafts_m");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            shown.append(QStringList{item->text(0), item->text(1), item->text(2)}.join('|'));
        }
        return shown;
    }
    QStringList sentFiles() const { return mailtest::filesIn(sent); }
    // Opens the sheet and waits for it.
    void openSheet()
    {
        ui.window->findChild<QAction*>("actionSendDrafts")->trigger();
        ASSERT_TRUE(waitUntil([this] { return sendSheet() != nullptr; }));
    }

    QTemporaryDir folder;
    const QString store = folder.filePath("home");
    const QString sent = folder.filePath("sent");
    LoadedInterface ui;
    QVController* controller = nullptr;
};

TEST_F(SendDraftsTest, TheSheetListsTheDraftsAndNothingGoesBeforeTheConfirmation)
{
    // Before any Create Messages there is nothing to send.
    ui.window->findChild<QAction*>("actionSendDrafts")->trigger();
    ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->text(), qtTrId("noDraftsToSend"));
    clickButton(alert(), "OK");

    createDrafts(6);
    EXPECT_EQ(controller->madeDrafts().messageIds.size(), 3);
    EXPECT_TRUE(ui.window->isWindowModified());
    // One draft deleted in the mailbox since.
    QFile::remove(mailtest::draftsIn(store).first());

    openSheet();
    const QStringList shown = rows();
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.count("News|2|In Drafts"), 2) << shown.join(", ").toStdString();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const QString& row) { return row.endsWith("|No longer in Drafts"); }),
              1);
    EXPECT_EQ(sendSheet()->findChild<QLabel*>("account_m")->text(),
              QString::fromUtf8("Account: Home — sent through %1").arg(folder.filePath("sendmail")));
    EXPECT_EQ(sendSheet()->findChild<QLabel*>("summary_m")->text(), "2 of the 3 drafts will be sent, to 4 recipients.");
    EXPECT_EQ(sendSheet()->findChild<QSpinBox*>("rate_m")->value(), 20);

    // Send asks first; Cancel there sends nothing.
    sendSheet()->findChild<QSpinBox*>("rate_m")->setValue(6000);
    sendSheet()->findChild<QPushButton*>("sendButton")->click();
    ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->text(), "Send 2 messages to 4 recipients from the account “Home”?");
    clickButton(alert(), "Cancel");
    QTest::qWait(200);
    EXPECT_TRUE(sentFiles().isEmpty());

    openSheet();
    EXPECT_EQ(sendSheet()->findChild<QSpinBox*>("rate_m")->value(), 6000);
    sendSheet()->findChild<QPushButton*>("sendButton")->click();
    ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
    clickButton(alert(), "Send");
    ASSERT_TRUE(waitUntil([this] { return !controller->isSendingDrafts() && sentFiles().size() == 2; }));
    EXPECT_EQ(ui.window->statusBar()->currentMessage(), "2 messages sent");
    EXPECT_TRUE(mailtest::draftsIn(store).isEmpty());
    EXPECT_EQ(mailtest::filesIn(store + "/.Sent/cur").size(), 2);
}

TEST_F(SendDraftsTest, ARefusedMessageStopsTheRunWithRetrySkipAndStop)
{
    writeFile(folder.filePath("refuse"), "");
    createDrafts(6);
    openSheet();
    sendSheet()->findChild<QSpinBox*>("rate_m")->setValue(6000);
    sendSheet()->findChild<QPushButton*>("sendButton")->click();
    ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
    clickButton(alert(), "Send");
    // The second draft (r3, r4) is refused: the first went.
    ASSERT_TRUE(waitUntil([this] { return !controller->isSendingDrafts() && alert() != nullptr; }));
    EXPECT_EQ(alert()->text(), "Sending stopped after 1 message.");
    EXPECT_TRUE(alert()->informativeText().contains("The account \"Home\""))
        << alert()->informativeText().toStdString();
    EXPECT_TRUE(alert()->informativeText().contains("550 5.1.1 <r3@example.org>: no such user"))
        << alert()->informativeText().toStdString();
    EXPECT_EQ(sentFiles().size(), 1);

    // Retry fails again, the same way; Skip leaves that draft and sends the rest.
    clickButton(alert(), "Retry");
    ASSERT_TRUE(waitUntil([this] { return !controller->isSendingDrafts() && alert() != nullptr; }));
    EXPECT_EQ(alert()->text(), "Sending stopped after 1 message.");
    clickButton(alert(), "Skip");
    ASSERT_TRUE(waitUntil([this] { return !controller->isSendingDrafts() && sentFiles().size() == 2; }));
    QTest::qWait(100);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(ui.window->statusBar()->currentMessage(), "2 messages sent");
    // The skipped draft stays in Drafts.
    EXPECT_EQ(mailtest::draftsIn(store).size(), 1);
}

TEST_F(SendDraftsTest, StopOnTheProgressSheetEndsAfterTheMessageInFlight)
{
    createDrafts(6);
    openSheet();
    // One a second: Stop comes in the wait after the first.
    sendSheet()->findChild<QSpinBox*>("rate_m")->setValue(60);
    sendSheet()->findChild<QPushButton*>("sendButton")->click();
    ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
    clickButton(alert(), "Send");
    ASSERT_TRUE(waitUntil([this] { return sentFiles().size() == 1; }));
    auto* progress = ui.window->findChild<QDialog*>("progressWindow_m");
    ASSERT_TRUE(progress && progress->isVisible());
    progress->findChild<QPushButton*>("stopButton")->click();
    ASSERT_TRUE(waitUntil([this] { return !controller->isSendingDrafts() && alert() != nullptr; }));
    EXPECT_EQ(alert()->text(), "Stopped after 1 message of 3.");
    EXPECT_EQ(sentFiles().size(), 1);
    EXPECT_EQ(mailtest::draftsIn(store).size(), 2);
    clickButton(alert(), "OK");

    // Sent again, the rest go and the first does not.
    openSheet();
    EXPECT_EQ(sendSheet()->findChild<QLabel*>("summary_m")->text(), "2 of the 3 drafts will be sent, to 4 recipients.");
    sendSheet()->findChild<QSpinBox*>("rate_m")->setValue(6000);
    sendSheet()->findChild<QPushButton*>("sendButton")->click();
    ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
    clickButton(alert(), "Send");
    ASSERT_TRUE(waitUntil([this] { return !controller->isSendingDrafts() && sentFiles().size() == 3; }));
    QTest::qWait(100);
    EXPECT_EQ(sentFiles().size(), 3);
    EXPECT_TRUE(mailtest::draftsIn(store).isEmpty());
}

} // namespace
