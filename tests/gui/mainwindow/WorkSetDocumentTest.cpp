// The window as a document: the sender a work set names, kept at start-up once the accounts are
// read; the title with the work set's name and its modified mark; Save and Save As…; the question
// before modified work is replaced; Clear All as one undoable step; and work sets handed over while
// a pane job or a sheet is up, applied once it has ended.
#include "core/worksets/WorkSet.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/PopUpButton.h"
#include "support/Files.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/PrintWorkSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Checks the window as the editor of one open work set: what its title says, when it counts as
// modified, where saving writes, and what happens before work is replaced. Each load starts with
// an empty sender list that a deferred step fills from two mail accounts, so tests wait for that
// before they touch the window. Edits are made with key events or through the same commands a user
// has, sheets are awaited and then answered, and results are read from both the window and the
// files written.
class WorkSetDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
        // The recent list is in the settings and not in the temporary folder, so entries from
        // other tests would still be there.
        QSettings().remove("recentWorkSets");
        mailtest::makeMaildir(store);
        mailtest::writeMailPreferences({mailtest::maildirAccount("Local", store, {"first@ab.test"}),
                                        mailtest::maildirAccount("Home", store, {"me@home.example"})});
        load();
    }
    void TearDown() override
    {
        qunsetenv("XDG_STATE_HOME");
        QFile::remove(platform::mailPreferencesPath());
    }

    void load()
    {
        // The old interface is released before the new one is built, so two never exist side by
        // side. The pointers below are looked up again for the same reason.
        ui = {};
        ui = showMainInterface();
        senders = ui.window->findChild<platform::PopUpButton*>("fromEmails_m");
        message = platform::WindowController::windowController<MessageWindowController>(
            ui.window->findChild<QDialog*>("messageWindow_m"));
    }
    // Until the deferred start-up has read the accounts.
    void waitForAccounts()
    {
        // SetUp writes two accounts with one address each, so two entries mean that the list is
        // complete.
        ASSERT_TRUE(waitUntil([&] { return senders->count() == 2; }));
    }

    QAction* action(const char* name) const { return ui.window->findChild<QAction*>(name); }
    // Taken from the platform window, where Qt has already turned the [*] placeholder into a star
    // or nothing. windowTitle() still returns the placeholder itself.
    QString title() const { return ui.window->windowHandle()->title(); }
    QString mainText() const { return ui.controller->mainContent()->contentString(); }
    // A user's typing at the end of the main pane.
    void typeInMain(const QString& text)
    {
        // Key events make this an edit by the user, which marks the work as modified. The cursor
        // goes to the end first, so that the text is added and replaces nothing.
        QPlainTextEdit* view = ui.controller->mainContent()->content();
        view->setFocus();
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, text);
    }
    QString file(const QString& name, const QString& mainContent)
    {
        WorkSet set;
        set.mainContent = mainContent;
        // The flag travels with the text, so a test can tell from the pane whether the whole work
        // set was applied.
        set.mainContentIsDirty = true;
        return writeFile(dir.filePath(name), archiveWorkSet(set));
    }
    // Null after 5000 ms without a message sheet, so the result has to be checked before use.
    QMessageBox* alert()
    {
        QMessageBox* box = nullptr;
        waitUntil([&] { return (box = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }, 5000);
        return box;
    }
    QFileDialog* panel()
    {
        QFileDialog* found = nullptr;
        waitUntil([&] { return (found = visibleSheet<QFileDialog>(ui.window.get())) != nullptr; }, 5000);
        return found;
    }
    // Expects the caller to have triggered the command already; it only waits for the panel,
    // chooses the path and accepts.
    void answerPanel(const QString& path)
    {
        QFileDialog* open = panel();
        ASSERT_NE(open, nullptr);
        open->selectFile(path);
        // Called through QDialog because QFileDialog makes accept() protected.
        static_cast<QDialog*>(open)->accept();
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QFileDialog>(ui.window.get()) == nullptr; }));
    }

    QTemporaryDir dir;
    // Initialised from dir, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    const QString store = dir.filePath("mail");
    LoadedInterface ui;
    platform::PopUpButton* senders = nullptr;
    MessageWindowController* message = nullptr;
};

// Puts a kept work set in place before each load and checks that its sender is chosen later, when
// the accounts have arrived.
TEST_F(WorkSetDocumentTest, TheSenderOfTheKeptWorkSetIsRestoredOnceTheAccountsAreRead)
{
    struct Case {
        std::optional<QString> kept;
        QString shown; // empty: none chosen
    };
    const Case cases[] = {
        {QString("me@home.example"), "me@home.example"}, {QString("gone@ab.test"), ""}, {std::nullopt, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept.value_or("nil").toStdString());
        WorkSet set;
        set.mainContent = "kept";
        set.fromEmail = c.kept;
        writeFile(QVController::lastWorkSetPath(), archiveWorkSet(set));
        load();
        // As at a start of the program: the work set comes back before the accounts are read.
        ASSERT_EQ(senders->count(), 0);
        ui.controller->applicationDidFinishLaunching();
        // The text is restored at once, but the sender can only be selected when its address is in
        // the list, so the kept address has to be remembered until then.
        waitForAccounts();
        EXPECT_EQ(mainText(), "kept");
        // For an unknown or a nil sender the address is empty: the first account must not step in
        // for it.
        EXPECT_EQ(ui.controller->senderAddress(), c.shown);
    }
}

TEST_F(WorkSetDocumentTest, TitleShowsTheWorkSetAndItsModifiedMarkSaveWritesTheOpenFile)
{
    waitForAccounts();
    EXPECT_EQ(ui.window->windowTitle(), qtTrId("untitledWorkSet") + "[*]");
    EXPECT_FALSE(ui.window->isWindowModified());
    ASSERT_NE(action("actionSaveSetAs"), nullptr);
    EXPECT_EQ(action("actionSaveSetAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));

    typeInMain("ann@ab.test");
    EXPECT_TRUE(ui.window->isWindowModified());
    // Only the beginning is compared, since a platform may add the program's name to the title.
    EXPECT_TRUE(title().startsWith(qtTrId("untitledWorkSet") + "*")) << title().toStdString();

    // An untitled work set asks for a name.
    action("actionSaveSet")->trigger();
    answerPanel(dir.filePath("jan"));
    const QString jan = dir.filePath("jan.qvdc");
    EXPECT_EQ(readWorkSet(readFile(jan)).set.mainContent, "ann@ab.test");
    EXPECT_EQ(ui.window->windowTitle(), "jan.qvdc[*]");
    EXPECT_FALSE(ui.window->isWindowModified());

    // Each kind of change marks it; Save then writes the open file without a question.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"main pane", [&] { typeInMain(" bob@ab.test"); }},
        {"sender",
         [&] {
             senders->setCurrentIndex(1);
             // In Qt's combo boxes an index set by code does not send activated, the signal of a
             // user's choice, so it is sent by hand.
             emit senders->activated(1);
         }},
        {"message",
         [&] {
             // Changed as a user would do it, with the window open and OK at the end. The subject
             // is looked for again in the file that Save As writes.
             ui.controller->messageWindow(nullptr);
             message->setSubjectString("News");
             message->OKButton(nullptr);
         }},
        {"clean", [&] { cleanPane(ui.controller->mainContent()); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_TRUE(ui.window->isWindowModified());
        action("actionSaveSet")->trigger();
        // Checked without waiting: a work set that has a file is written before the command
        // returns.
        EXPECT_EQ(visibleSheet<QFileDialog>(ui.window.get()), nullptr) << "no panel";
        EXPECT_FALSE(ui.window->isWindowModified());
        EXPECT_EQ(readWorkSet(readFile(jan)).set.mainContent, mainText());
    }

    // Save As… asks, and the new name is the work set's from then on.
    action("actionSaveSetAs")->trigger();
    answerPanel(dir.filePath("feb.qvdc"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("feb.qvdc")));
    EXPECT_EQ(ui.window->windowTitle(), "feb.qvdc[*]");
    // The subject was changed several saves earlier, which shows that the new file holds the whole
    // work set and not only the last change.
    EXPECT_EQ(readWorkSet(readFile(dir.filePath("feb.qvdc"))).set.subject, "News");

    ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, file("mar.qvdc", "march")));
    EXPECT_EQ(ui.window->windowTitle(), "mar.qvdc[*]");
    // Loading sets texts and controls as an edit does, yet it must not leave the mark behind.
    EXPECT_FALSE(ui.window->isWindowModified()) << "an opened work set is as its file";
}

TEST_F(WorkSetDocumentTest, SaveAsAlwaysGivesTheWorkSetExtension)
{
    waitForAccounts();
    // Only the work set extension counts as one. jan.list therefore gets a second extension, while
    // mar.QVDC is recognised regardless of case and stays as typed.
    const std::pair<const char*, const char*> names[] = {
        {"jan", "jan.qvdc"}, {"jan.list", "jan.list.qvdc"}, {"feb.qvdc", "feb.qvdc"}, {"mar.QVDC", "mar.QVDC"}};
    for (const auto& [typed, written] : names) {
        SCOPED_TRACE(typed);
        action("actionSaveSetAs")->trigger();
        // Typed into the name field, as a user does: the panel keeps a field being typed in.
        QFileDialog* save = panel();
        ASSERT_NE(save, nullptr);
        save->setDirectory(dir.path());
        // The name field of Qt's own file dialog, found by the object name Qt gives it.
        auto* name = save->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        save->activateWindow();
        // The key events must reach the name field, so the panel has to be active and the field
        // focused before anything is typed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(save));
        name->setFocus();
        ASSERT_TRUE(waitUntil([&] { return name->hasFocus(); }, 2000));
        name->clear();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QFileDialog>(ui.window.get()) == nullptr; }));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(written)));
        EXPECT_EQ(ui.window->windowTitle(), QString(written) + "[*]");
    }
    // Guards against a file written under the name as typed, besides the one with the extension
    // added.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("jan.list")));
}

// Goes through four ways of replacing the work with four answers each. Each round starts from
// mine.qvdc with " edited" typed after its text.
TEST_F(WorkSetDocumentTest, ReplacingModifiedWorkAsksSaveDontSaveOrCancel)
{
    waitForAccounts();
    const QString other = file("other.qvdc", "other text");
    ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, file("mine.qvdc", "mine")));

    struct Way {
        const char* what;
        std::function<void()> replace;
        QString replaced; // the main pane's text once replaced
    };
    const Way ways[] = {
        {"Open Recent",
         [&] {
             auto* recent = ui.window->findChild<QMenu*>("menuRecentWorkSets");
             // The list is set by hand, so that the menu offers this file whatever the rounds
             // before have opened.
             QSettings().setValue("recentWorkSets", QStringList{other});
             emit recent->aboutToShow();
             for (QAction* item : recent->actions())
                 if (item->text() == "other.qvdc")
                     item->trigger();
         },
         "other text"},
        {"Open Work Set…",
         [&] {
             action("actionOpenSet")->trigger();
             answerPanel(other);
         },
         "other text"},
        {"handed over", [&] { ui.controller->applicationOpenFile(nullptr, other); }, "other text"},
        {"Clear All", [&] { action("actionClearAll")->trigger(); }, ""},
    };
    // Escape must act as Cancel and keep the work. The other two let the replacement go ahead, and
    // Save writes the open file before that.
    enum class Answer { Escape, Cancel, DontSave, Save };
    for (const Way& way : ways)
        for (Answer answer : {Answer::Escape, Answer::Cancel, Answer::DontSave, Answer::Save}) {
            SCOPED_TRACE(testing::Message() << way.what << " " << int(answer));
            // Takes away the mark a cancelled round leaves, or opening mine.qvdc would itself
            // bring up the question.
            ui.window->setWindowModified(false);
            ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, dir.filePath("mine.qvdc")));
            typeInMain(" edited");
            way.replace();
            QMessageBox* box = alert();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), qtTrId("saveChangesMessage").arg("mine.qvdc"));
            switch (answer) {
            case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
            case Answer::Cancel: clickButton(box, qtTrId("cancel")); break;
            case Answer::DontSave: clickButton(box, qtTrId("dontSave")); break;
            case Answer::Save: clickButton(box, qtTrId("save")); break;
            }
            ASSERT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(ui.window.get()) == nullptr; }));
            const bool replaced = answer == Answer::DontSave || answer == Answer::Save;
            // The replacement may follow only after the box has closed, hence the wait. After
            // Escape or Cancel the pane must hold "mine edited", the text as it was before.
            EXPECT_TRUE(waitUntil([&] { return mainText() == (replaced ? way.replaced : "mine edited"); }, 3000))
                << mainText().toStdString();
            // Only Save may touch the file. After the other three answers it still holds "mine",
            // although the window showed the edited text.
            EXPECT_EQ(readWorkSet(readFile(dir.filePath("mine.qvdc"))).set.mainContent,
                      answer == Answer::Save ? "mine edited" : "mine");
            EXPECT_EQ(ui.window->isWindowModified(), !replaced);
            // Puts the file back for the next round, which would otherwise start from "mine
            // edited" and end up with "mine edited edited".
            if (answer == Answer::Save)
                writeFile(dir.filePath("mine.qvdc"), archiveWorkSet([] {
                              WorkSet set;
                              set.mainContent = "mine";
                              return set;
                          }()));
        }

    // Unmodified work is replaced without a question.
    ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, dir.filePath("mine.qvdc")));
    // mine.qvdc was opened just before and not edited, so the second file takes its place at once.
    ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, other));
    EXPECT_EQ(visibleSheet<QMessageBox>(ui.window.get()), nullptr);
    EXPECT_EQ(mainText(), "other text");
}

TEST_F(WorkSetDocumentTest, ClearAllIsOneUndoableStepForBothPanesAndTheMessage)
{
    waitForAccounts();
    ContainerView* filter = ui.controller->removeContent();
    typeInMain("ann@ab.test");
    filter->setString("bob@ab.test");
    filter->setContentIsDirty(true);
    message->setSubjectString("News");
    message->setMessageString("Dear all");
    // Saving first gives the work a name and takes away the modified mark, so that Clear All runs
    // without a question.
    action("actionSaveSetAs")->trigger();
    answerPanel(dir.filePath("jan.qvdc"));

    action("actionClearAll")->trigger();
    EXPECT_EQ(mainText(), "");
    EXPECT_EQ(filter->contentString(), "");
    EXPECT_EQ(message->subjectString(), "");
    EXPECT_EQ(ui.window->windowTitle(), qtTrId("untitledWorkSet") + "[*]") << "a fresh work set";

    // Undo, wherever the focus is, brings back all three; Redo clears them again.
    QAction* undo = action("actionUndo");
    QAction* redo = action("actionRedo");
    // The focus goes to a line edit, which has an undo history of its own, to show that the
    // command still reaches the step made by Clear All.
    ui.window->findChild<QLineEdit*>("toField_m")->setFocus();
    ASSERT_TRUE(waitUntil([&] { return undo->isEnabled(); }, 2000));
    undo->trigger();
    EXPECT_EQ(mainText(), "ann@ab.test");
    EXPECT_EQ(filter->contentString(), "bob@ab.test");
    EXPECT_TRUE(filter->contentIsDirty());
    EXPECT_EQ(message->subjectString(), "News");
    EXPECT_EQ(message->messageString(), "Dear all");
    // The restored work is not the fresh, empty work set that Clear All left, so it counts as
    // modified.
    EXPECT_TRUE(ui.window->isWindowModified());
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(mainText(), "");
    // One redo empties the pane and the message together, so the step was not split by the undo.
    EXPECT_EQ(message->messageString(), "");
}

TEST_F(WorkSetDocumentTest, AWorkSetHandedOverDuringAJobOrASheetIsAppliedWhenItHasEnded)
{
    waitForAccounts();
    // Gives Get Emails a message to read in the store. F is the maildir flag for a flagged
    // message.
    mailtest::deliver(store, "1", "F", "From: Flagged <flagged@ab.test>\r\nSubject: s\r\n\r\nbody\r\n");
    ContainerView* main = ui.controller->mainContent();
    // A job ends by itself and leaves end empty; a sheet stays until end closes it.
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<void()> end; // what ends it, if the user must
    };
    const Case cases[] = {
        {"Clean", [&] { main->findChild<QAbstractButton*>("clean_m")->click(); }, {}},
        {"Get Emails", [&] { main->getEmailsFromSelection(nullptr); }, {}},
        {"message sheet", [&] { ui.controller->messageWindow(nullptr); }, [&] { message->OKButton(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 2000 addresses of 12 characters with the space, 24,000 in all, give the job some work to
        // do.
        main->setString(QString("old@ab.test ").repeated(2000));
        main->setContentIsDirty(true);
        // With the mark cleared, a question that comes later is due to what happened after this
        // line.
        ui.window->setWindowModified(false);
        const QString handed = file("handed.qvdc", "handed@ab.test");
        c.start();
        // Handed over before the job's completion has had a turn of the event loop.
        EXPECT_TRUE(ui.controller->applicationOpenFile(nullptr, handed));
        // The call has returned true although nothing is applied yet: the file is accepted and
        // held until the job or the sheet has ended.
        EXPECT_NE(mainText(), "handed@ab.test") << "not while the job runs";
        if (c.end) {
            QTest::qWait(300);
            EXPECT_NE(mainText(), "handed@ab.test") << "not while the sheet is up";
            c.end();
        }
        // The job changed the work: replacing it asks first.
        QMessageBox* box = nullptr;
        // Either outcome ends the wait. If the work counts as modified by now the question comes
        // first, otherwise the file is applied directly.
        ASSERT_TRUE(waitUntil(
            [&] {
                box = visibleSheet<QMessageBox>(ui.window.get());
                return mainText() == "handed@ab.test" || box;
            },
            10000))
            << mainText().toStdString();
        if (box)
            clickButton(box, qtTrId("dontSave"));
        ASSERT_TRUE(waitUntil([&] { return mainText() == "handed@ab.test"; }, 10000)) << mainText().toStdString();
        // Time for a late result of the job to arrive, which would show as other text in the pane.
        QTest::qWait(300);
        EXPECT_EQ(mainText(), "handed@ab.test") << "the job's end does not overwrite it";
        // The handed-over set is marked dirty, so a late end of Clean would also be noticed here
        // by the flag.
        EXPECT_TRUE(main->contentIsDirty());
        EXPECT_EQ(ui.window->windowTitle(), "handed.qvdc[*]");
    }
}

} // namespace
