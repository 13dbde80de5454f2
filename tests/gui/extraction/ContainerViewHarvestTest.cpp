// Get Emails and Get Body on the real main window, offscreen, reading real Maildir stores through
// the mail component: the text appended to either pane, the progress sheet, Stop, a Mail that
// fails part way, messages another mail program moves meanwhile, and the user's mail left as it was.
#include "core/mail/LocalMailApplication.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "support/HarvestMail.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/NestedMessage.h"
#include "support/PrintQString.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using platform::MailScriptingError;

// The mail component with a hook at each of its calls from the harvest: 1 once the selection is
// copied, then one before each message is read. A test fails a call there, holds it, or changes
// the store under it as another mail program would.
class HookedMail : public platform::MailApplication
{
public:
    using Hook = std::function<void(int call)>;

    // Wraps a real message so that reading its sender or body counts as a call. It keeps a plain
    // reference to the mail object, which therefore has to outlive the messages it handed out.
    class Message : public platform::MailMessage
    {
    public:
        Message(HookedMail& mail, std::shared_ptr<platform::MailMessage> real) : mail_(mail), real_(std::move(real)) {}
        // The comma operator runs the hook before the real read. A hook that throws thus prevents
        // the read, and one that blocks delays it.
        QString sender() const override { return mail_.call(), real_->sender(); }
        QString content() const override { return mail_.call(), real_->content(); }

    private:
        HookedMail& mail_;
        std::shared_ptr<platform::MailMessage> real_;
    };

    HookedMail(Hook hook, const QVController* controller) : hook_(std::move(hook)), controller_(controller) {}

    // Runs on the harvest's worker thread. Numbering starts at 1 and goes on for the life of this
    // object, so a test that counts calls needs a fresh instance for each job.
    void call()
    {
        // Once a call finds the controller not ignoring exceptions, this stays false for good, so
        // the test can ask after the job has ended.
        mutedAtEveryCall_ = mutedAtEveryCall_ && controller_->ignoreException();
        hook_(++calls_);
    }
    bool mutedAtEveryCall() const { return mutedAtEveryCall_; }

    bool isRunning() override { return real_.isRunning(); }
    QList<std::shared_ptr<platform::MailMessage>> selection() override
    {
        QList<std::shared_ptr<platform::MailMessage>> messages;
        // The wrappers are built before call 1 is reported. A hook acting on that call therefore
        // changes the store when the list is already fixed, and one that throws there loses the
        // list.
        for (auto& message : real_.selection())
            messages.append(std::make_shared<Message>(*this, message));
        call();
        return messages;
    }
    QList<std::shared_ptr<platform::MailAccount>> accounts() override { return real_.accounts(); }
    platform::ElementArray<platform::MailOutgoingMessage>& outgoingMessages() override
    {
        return real_.outgoingMessages();
    }
    QStringList saveOutgoingMessages(const QList<std::shared_ptr<platform::MailOutgoingMessage>>& messages) override
    {
        return real_.saveOutgoingMessages(messages);
    }
    std::shared_ptr<platform::ScriptingObject> makeObject(const QString& scriptingClass,
                                                          const QVariantMap& properties) override
    {
        return real_.makeObject(scriptingClass, properties);
    }

private:
    Hook hook_;
    const QVController* controller_;
    platform::LocalMailApplication real_;
    // Atomic because the worker writes these while the test's thread may read them.
    std::atomic<int> calls_{0};
    std::atomic<bool> mutedAtEveryCall_{true};
};

// Holds the harvest at one call of the mail component until the test lets it go.
struct Hold {
    explicit Hold(int atCall) : atCall(atCall) {}
    // Records the number of each call but blocks at the chosen one alone. Since lastCall is set
    // first, a test can tell afterwards whether the job went on past the held call.
    void call(int call)
    {
        lastCall = call;
        if (call != atCall)
            return;
        held = true;
        // Nothing but released ends this loop, so it has to be set from another thread than the
        // one being held.
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    const int atCall;
    std::atomic<bool> held{false}, released{false};
    std::atomic<int> lastCall{0};
};

class ContainerViewHarvestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        stores = mailtest::makeHarvestMail(folder.path());
        ui = showMainInterface();
        ASSERT_NE(ui.controller, nullptr);
        progressSheet = qobject_cast<QDialog*>(ui.controller->progressWindowController()->window());
        // The deferred start-up's Mail check has run and shown nothing.
        ASSERT_TRUE(waitUntil([this] {
            // The pending check is recognized as a single-shot timer of 500 ms among the
            // controller's children. If that interval changes there, it must change here too, or
            // this wait would end at once.
            const auto timers = ui.controller->findChildren<QTimer*>();
            return std::none_of(timers.begin(), timers.end(),
                                [](QTimer* t) { return t->isSingleShot() && t->interval() == 500; });
        }));
        // With no alert showing at the start, an alert found later belongs to the job under test.
        ASSERT_EQ(alert(), nullptr);
    }
    void TearDown() override
    {
        // Clearing the factory also drops the reference to the hooked mail that its lambda holds.
        // Neither the window nor the controller is touched here, so a test may destroy them
        // itself.
        platform::MailApplication::setFactory({});
        QFile::remove(platform::mailPreferencesPath());
    }

    ContainerView* pane(bool filter) const
    {
        return filter ? ui.controller->removeContent() : ui.controller->mainContent();
    }
    QMessageBox* alert() const { return visibleSheet<QMessageBox>(ui.window.get()); }
    QLabel* info(ContainerView* view) const { return view->findChild<QLabel*>("emailInfo_m"); }
    QPushButton* button(ContainerView* view, const char* name) const { return view->findChild<QPushButton*>(name); }
    void useMail(const std::shared_ptr<HookedMail>& mail)
    {
        // Each request gets the same instance, so the call count runs on and the test can question
        // the object it kept.
        platform::MailApplication::setFactory([mail] { return mail; });
    }

    // Waits for the job to end: the sheet closed and neither pane running a job.
    bool jobEnded()
    {
        // The hidden sheet is not enough: Stop hides it while the worker may still be inside a
        // call, so both panes are asked as well. After a successful wait, 20 ms more of event
        // processing let a late alert appear before the caller checks for one.
        return waitUntil([this] {
                   return !progressSheet->isVisible() && !pane(false)->isRunningJob() && !pane(true)->isRunningJob();
               }) &&
            (QTest::qWait(20), true);
    }

    // Declared before ui and thus destroyed after it, so the stores remain on disk until the
    // window is gone.
    QTemporaryDir folder;
    mailtest::HarvestMail stores;
    LoadedInterface ui;
    QDialog* progressSheet = nullptr;
};

TEST_F(ContainerViewHarvestTest, SendersAndBodiesAreAppendedToEitherPaneFromButtonOrMenu)
{
    struct Case {
        const char* what;
        bool filter;
        const char* command; // a button of the pane or a menu command
        QString before;
        QString gathered;
        const char* title;
    };
    // Gathered text is joined straight on to what the pane holds: "text" gives "text" followed by
    // the bodies. An empty pane gets a single space first, so "" gives " " followed by the
    // senders.
    const Case cases[] = {
        {"Get Emails on an empty main pane", false, "getEmails_m", "", " " + mailtest::HarvestMail::senders(),
         "extractingAddresses"},
        {"Get Emails after a Clean, right after the last line feed", false, "getEmails_m", "kept@ab.test\n",
         "kept@ab.test\n" + mailtest::HarvestMail::senders(), "extractingAddresses"},
        {"Get Body on an empty filter pane", true, "getBody_m", "", " " + mailtest::HarvestMail::bodies(),
         "extractingInfo"},
        {"Get Body on text without a separator", true, "getBody_m", "text", "text" + mailtest::HarvestMail::bodies(),
         "extractingInfo"},
        {"Get Emails from the menu, filter pane", true, "actionGetEmailsFilter", "",
         " " + mailtest::HarvestMail::senders(), "extractingAddresses"},
        {"Get Body from the menu, main pane", false, "actionGetBodyMain", "x", "x" + mailtest::HarvestMail::bodies(),
         "extractingInfo"},
        {"Get Emails from the menu, main pane", false, "actionGetEmailsMain", "",
         " " + mailtest::HarvestMail::senders(), "extractingAddresses"},
        {"Get Body from the menu, filter pane", true, "actionGetBodyFilter", "", " " + mailtest::HarvestMail::bodies(),
         "extractingInfo"},
    };
    // Compared again after the last case, so a change made by any of the jobs in between would
    // show.
    const QStringList before = mailtest::snapshot(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContainerView* view = pane(c.filter);
        // An address that is not expected from the harvest, so a job that touched the pane's list
        // would be noticed.
        view->setArrayOfEmails({"listed@ab.test"});
        view->setString(c.before);
        // Starts from a clean state, so the dirty flag seen below can only come from the command.
        view->setContentIsDirty(false);
        // Menu commands are found by name in the whole window. Buttons are searched for inside the
        // pane, because both panes use the same button names.
        if (auto* action = ui.window->findChild<QAction*>(c.command))
            action->trigger();
        else
            button(view, c.command)->click();

        // Checked without waiting, so the sheet and the dirty flag have to be set before the click
        // returns, not when the job ends.
        EXPECT_TRUE(progressSheet->isVisible());
        EXPECT_EQ(progressSheet->findChild<QLabel*>("title_m")->text(), qtTrId(c.title));
        EXPECT_TRUE(view->contentIsDirty()) << "the pane needs cleaning from the start";
        ASSERT_TRUE(jobEnded());
        EXPECT_EQ(view->contentString(), c.gathered);
        EXPECT_TRUE(view->contentIsDirty());
        EXPECT_EQ(info(view)->text(), qtTrId("needCleaning"));
        EXPECT_TRUE(button(view, "clean_m")->isEnabled());
        EXPECT_EQ(view->arrayOfEmails(), QStringList{"listed@ab.test"}) << "the lists are untouched";
        EXPECT_EQ(pane(!c.filter)->contentString(), "") << "the other pane is untouched";
        EXPECT_EQ(alert(), nullptr);
        // Empties the pane for later cases, which expect the other pane to hold "". The third
        // case, for example, runs in the filter pane after two that filled the main one.
        view->clearContent(nullptr);
    }
    EXPECT_EQ(mailtest::snapshot(folder.path()), before) << "reading renamed, rewrote or flagged nothing";
}

TEST_F(ContainerViewHarvestTest, TheGatheredSendersCleanIntoTheirAddresses)
{
    ContainerView* view = pane(false);
    button(view, "getEmails_m")->click();
    ASSERT_TRUE(jobEnded());
    cleanPane(view);
    // The harvest covers seven messages, the maximum the Stop test sees on the bar, while six
    // addresses are left after cleaning. The comparison includes their order.
    EXPECT_EQ(view->arrayOfEmails(),
              (QStringList{"ann@work.test", "joerg@example.de", "ivan@example.ru", "news@example.com",
                           "alt@example.com", "quiet@home.test"}));
}

// A flagged message that nests its parts 5,000 deep, as a hostile sender writes it (the slash
// after a space, which vmime still reads as a multipart): its sender is gathered, its body is left
// out, and the program goes on.
TEST_F(ContainerViewHarvestTest, AMessageNestedBeyondBoundsGivesItsSenderAndTakesNothingDown)
{
    // The "F" flag puts the message into the selection, so the job really has to deal with it.
    mailtest::deliver(stores.work, "1800000000.M1P1.host", "F", nestedMultipartMessage(5000, " /"));
    ContainerView* view = pane(false);
    button(view, "getEmails_m")->click();
    ASSERT_TRUE(jobEnded());
    EXPECT_TRUE(view->contentString().contains("sender@nest.test")) << view->contentString().toStdString();
    // The senders are cleared first, so the check after the second job looks at gathered bodies
    // alone.
    view->clearContent(nullptr);
    button(view, "getBody_m")->click();
    ASSERT_TRUE(jobEnded());
    EXPECT_FALSE(view->contentString().contains("inner@nest.test"));
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(ContainerViewHarvestTest, NoFlaggedMessageOpensAndClosesTheSheet)
{
    // Takes each F out of the file names, so "1700000001.M1P1.host:2,F" becomes
    // "1700000001.M1P1.host:2," and is no longer flagged. This works as long as the rest of the
    // name contains no capital F.
    for (const QString& store : {stores.work, stores.home})
        for (const QString& name : mailtest::filesIn(store + "/cur"))
            QFile::rename(store + "/cur/" + name, store + "/cur/" + QString(name).remove('F'));
    for (const QString& before : {QString(), QStringLiteral("some text")}) {
        SCOPED_TRACE(before.toStdString());
        ContainerView* view = pane(false);
        view->setString(before);
        view->setContentIsDirty(true);
        button(view, "getEmails_m")->click();
        EXPECT_TRUE(progressSheet->isVisible());
        ASSERT_TRUE(jobEnded());
        EXPECT_EQ(view->contentString(), before.isEmpty() ? " " : before) << "an empty pane holds a single space";
        EXPECT_TRUE(view->contentIsDirty());
        // The label can still be read once the sheet is closed, and it must show a count of zero
        // out of zero.
        EXPECT_EQ(progressSheet->findChild<QLabel*>("comments_m")->text(), qtTrId("completedNos").arg("0", "0"));
        EXPECT_EQ(alert(), nullptr);
    }
}

TEST_F(ContainerViewHarvestTest, AnEmptyBareNameOrNullSenderGivesNothing)
{
    const QString only = folder.filePath("only");
    mailtest::makeMaildir(only);
    // The last entry has no From line at all, which is a different case from the empty one at the
    // start.
    const char* froms[] = {"From: \n", "From: Just A Name\n", "From: <>\n", "From: \"Quoted Name\" <>\n", ""};
    int time = 1700000000;
    for (const char* from : froms)
        mailtest::deliver(only, QStringLiteral("%1.M1P1.host").arg(++time), "F",
                          QByteArray(from) + "Subject: s\n\nbody\n");
    // Delivered with the highest time, 1700000006, after five messages that give nothing. Finding
    // its address shows that they did not end the loop.
    mailtest::deliver(only, QStringLiteral("%1.M1P1.host").arg(++time), "F", "From: real@ab.test\n\nbody\n");
    // Points Mail at this store alone, so the senders of the harvest stores cannot get into the
    // result.
    mailtest::writeMailPreferences({mailtest::maildirAccount("Only", only, {"me@ab.test"})});

    ContainerView* view = pane(false);
    button(view, "getEmails_m")->click();
    ASSERT_TRUE(jobEnded());
    // The first space is the one an empty pane receives and the last follows the address. Had the
    // other messages added even a separator, there would be more.
    EXPECT_EQ(view->contentString(), " real@ab.test ");
}

TEST_F(ContainerViewHarvestTest, StopKeepsWhatWasGatheredAndShowsTheMessageBeingRead)
{
    // The third message (index 2) is held until the user has pressed Stop.
    Hold hold(4);
    // Call 1 is the selection, so the message with index n is read at call n + 2, and call 4
    // belongs to index 2.
    auto mail = std::make_shared<HookedMail>([&hold](int call) { hold.call(call); }, ui.controller);
    useMail(mail);
    ContainerView* view = pane(false);
    view->setString("before ");
    view->setContentIsDirty(true);
    button(view, "getEmails_m")->click();
    ASSERT_TRUE(waitUntil([&] { return hold.held.load(); }));
    EXPECT_FALSE(ui.controller->ignoreException()) << "the mute is the worker's, not the window's";

    auto* bar = progressSheet->findChild<QProgressBar*>("progressIndicator_m");
    auto* comments = progressSheet->findChild<QLabel*>("comments_m");
    // The progress reaches the bar through the window's event loop, so it can lag behind the held
    // worker and has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return bar->value() == 2; })) << "the index of the message being read";
    EXPECT_EQ(bar->maximum(), 7);
    EXPECT_EQ(comments->text(), qtTrId("completedNos").arg("2", "7"));
    EXPECT_TRUE(comments->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), progressSheet) << "the sheet blocks the window";

    progressSheet->findChild<QPushButton*>("stopButton")->click();
    EXPECT_FALSE(progressSheet->isVisible()) << "Stop closes the sheet at once";
    // Released only after Stop was pressed. In the opposite order the worker could read further
    // messages before it learned of the stop, and the text below would vary.
    hold.released = true;
    ASSERT_TRUE(jobEnded());
    // The held message was already being read; the loop ends before the next one.
    EXPECT_EQ(view->contentString(),
              QString::fromUtf8("before Ann Example <ann@work.test> Jörg Müller <joerg@example.de> "));
    EXPECT_TRUE(view->contentIsDirty());
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(mail->mutedAtEveryCall());
}

TEST_F(ContainerViewHarvestTest, AWindowClosedWhileAJobRunsStopsItAndWaitsForIt)
{
    // Call 3 is the second message, so the job has messages left that it must not read.
    Hold hold(3);
    useMail(std::make_shared<HookedMail>([&hold](int call) { hold.call(call); }, ui.controller));
    button(pane(false), "getBody_m")->click();
    ASSERT_TRUE(waitUntil([&] { return hold.held.load(); }));
    // The message being read is let go only once the window has begun to go.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        hold.released = true;
    });
    // Destroying the window blocks this thread until the worker is done, which is why another
    // thread has to release the hold. Releasing it beforehand would let the job read on before the
    // window goes.
    ui.window.reset();
    // The thread uses the local hold, so it must have finished before the test returns.
    release.join();
    EXPECT_EQ(hold.lastCall, 3) << "no message is read after the one being read";
}

TEST_F(ContainerViewHarvestTest, AFailingMailClosesTheSheetShowsTheAlertAndLeavesTheText)
{
    // Call 1 is the selection, then one per message read.
    for (int failAt : {1, 2, 5}) {
        // The three calls stand for a failure at the selection, at the first message, and at the
        // fourth, when three have already been read and their text has to be given up.
        for (const QString& before : {QString(), QStringLiteral("kept\n")}) {
            SCOPED_TRACE(testing::Message() << "call " << failAt << ", text \"" << before.toStdString() << '"');
            // A new object per round starts counting at 1 again, so failAt means the same call
            // each time.
            auto mail = std::make_shared<HookedMail>(
                [failAt](int call) {
                    // Thrown on the worker thread. The job has to catch it there and bring it to
                    // the window as an alert.
                    if (call == failAt)
                        throw MailScriptingError("Mail stopped answering");
                },
                ui.controller);
            useMail(mail);
            ContainerView* view = pane(false);
            view->setArrayOfEmails({"listed@ab.test"});
            view->setString(before);
            view->setContentIsDirty(true);
            button(view, "getBody_m")->click();
            ASSERT_TRUE(jobEnded());

            QMessageBox* box = alert();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), qtTrId("alertCreatingEmails"));
            EXPECT_EQ(view->contentString(), before.isEmpty() ? " " : before) << "what was gathered is dropped";
            EXPECT_TRUE(view->contentIsDirty());
            EXPECT_EQ(view->arrayOfEmails(), QStringList{"listed@ab.test"});
            EXPECT_TRUE(mail->mutedAtEveryCall());
            EXPECT_FALSE(ui.controller->ignoreException()) << "the crash reporter listens again";
            box->buttons().value(0)->click();
            // The next round looks for an alert of its own, so this one must be gone first or it
            // could be mistaken for it.
            ASSERT_TRUE(waitUntil([this] { return alert() == nullptr; }));
        }
    }
}

TEST_F(ContainerViewHarvestTest, AMessageMovedOrReflaggedMeanwhileIsReadWhereItIsOrSkipped)
{
    // After the selection is copied, another mail program marks Ann's message seen (a new name in
    // cur/) and moves Jörg's into an archive folder.
    const QString ann = stores.work + "/cur/1700000001.M1P1.host:2,F";
    const QString joerg = stores.work + "/cur/1700000003.M1P1.host:2,FS";
    auto mail = std::make_shared<HookedMail>(
        [&](int call) {
            // The changes are made once, after the list of messages is fixed and before the first
            // of them is read, so the job holds file names that no longer exist.
            if (call != 1)
                return;
            // An assertion that fails here leaves the hook, not the test. The failure is recorded
            // and the job goes on.
            ASSERT_TRUE(QFile::rename(ann, stores.work + "/cur/1700000001.M1P1.host:2,FS"));
            mailtest::makeMaildir(stores.work + "/.Archive");
            ASSERT_TRUE(QFile::rename(joerg, stores.work + "/.Archive/cur/1700000003.M1P1.host:2,FS"));
        },
        ui.controller);
    useMail(mail);
    ContainerView* view = pane(false);
    button(view, "getEmails_m")->click();
    ASSERT_TRUE(jobEnded());
    EXPECT_EQ(alert(), nullptr) << "a moved message is no failure of the whole job";
    const QString text = view->contentString();
    EXPECT_TRUE(text.startsWith(" Ann Example <ann@work.test> ")) << text.toStdString();
    // Only the two ends of the text are compared. Whether Jörg's moved message is found in the
    // archive or skipped is left open, as both are allowed.
    EXPECT_TRUE(
        text.endsWith("Ivan Petrov <ivan@example.ru> news@example.com Alt Sender <alt@example.com> quiet@home.test "))
        << text.toStdString();
}

TEST_F(ContainerViewHarvestTest, WhenMailDoesNotRunTheJobDoesNotStart)
{
    // No hook is needed: an account whose store does not exist is enough for the real component to
    // count as not running.
    mailtest::writeMailPreferences({mailtest::maildirAccount("Gone", folder.filePath("missing"), {"g@ab.test"})});
    ContainerView* view = pane(true);
    view->setString("as it was");
    view->setContentIsDirty(false);
    button(view, "getBody_m")->click();
    // There is no wait before these checks, because the refusal has to come within the click
    // itself, before a job or its sheet is started.
    EXPECT_FALSE(progressSheet->isVisible());
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("mailNotRunning"));
    EXPECT_EQ(view->contentString(), "as it was");
    EXPECT_FALSE(view->contentIsDirty());
    EXPECT_FALSE(ui.controller->ignoreException());
}

} // namespace
