// The Create Messages command on the real main window and real Maildir accounts, the drafts read
// back by Python's email package: its checks in order (Mail runs, the sender is one of Mail's
// addresses, the main pane is clean), the batches and fields, what the user is told, and a Mail
// that fails part way through.
#include "gui/mainwindow/QVController.h"

#include "gui/extraction/ContainerView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/RadioMatrix.h"
#include "gui/platform/WindowController.h"
#include "support/DelayingProxy.h"
#include "support/Dovecot.h"
#include "support/FileSizeLimit.h"
#include "support/Interface.h"
#include "support/MailFailingAtCall.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/TlsCertificate.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using mailtest::texts;
// Gives each test a running main window over one Maildir account in a temporary folder, with a
// subject and a message already entered. A test fills the main pane, chooses batch size, field and
// sender, starts Create Messages and waits for the job to end; then it compares the drafts on
// disk, the alert and the status line. Settings, preferences file and Mail factory are shared by
// the whole process, so what a test changes there has to be put back.
class QVControllerBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mailtest::makeMaildir(store);
        // With a full name the pop-up's titles are not the addresses: the mailing must use the
        // address an item stands for.
        QVariantMap home = mailtest::maildirAccount("Home", store, {"me@example.org", "also@example.org"});
        home.insert("FullUserName", "Tess Ter");
        // Written before the interface is shown, because the sender pop-up checked further down
        // takes its items from these accounts.
        mailtest::writeMailPreferences({home});
        ui = showMainInterface();
        ASSERT_NE(ui.controller, nullptr);
        controller = ui.controller;
        // The controller's single-shot timer of 500 ms stands for its deferred start-up. Waiting
        // until it is gone keeps that work from running in the middle of a test, where it could
        // refill the pop-up or raise an alert.
        ASSERT_TRUE(waitUntil([this] {
            const auto timers = controller->findChildren<QTimer*>();
            return std::none_of(timers.begin(), timers.end(),
                                [](QTimer* t) { return t->isSingleShot() && t->interval() == 500; });
        }));
        ASSERT_EQ(alert(), nullptr);
        fromEmails = ui.window->findChild<platform::PopUpButton*>("fromEmails_m");
        batchSize = ui.window->findChild<platform::PopUpButton*>("batchEmailNumber_m");
        whichField = ui.window->findChild<platform::RadioMatrix*>("whichField_m");
        toField = ui.window->findChild<QLineEdit*>("toField_m");
        createButton = ui.window->findChild<QAbstractButton*>("createMessagesButton");
        createAction = ui.window->findChild<QAction*>("actionCreateMessages");
        sheet = platform::WindowController::windowController<MessageWindowController>(
            ui.window->findChild<QDialog*>("messageWindow_m"));
        // The controls are looked up by object name, and a name that is not found gives null. A
        // failed assertion in SetUp() keeps the test body from running, so the tests use these
        // pointers without checking them.
        ASSERT_TRUE(fromEmails && batchSize && whichField && toField && createButton && createAction && sheet);
        ASSERT_EQ(itemTitles(fromEmails), (QStringList{"Tess Ter <me@example.org>", "Tess Ter <also@example.org>"}));
        ASSERT_EQ(itemAddresses(fromEmails), (QStringList{"me@example.org", "also@example.org"}));
        sheet->setSubjectString("News");
        sheet->setMessageString("Hello,\nthe news.");
    }
    void TearDown() override
    {
        // An installed factory can hold a Mail whose callback points into this fixture, so it must
        // be dropped before the fixture is destroyed. Without this the next test would also get
        // the failing Mail.
        platform::MailApplication::setFactory({});
        QFile::remove(platform::mailPreferencesPath());
    }

    // The main pane as a clean it leaves it: its text is the list.
    void fillMain(const QStringList& list)
    {
        // The dirty mark is cleared last, so that the pane ends up clean whatever showing the list
        // did to it. A dirty pane would bring the offer to clean instead of drafts.
        ContainerView* main = controller->mainContent();
        main->setArrayOfEmails(list);
        main->displayEmails();
        main->setContentIsDirty(false);
    }
    void chooseBatchSize(const QString& title)
    {
        // A title the pop-up does not offer is added first, which lets a test choose sizes such as
        // 0 that a user could not pick.
        if (batchSize->findText(title) < 0)
            batchSize->addItemWithTitle(title);
        batchSize->selectItemWithTitle(title);
    }
    void chooseField(int tag)
    {
        // Tag 1 is To, 2 is Cc and 3 is Bcc. The button is clicked rather than set, so that the
        // window reacts as it does to a user, for instance by enabling the To field.
        for (QRadioButton* cell : whichField->cells())
            if (cell->property("tag").toInt() == tag)
                cell->click();
    }
    QMessageBox* alert() const { return visibleSheet<QMessageBox>(ui.window.get()); }
    // Without a title the first button is pressed, which suits alerts with a single button. The
    // wait for the sheet to go matters to tests that run in a loop, since the next alert() must
    // not find the old one. A failed assertion here leaves this helper only; the calling test goes
    // on.
    void dismissAlert(const QString& title = {})
    {
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            if (title.isEmpty() || button->text() == title) {
                button->click();
                break;
            }
        ASSERT_TRUE(waitUntil([this] { return alert() == nullptr; }));
    }
    QString status() const { return ui.window->statusBar()->currentMessage(); }
    // Create Messages runs as a job behind the progress sheet: waits for its end.
    bool jobEnded() const
    {
        // False when the job is still running as the wait runs out, so the tests assert the result
        // before they look at drafts or alerts.
        return waitUntil([this] { return !controller->isCreatingMessages(); });
    }
    void clearDrafts()
    {
        // The folder is made again at once, because the Drafts mailbox needs its cur folder to
        // remain a Maildir.
        QDir(store + "/.Drafts/cur").removeRecursively();
        QDir().mkpath(store + "/.Drafts/cur");
    }
    // The drafts Mail has once count of them are there, parsed, in the order of the addresses of
    // the field that holds the batch.
    QList<QJsonObject> drafts(qsizetype count, const char* batchField, const QStringList& order)
    {
        return mailtest::byFirstAddress(mailtest::parsedAllByPython(mailtest::draftsOnceThere(store, count)),
                                        batchField, order);
    }

    // The order of these members matters: store is built from folder, and ui, declared after both,
    // is destroyed before the temporary folder is removed.
    QTemporaryDir folder;
    const QString store = folder.filePath("home");
    LoadedInterface ui;
    // This pointer and those below are not owned here. They point into the interface held by ui
    // and are good for as long as it is.
    QVController* controller = nullptr;
    platform::PopUpButton* fromEmails = nullptr;
    platform::PopUpButton* batchSize = nullptr;
    platform::RadioMatrix* whichField = nullptr;
    QLineEdit* toField = nullptr;
    QAbstractButton* createButton = nullptr;
    QAction* createAction = nullptr;
    MessageWindowController* sheet = nullptr;
};

TEST_F(QVControllerBatchTest, OneDraftPerBatchWithTheBatchInTheChosenField)
{
    struct Case {
        const char* what;
        int count;
        int tag;
        const char* batchField;
        QStringList to;
        QList<qsizetype> sizes;
        bool byMenu;
    };
    // With a batch size of 3, ten addresses make 3 + 3 + 3 + 1 and nine make three full batches,
    // so both a short last batch and an exact division are covered. The second case goes through
    // the menu command instead of the button.
    const Case cases[] = {
        {"ten in To: the To field is not used", 10, 1, "To", {}, {3, 3, 3, 1}, false},
        {"nine in Cc", 9, 2, "Cc", {"list@example.org"}, {3, 3, 3}, true},
        {"ten in Bcc", 10, 3, "Bcc", {"list@example.org"}, {3, 3, 3, 1}, false},
    };
    // Size and sender are set once and stay for all the cases. The second address is chosen so
    // that a mailing that simply took the first one would fail.
    chooseBatchSize("3");
    fromEmails->selectItemWithTitle("Tess Ter <also@example.org>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearDrafts();
        const QStringList list = mailtest::numberedAddresses(c.count);
        fillMain(list);
        chooseField(c.tag);
        toField->setText("list@example.org");
        if (c.byMenu)
            createAction->trigger();
        else
            createButton->click();
        ASSERT_TRUE(jobEnded());
        // The flag is up while Mail is being called and must be down again when the job is over.
        EXPECT_FALSE(controller->ignoreException());
        EXPECT_EQ(alert(), nullptr);

        const QList<QJsonObject> made = drafts(c.sizes.size(), c.batchField, list);
        ASSERT_EQ(made.size(), c.sizes.size());
        QList<qsizetype> sizes;
        QStringList all;
        for (const QJsonObject& draft : made) {
            EXPECT_EQ(draft["From"].toString(), "Tess Ter <also@example.org>");
            EXPECT_EQ(draft["Subject"].toString(), "News");
            // Trimmed, because the line end that closes a mail body is not part of the message
            // entered.
            EXPECT_EQ(draft["body"].toString().trimmed(), "Hello,\nthe news.");
            const QStringList batch = texts(draft[c.batchField]);
            sizes.append(batch.size());
            all += batch;
            // In the To mode this header is the batch itself and has been read above. The names
            // are wrapped because comparing two plain char pointers would compare addresses, not
            // text.
            if (QLatin1String(c.batchField) != QLatin1String("To")) {
                EXPECT_EQ(texts(draft["To"]), c.to);
            }
        }
        EXPECT_EQ(sizes, c.sizes);
        // The batches joined in order must give the list again, which shows that no address was
        // lost, repeated or moved.
        EXPECT_EQ(all, list);
        EXPECT_EQ(status(), QString::fromUtf8("%1 drafts in Home ▸ Drafts").arg(c.sizes.size()));
    }
}

TEST_F(QVControllerBatchTest, TheToFieldIsForTheCcAndBccModesOnly)
{
    toField->setText("list@example.org");
    chooseField(1);
    EXPECT_FALSE(toField->isEnabled());
    for (int tag : {2, 3}) {
        // Going back to To disables the field before each mode. Without it the second round would
        // start with the field already enabled and prove nothing about Bcc.
        chooseField(1);
        chooseField(tag);
        EXPECT_TRUE(toField->isEnabled());
        // The whole address is selected and the field has the focus, so typing replaces what was
        // there.
        EXPECT_EQ(toField->selectedText(), "list@example.org");
        EXPECT_TRUE(toField->hasFocus());
    }
}

TEST_F(QVControllerBatchTest, NothingToMakeShowsNothing)
{
    fillMain({});
    createButton->click();
    ASSERT_TRUE(jobEnded());
    // An empty list passes the checks for Mail, sender and clean pane, and then ends without an
    // alert, a draft or a status text.
    EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(status(), "");
}

TEST_F(QVControllerBatchTest, ThePopUpOffersWholeNumbersOfAtLeastOneAndNoLessReachesTheGrouping)
{
    // toInt() gives 0 for a title that is not a whole number, so this one comparison rejects words
    // as well as sizes below 1.
    for (int i = 0; i < batchSize->numberOfItems(); ++i)
        EXPECT_GE(batchSize->itemText(i).toInt(), 1) << batchSize->itemText(i).toStdString();
    fillMain(mailtest::numberedAddresses(4));
    // For each of these the grouping gives no groups at all, and the command ends without drafts
    // even though four addresses are waiting.
    for (const char* title : {"0", "-5", "none"}) {
        SCOPED_TRACE(title);
        chooseBatchSize(title);
        EXPECT_EQ(controller->arrayOfGroupedEmails(), QStringList());
        createButton->click();
        ASSERT_TRUE(jobEnded());
        EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
    }
    // The size is read from the start of the title: leading space, plus sign and the words after
    // the number do not matter, so this one means 2. Four addresses then make two groups, each
    // address followed by a comma, the last one too.
    chooseBatchSize(" +2 each");
    EXPECT_EQ(controller->arrayOfGroupedEmails(),
              (QStringList{"r1@example.org,r2@example.org,", "r3@example.org,r4@example.org,"}));
}

TEST_F(QVControllerBatchTest, ASubjectShowingItsPlaceholderGivesAnEmptySubject)
{
    // The sheet is opened with an empty subject, so that the field shows its placeholder, and
    // closed with OK. The placeholder's words must not be taken over as the subject.
    sheet->setSubjectString("");
    controller->messageWindow(nullptr);
    ASSERT_TRUE(waitUntil([this] { return sheet->window()->isVisible(); }));
    sheet->OKButton(nullptr);
    fillMain({"r1@example.org"});
    // With the batch in Cc or Bcc, an empty To would bring up a question instead of a draft.
    toField->setText("list@example.org");
    createButton->click();
    ASSERT_TRUE(jobEnded());
    const QList<QJsonObject> made = drafts(1, "Bcc", {});
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]["Subject"].toString(), "");
    EXPECT_EQ(status(), QString::fromUtf8("1 draft in Home ▸ Drafts"));
}

TEST_F(QVControllerBatchTest, TheFilterPanesAddressesNeverGoIntoMessages)
{
    chooseField(1);
    fillMain({"main1@example.org", "main2@example.org"});
    ContainerView* filter = controller->removeContent();
    // One address is in both panes and one in the filter pane alone. The draft must have exactly
    // the main pane's two: the filter neither adds its own address nor takes the shared one out at
    // this point.
    filter->setArrayOfEmails({"filter1@example.org", "main1@example.org"});
    filter->displayEmails();
    filter->setContentIsDirty(false);
    createButton->click();
    ASSERT_TRUE(jobEnded());
    const QList<QJsonObject> made = drafts(1, "To", {});
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(texts(made[0]["To"]), (QStringList{"main1@example.org", "main2@example.org"}));
}

TEST_F(QVControllerBatchTest, ASenderThatIsNoLongerMailsIsRefusedAndThePopUpRefilled)
{
    fillMain(mailtest::numberedAddresses(2));
    struct Case {
        const char* what;
        QStringList items;
        int selected;
    };
    const Case cases[] = {
        {"removed from Mail since the pop-up was filled", {"me@example.org", "gone@example.org"}, 1},
        {"letter case counts", {"ME@example.org"}, 0},
        {"no item selected", {"me@example.org"}, -1},
        {"an empty title", {""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal of the case before has refilled the pop-up with Mail's addresses, so each
        // case starts by emptying it.
        fromEmails->removeAllItems();
        for (const QString& item : c.items)
            fromEmails->addItemWithTitle(item, item);
        fromEmails->setCurrentIndex(c.selected);
        createButton->click();
        ASSERT_TRUE(jobEnded());
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), qtTrId("selectFromEmail"));
        EXPECT_EQ(box->informativeText(), qtTrId("selectFromEmailDetail"));
        EXPECT_EQ(box->buttons().size(), 1);
        // The refusal also brings the pop-up up to date: both current addresses are back, and the
        // outdated item is gone.
        EXPECT_EQ(itemAddresses(fromEmails), (QStringList{"me@example.org", "also@example.org"}));
        dismissAlert();
        EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
        EXPECT_FALSE(controller->ignoreException());
    }
}

TEST_F(QVControllerBatchTest, MailNotRunningStopsBeforeAnythingElse)
{
    fillMain(mailtest::numberedAddresses(2));
    // With the account's Maildir gone, Mail counts as not running. The pane is clean and holds
    // addresses, so nothing else stands in the way of the drafts.
    QDir(store).removeRecursively();
    createButton->click();
    ASSERT_TRUE(jobEnded());
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("mailNotRunning"));
    EXPECT_EQ(fromEmails->numberOfItems(), 0);
    dismissAlert(qtTrId("later"));
    // Neither the command nor the answer "later" may bring the mail folder back.
    EXPECT_FALSE(QFileInfo::exists(store));
}

TEST_F(QVControllerBatchTest, ADirtyMainPaneGetsTheCleanOffer)
{
    ContainerView* main = controller->mainContent();
    main->setString("write to ann@example.org and bob@example.org");
    // "Clean" has to be last in the list: its scan ends the dirty state, and the other two answers
    // need a pane that is still dirty.
    main->setContentIsDirty(true);
    // An empty title stands for Escape.
    for (const QString& button : {QString(), qtTrId("later"), qtTrId("clean")}) {
        SCOPED_TRACE(button.toStdString());
        createButton->click();
        ASSERT_TRUE(jobEnded());
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), qtTrId("mainContentNeedsCleaning"));
        EXPECT_EQ(box->informativeText(), qtTrId("cleanMainContent"));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->defaultButton()->text(), qtTrId("clean"));
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return alert() == nullptr; }));
            EXPECT_TRUE(main->canClean()) << "Escape is Later: no scan started";
        } else {
            dismissAlert(button);
        }
    }
    // Escape and "later" left the pane as it was; "clean" started the scan, and no message follows it.
    ASSERT_TRUE(waitUntil([main] { return !main->contentIsDirty(); }));
    EXPECT_EQ(main->arrayOfEmails(), (QStringList{"ann@example.org", "bob@example.org"}));
    EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
    EXPECT_EQ(status(), "");
}

TEST_F(QVControllerBatchTest, AFailureAtMessageKKeepsTheMessagesBeforeItAndShowsTheAlert)
{
    // In the To mode each message takes three counted calls: make it, reach the outgoing
    // messages, make its recipient. Call 3k + 1 fails on making message k + 1.
    chooseBatchSize("5");
    // Twenty addresses in batches of 5 make four messages. For kept = 0 the very first call fails;
    // for kept = 2 calls 1 to 6 make two messages and call 7 fails on the third, so the alert
    // names the batches 3–4.
    chooseField(1);
    fillMain(mailtest::numberedAddresses(20));
    for (int kept : {0, 2}) {
        SCOPED_TRACE(kept);
        clearDrafts();
        // The case that keeps nothing expects an empty status line, which must not be left to what
        // was shown before.
        ui.window->statusBar()->clearMessage();
        // The factory hands out this same object each time, so its count of calls runs on however
        // often the controller asks for Mail.
        auto mail = std::make_shared<MailFailingAtCall>(3 * kept + 1);
        // Lets the fake Mail look at the controller's flag at each call, to show that it was up
        // the whole time and not just at the failure.
        mail->muted = [this] { return controller->ignoreException(); };
        platform::MailApplication::setFactory([mail] { return mail; });
        createButton->click();
        ASSERT_TRUE(jobEnded());
        EXPECT_TRUE(mail->mutedAtEveryCall());
        EXPECT_FALSE(controller->ignoreException());
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), qtTrId("draftsPartlyCreated", 4).arg(QString::number(kept), "Home"));
        // The batches that have no draft, for the user to make again, and Mail's own reason.
        EXPECT_EQ(box->informativeText(),
                  qtTrId("draftsNotCreatedDetail", 4 - kept)
                      .arg(QStringLiteral("%1–4").arg(kept + 1), "Mail stopped answering"));
        dismissAlert();
        const QList<QJsonObject> made = drafts(kept, "To", mailtest::numberedAddresses(20));
        ASSERT_EQ(made.size(), kept);
        // Draft i holds the five addresses from 5 * i on: the first has r1 to r5, the second r6 to
        // r10. The drafts kept are thus the first batches, complete.
        for (int i = 0; i < kept; ++i)
            EXPECT_EQ(texts(made[i]["To"]), mailtest::numberedAddresses(20).mid(5 * i, 5));
        EXPECT_EQ(status(), kept ? qtTrId("draftsCreated", kept).arg("Home") : QString());
    }
}

TEST_F(QVControllerBatchTest, ADiskThatTakesNoMoreIsToldAndTheStatusCountsWhatIsStored)
{
    // Four batches of five; the addresses of the last two batches are long, their drafts large.
    QStringList list = mailtest::numberedAddresses(10);
    for (int i = 0; i < 10; ++i)
        list.append(QStringLiteral("long%1@%2.example").arg(i).arg(QString(1000, 'x')));
    // The list has 10 short and 10 long addresses, four batches in all. Five addresses of over
    // 1000 characters pass the limit of 4000 bytes in the header alone, while the two batches of
    // short ones stay well below it.
    chooseBatchSize("5");
    chooseField(1);
    fillMain(list);
    // The wait for the job is inside the limit as well, because the files are written while the
    // job runs and not during the click.
    ASSERT_TRUE(mailtest::withFileSizeLimit(4000, [this] {
        createButton->click();
        return jobEnded();
    }));
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("draftsPartlyCreated", 4).arg("2", "Home"));
    // The batch range is compared with the reason left empty, so the text has to begin this way.
    // The reason is looked for separately, as the system's words for the error may have more
    // around them.
    EXPECT_TRUE(
        box->informativeText().startsWith(qtTrId("draftsNotCreatedDetail", 2).arg(QString::fromUtf8("3–4"), "")))
        << box->informativeText().toStdString();
    EXPECT_TRUE(box->informativeText().contains("File too large")) << box->informativeText().toStdString();
    dismissAlert();
    EXPECT_EQ(mailtest::draftsOnceThere(store, 2).size(), 2);
    EXPECT_EQ(status(), qtTrId("draftsCreated", 2).arg("Home"));
}

// A server whose quota refuses the later drafts: the alert gives what was saved, where, the batches
// without a draft and the server's own reason; the status line counts what the server holds.
TEST_F(QVControllerBatchTest, AServersRefusalIsToldWithItsReasonAndOnlyWhatItTookIsCounted)
{
    if (!Dovecot::installed())
        GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
    const QString served = folder.filePath("served");
    mailtest::makeMaildir(served);
    // The quota is small enough for 20 drafts with addresses of over 400 characters to pass it on
    // the way, and large enough for the first ones to fit.
    Dovecot dovecot(served, {.draftsMailbox = "Drafts", .quotaKilobytes = 8});
    ASSERT_TRUE(dovecot.running()) << dovecot.failure().toStdString();
    mailtest::writeMailPreferences({QVariantMap{{"AccountName", "Work"},
                                                {"AccountType", "IMAPAccount"},
                                                {"EmailAddresses", QStringList{"me@work.test"}},
                                                {"Hostname", "127.0.0.1"},
                                                {"PortNumber", dovecot.port()},
                                                {"Username", "tester"},
                                                {"PasswordCommand", "/bin/echo " + Dovecot::password()}}});
    // The pop-up was filled in SetUp() from the Maildir account. The new sender is put in by hand,
    // and it passes the sender check because the preferences just written list it.
    fromEmails->removeAllItems();
    fromEmails->addItemWithTitle("me@work.test", "me@work.test");
    chooseBatchSize("1");
    chooseField(1);
    fillMain(mailtest::numberedAddresses(20, QString(400, 'x') + ".example"));
    createButton->click();
    ASSERT_TRUE(jobEnded());

    // Both folders are counted, since a stored message can be in either of them in a Maildir.
    const qsizetype onServer =
        mailtest::filesIn(served + "/.Drafts/cur").size() + mailtest::filesIn(served + "/.Drafts/new").size();
    // The number that fits depends on the size of the drafts, so it is read from the server and
    // not fixed. It must lie strictly between 0 and 20, otherwise there was no partial failure to
    // report.
    ASSERT_GT(onServer, 0);
    ASSERT_LT(onServer, 20);
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("draftsPartlyCreated", 20).arg(QString::number(onServer), "Work"));
    // With batches of one address, batch numbers are draft numbers: if the server holds 7, the
    // alert must name 8–20.
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("%1–20").arg(onServer + 1)))
        << box->informativeText().toStdString();
    EXPECT_TRUE(box->informativeText().contains("NO [OVERQUOTA] Quota exceeded (mailbox for user is full)"))
        << box->informativeText().toStdString();
    dismissAlert();
    EXPECT_EQ(status(), qtTrId("draftsCreated", int(onServer)).arg("Work"));
}

// Over IMAP each draft takes the server's round trips, here made long by a relay that holds every
// answer: Create Messages runs behind the progress sheet, which counts the drafts, and Stop keeps
// the drafts made and says where it stopped.
TEST_F(QVControllerBatchTest, OverASlowImapServerTheSheetCountsDraftsAndStopKeepsThem)
{
    if (!Dovecot::installed())
        GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
    const TlsCertificate certificate = TlsCertificate::make(folder.path());
    ASSERT_TRUE(certificate.valid());
    const QString served = folder.filePath("served");
    mailtest::makeMaildir(served);
    Dovecot dovecot(served, {certificate.certificate, certificate.key, {}});
    ASSERT_TRUE(dovecot.running()) << dovecot.failure().toStdString();
    // The relay stands between the program and the server, and the account below is given its
    // port, not the server's. The delay keeps the job going long enough to be watched and stopped.
    DelayingProxy slow(dovecot.port(), 20);
    ASSERT_NE(slow.port(), 0);
    // The account names the certificate made for this test, which no authority known to the system
    // has signed, so that the TLS connection can be accepted.
    mailtest::writeMailPreferences({QVariantMap{{"AccountName", "Work"},
                                                {"AccountType", "IMAPAccount"},
                                                {"EmailAddresses", QStringList{"me@work.test"}},
                                                {"Hostname", "127.0.0.1"},
                                                {"PortNumber", slow.port()},
                                                {"Username", "tester"},
                                                {"SSLEnabled", true},
                                                {"CertificateFile", certificate.certificate},
                                                {"PasswordCommand", "/bin/echo " + Dovecot::password()}}});
    fromEmails->removeAllItems();
    fromEmails->addItemWithTitle("me@work.test", "me@work.test");
    chooseBatchSize("1");
    chooseField(1);
    // Several runs of drafts saved together, so that Stop comes before the last; not a run large
    // enough to be asked about first.
    QSettings().setValue("askBeforeDraftsAbove", 1000);
    const QStringList list = mailtest::numberedAddresses(200);
    fillMain(list);

    // The click returns while the job is still running, which is why the sheet can be checked
    // right after it.
    createButton->click();
    auto* progressSheet = qobject_cast<QDialog*>(controller->progressWindowController()->window());
    EXPECT_TRUE(progressSheet->isVisible());
    EXPECT_EQ(progressSheet->findChild<QLabel*>("title_m")->text(), qtTrId("creatingMessages"));
    // The sheet counts the drafts made so far, of the batches.
    ASSERT_TRUE(waitUntil([&] { return controller->progressWindowController()->progressValue() >= 3; }, 60000));
    // Read before Stop. Drafts already under way may still be finished after it, so the number
    // made can be higher than this one but not lower.
    const int counted = controller->progressWindowController()->progressValue();
    EXPECT_TRUE(progressSheet->findChild<QLabel*>("comments_m")->isVisible());
    progressSheet->findChild<QPushButton*>("stopButton")->click();
    EXPECT_FALSE(progressSheet->isVisible()) << "Stop closes the sheet at once";
    ASSERT_TRUE(jobEnded());

    const qsizetype made = mailtest::draftsOnceThere(served, 3).size();
    EXPECT_GE(made, 3);
    EXPECT_LT(made, 200) << "the job stopped";
    EXPECT_GE(made, counted) << "every draft counted was made";
    EXPECT_EQ(status(), qtTrId("draftsCreated", int(made)).arg("Work"));
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("creationStopped", int(made)).arg(200));
    // Each batch is one address, so the drafts made cover the indexes 0 to made - 1 and
    // list.at(made) is the first address without a draft. After 12 drafts that is the thirteenth
    // address.
    EXPECT_EQ(box->informativeText(), qtTrId("creationStoppedWhere").arg(list.at(made)));
    dismissAlert();
    QSettings().remove("askBeforeDraftsAbove");
}

} // namespace

namespace {

TEST_F(QVControllerBatchTest, ALargeRunOrAnEmptyToInCcOrBccAsksFirst)
{
    QSettings().setValue("askBeforeDraftsAbove", 3);
    chooseBatchSize("2");
    struct Case {
        const char* what;
        int count;
        int tag;
        QString to;
        bool asks;
        QStringList says; // what the question names
    };
    // The limit is 3 and the batch size 2. Six addresses make 3 drafts, which is not above the
    // limit; seven make 4, which is. An empty To matters in the Cc and Bcc modes whatever the
    // number, and when both reasons apply, one question names both.
    const Case cases[] = {
        {"three drafts: at the threshold", 6, 1, "", false, {}},
        {"four drafts: above it", 7, 1, "", true, {"4 drafts", "7 recipients", "Home"}},
        {"Cc with a To", 2, 2, "list@example.org", false, {}},
        {"Cc without a To", 2, 2, "", true, {qtTrId("confirmNoToAddress")}},
        {"Bcc without a To, above", 8, 3, "", true, {"4 drafts", qtTrId("confirmNoToAddress")}},
    };
    for (const Case& c : cases)
        for (bool confirm : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (confirm ? ", confirmed" : ", cancelled"));
            clearDrafts();
            fillMain(mailtest::numberedAddresses(c.count));
            chooseField(c.tag);
            toField->setText(c.to);
            createButton->click();
            // Rounds up for batches of two: 7 addresses give (7 + 1) / 2 = 4 drafts, 6 give 3.
            const int drafts = (c.count + 1) / 2;
            if (c.asks) {
                // Looked for straight after the click: the question is put before the job makes
                // its first draft.
                QMessageBox* box = alert();
                ASSERT_NE(box, nullptr);
                const QString text = box->text() + '\n' + box->informativeText();
                for (const QString& part : c.says)
                    EXPECT_TRUE(text.contains(part)) << text.toStdString() << " / " << part.toStdString();
                if (confirm)
                    dismissAlert(qtTrId("createDrafts"));
                else
                    QTest::keyClick(box, Qt::Key_Escape);
                ASSERT_TRUE(waitUntil([this] { return alert() == nullptr; }));
            }
            // A run that needs no question makes its drafts in both rounds, whatever confirm says.
            const bool made = !c.asks || confirm;
            EXPECT_EQ(mailtest::draftsOnceThere(store, made ? drafts : 0).size(), made ? drafts : 0);
            if (!made) {
                // Zero drafts is already true at the moment of the cancel, so the folder is looked
                // at again after a while to catch drafts that come late.
                QTest::qWait(200);
                EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
            }
        }
    // Neither answer changes the limit. The 100 is just what value() gives when the key is
    // missing, so a removed key would show here as well.
    EXPECT_EQ(QSettings().value("askBeforeDraftsAbove", 100).toInt(), 3);
    QSettings().remove("askBeforeDraftsAbove");
    clearDrafts();
    chooseField(1);
    // With the setting removed the built-in limit applies. Batches of one turn 20 addresses into
    // 20 drafts, well under it.
    fillMain(mailtest::numberedAddresses(20));
    chooseBatchSize("1");
    createButton->click();
    EXPECT_EQ(alert(), nullptr) << "20 drafts are below the default of 100";
    EXPECT_EQ(mailtest::draftsOnceThere(store, 20).size(), 20);
}

TEST_F(QVControllerBatchTest, TheStatusLineGoesOnTheNextEditOfTheListOrTheSettings)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
    };
    // Each entry makes one edit the way a user would, starting from the state the loop sets up:
    // Cc, the first sender and a To address.
    const Case cases[] = {
        {"typing in the list",
         [&] {
             // The view needs the focus for the keys to arrive as typing, and typing is what has
             // to clear the status line.
             QPlainTextEdit* view = controller->mainContent()->content();
             view->setFocus();
             QTest::keyClicks(view, " x");
         }},
        {"the batch size",
         [&] {
             // Moves to another item whichever one is current. setCurrentIndex() does not emit
             // activated(), which Qt keeps for choices made by the user, so the signal is sent by
             // hand.
             batchSize->setCurrentIndex(batchSize->currentIndex() == 0 ? 1 : 0);
             emit batchSize->activated(batchSize->currentIndex());
         }},
        {"the recipient field", [&] { chooseField(3); }},
        {"the To address", [&] { QTest::keyClicks(toField, "a"); }},
        {"the sender",
         [&] {
             fromEmails->setCurrentIndex(1);
             // As with the batch size, the signal stands for the user's choice, which setting the
             // index alone would not announce.
             emit fromEmails->activated(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearDrafts();
        // Cc and the first sender are set again in each round, so that choosing Bcc or the second
        // sender is a real change. The To address keeps the question about an empty To away.
        chooseField(2);
        toField->setText("list@example.org");
        fromEmails->setCurrentIndex(0);
        fillMain({"a@example.org"});
        createButton->click();
        ASSERT_EQ(mailtest::draftsOnceThere(store, 1).size(), 1);
        ASSERT_FALSE(status().isEmpty());
        // The filter pane is not the list the status line counts.
        controller->removeContent()->setString("f@example.org");
        controller->removeContent()->setContentIsDirty(true);
        // The text must still be there right before the edit; otherwise the check after it could
        // pass for the wrong reason.
        EXPECT_FALSE(status().isEmpty());
        c.edit();
        EXPECT_EQ(status(), "");
    }
}

} // namespace
