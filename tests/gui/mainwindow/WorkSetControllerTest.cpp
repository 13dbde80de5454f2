// Work sets in the window: save, clear and open through the File menu's panels and commands, the
// values of the twelve keys as the window shows them, files that are refused, the recent work
// sets, and the work set kept when the program ends and restored when it starts, which replaces a
// link at its place rather than follow it.
#include "core/mail/MailPreferences.h"
#include "core/platform/FileAttributes.h"
#include "core/platform/TextFile.h"
#include "core/worksets/WorkSet.h"
#include "gui/crash/CrashRecovery.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/RadioMatrix.h"
#include "support/Files.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/NestedPropertyList.h"
#include "support/PrintQString.h"
#include "support/PrintWorkSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Takes work sets through the main window and back. The window is filled with known values, read
// into a WorkSet, and compared with the file that was written or with the window after a load.
// Files come in through the panels, through applicationOpenFile, or from the kept work set's path
// when applicationDidFinishLaunching runs. The state folder is redirected to a temporary one
// before the first load, and the widget pointers belong to the interface loaded last, so a new
// start has to go through load().
class WorkSetControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before load(), so that the kept work set's path lies in this test's temporary
        // folder.
        qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
        // As every test starts: no update check, the reminder turned off (it is a sheet, behind
        // which a handed-over work set waits).
        QSettings().clear();
        QSettings().setValue("Update/check", false);
        QSettings().setValue("dontShowRemeber", true);
        load();
        // The deferred start-up fills the sender pop-up with the local account's address.
        ASSERT_TRUE(waitUntil([&] { return senders->count() > 0; }));
    }
    // The variable belongs to the process and would outlast the folder it points to.
    void TearDown() override { qunsetenv("XDG_STATE_HOME"); }

    // The main interface, as a start of the program loads it.
    void load()
    {
        // Lets go of the old interface before the next is built; a single assignment would build
        // the second while the first still exists. The plain pointers are stale from here until
        // they are looked up again.
        ui = {};
        ui = showMainInterface();
        senders = ui.window->findChild<platform::PopUpButton*>("fromEmails_m");
        batch = ui.window->findChild<platform::PopUpButton*>("batchEmailNumber_m");
        toField = ui.window->findChild<QLineEdit*>("toField_m");
        whichField = ui.window->findChild<platform::RadioMatrix*>("whichField_m");
        message = platform::WindowController::windowController<MessageWindowController>(
            ui.window->findChild<QDialog*>("messageWindow_m"));
    }

    // The twelve values as the window shows them.
    WorkSet shown() const
    {
        // Collected from the panes and controls one by one and not through archiveContent, so that
        // a saved file is compared with an independent reading.
        WorkSet set;
        const ContainerView* main = ui.controller->mainContent();
        const ContainerView* filter = ui.controller->removeContent();
        set.mainContent = main->contentString();
        set.mainContentArrayOfEmails = main->arrayOfEmails();
        set.mainContentIsDirty = main->contentIsDirty();
        set.removeContent = filter->contentString();
        set.removeContentArrayOfEmails = filter->arrayOfEmails();
        set.removeContentIsDirty = filter->contentIsDirty();
        set.subject = message->subjectString();
        set.message = message->messageString();
        set.batchEmailNumbers = batch->currentIndex();
        set.toField = toField->text();
        set.whichField = whichField->selectedTag();
        // With nothing selected fromEmail stays unset, which is not the same as an empty address.
        // The item's data is read because its title may also carry the full name.
        if (senders->currentIndex() >= 0)
            set.fromEmail = senders->currentData().toString();
        return set;
    }

    // A work set in every value, the filter pane dirty.
    void fillWindow()
    {
        ContainerView* main = ui.controller->mainContent();
        main->setArrayOfEmails({"ann@ab.test", "bob@ab.test"});
        main->displayEmails();
        // Each pane's flag is set after its text, so that the value named here holds whatever
        // setting the text did to it.
        main->setContentIsDirty(false);
        ContainerView* filter = ui.controller->removeContent();
        filter->setString("no more bob@ab.test please");
        filter->setContentIsDirty(true);
        // The accented letter and the %1 test the round trip: the first would suffer from a wrong
        // encoding, the second from a careless QString::arg.
        message->setSubjectString(QString::fromUtf8("Caf\u00e9 %1"));
        message->setMessageString("Dear all,\nsee you.");
        batch->setCurrentIndex(5);
        toField->setText("me@ab.test");
        whichField->selectCellWithTag(2);
        senders->setCurrentIndex(0);
    }

    // Runs the File menu's command and answers its panel with the path.
    void answerPanel(const char* command, const QString& path)
    {
        // The trigger has to return with the panel still open, since the panel is answered by the
        // lines after it.
        ui.window->findChild<QAction*>(command)->trigger();
        QFileDialog* panel = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (panel = visibleSheet<QFileDialog>(ui.window.get())) != nullptr; }));
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        panel->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(panel)->accept();
        // The caller goes on to look at the file or the window, so the panel must be gone first.
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QFileDialog>(ui.window.get()) == nullptr; }));
    }

    // Waits up to 5000 ms for a message sheet. When none comes the last lookup has left null in
    // box, so callers assert on the result before using it.
    QMessageBox* alert()
    {
        QMessageBox* box = nullptr;
        waitUntil([&] { return (box = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }, 5000);
        return box;
    }

    // Writes the archive without going through the window, so that loading can be tested apart
    // from saving.
    QString file(const QString& name, const WorkSet& set) { return writeFile(dir.filePath(name), archiveWorkSet(set)); }

    // Members are destroyed in reverse order, so the interface goes before the folder that holds
    // its state.
    QTemporaryDir dir;
    LoadedInterface ui;
    // This and the following pointers are borrowed from the loaded interface and hold only until
    // the next load().
    platform::PopUpButton* senders = nullptr;
    platform::PopUpButton* batch = nullptr;
    QLineEdit* toField = nullptr;
    platform::RadioMatrix* whichField = nullptr;
    MessageWindowController* message = nullptr;
};

// Saves a filled window, clears it, changes the settings as well, and opens the file again,
// comparing the values of the whole set at each stage.
TEST_F(WorkSetControllerTest, SaveClearOpenRestoresEveryValue)
{
    EXPECT_EQ(ui.window->findChild<QAction*>("actionOpenSet")->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(ui.window->findChild<QAction*>("actionSaveSet")->shortcut(), QKeySequence(QKeySequence::Save));
    fillWindow();
    const WorkSet saved = shown();
    // With no sender on either side the comparisons below would say nothing about the sender.
    ASSERT_TRUE(saved.fromEmail);

    answerPanel("actionSaveSet", dir.filePath("mailing"));
    const QString path = dir.filePath("mailing.qvdc");
    ASSERT_TRUE(QFileInfo::exists(path)) << "a name without the extension gets .qvdc";
    EXPECT_EQ(readWorkSet(readFile(path)).set, saved) << "the file holds what the window shows";
    EXPECT_EQ(shown(), saved) << "saving changes nothing";

    ui.window->findChild<QAction*>("actionClearAll")->trigger();
    // The expected state starts as a copy of the saved one, so whatever is not reset here, namely
    // the batch size, the recipient field with its choice, and the sender, is required to be
    // unchanged.
    WorkSet cleared = saved;
    cleared.mainContent = cleared.removeContent = cleared.subject = cleared.message = "";
    cleared.mainContentArrayOfEmails = cleared.removeContentArrayOfEmails = {};
    cleared.mainContentIsDirty = cleared.removeContentIsDirty = false;
    EXPECT_EQ(shown(), cleared) << "the mailing settings stay";

    // Settings changed after the save come back too; the filter pane's open state does not.
    batch->setCurrentIndex(0);
    toField->setText("other@ab.test");
    whichField->selectCellWithTag(1);
    senders->setCurrentIndex(-1);
    auto* filterOpen = ui.window->findChild<QAbstractButton*>("filterOpen_m");
    // Switched after the save, so a load that also brought back the pane's state would undo it.
    filterOpen->click();
    answerPanel("actionOpenSet", path);
    EXPECT_EQ(shown(), saved);
    EXPECT_TRUE(filterOpen->isChecked());
    // The load went from choice 1, which disables the field, back to choice 2, which enables it,
    // so the field must have followed the choice.
    EXPECT_TRUE(toField->isEnabled()) << "Cc";
    bool needsCleaningShown = false;
    for (const QLabel* label : ui.controller->removeContent()->findChildren<QLabel*>())
        needsCleaningShown |= label->text() == qtTrId("needCleaning");
    EXPECT_TRUE(needsCleaningShown) << "the dirty pane loads dirty although the load set its text";
}

// A saved set as the window stores it: the placeholder subject is "", no sender is nil.
TEST_F(WorkSetControllerTest, PlaceholderSubjectAndNoSenderAreStoredAsEmptyAndNil)
{
    // Opening the message window and accepting it with nothing typed brings the placeholder
    // subject into play; what is saved must still be the empty string.
    ui.controller->messageWindow(nullptr);
    message->OKButton(nullptr);
    senders->setCurrentIndex(-1);
    answerPanel("actionSaveSet", dir.filePath("blank.qvdc"));
    const WorkSetReading reading = readWorkSet(readFile(dir.filePath("blank.qvdc")));
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.set.subject, "");
    EXPECT_FALSE(reading.set.fromEmail);

    // A sender is selected first, so that an index of -1 afterwards can only come from the load.
    senders->setCurrentIndex(0);
    ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, dir.filePath("blank.qvdc")));
    EXPECT_EQ(senders->currentIndex(), -1) << "nil loads as no sender selected";
}

// Fills the pop-up from one known account, then loads work sets with differing choices and senders
// and checks what each does to the recipient field and the selection.
TEST_F(WorkSetControllerTest, RecipientFieldAndSenderAsLoaded)
{
    // The pop-up shows the sender with its full name; the work set holds the address alone.
    const QString store = dir.filePath("inbox");
    mailtest::makeMaildir(store);
    QVariantMap home = mailtest::maildirAccount("Home", store, {"me@ab.test"});
    home.insert("FullUserName", "Ann Ter");
    mailtest::writeMailPreferences({home});
    // Emptied so that the titles compared below can only come from the account just written.
    senders->removeAllItems();
    // Besides giving its answer, this call fills the pop-up again from the preferences, as the
    // titles checked next show.
    ASSERT_TRUE(ui.controller->isMailRunningWithAlert(false));
    ASSERT_EQ(itemTitles(senders), QStringList{"Ann Ter <me@ab.test>"});
    senders->setCurrentIndex(0);
    EXPECT_EQ(readWorkSet(ui.controller->archiveContent()).set.fromEmail, QString("me@ab.test"));

    // What a loaded choice and address should lead to. Choice 1 disables the recipient field while
    // 2 and 3 enable it. A sender is selected only if its address is in the pop-up, so an unknown,
    // a nil and an empty address all leave none.
    struct Case {
        int whichField;
        std::optional<QString> fromEmail;
        bool toFieldEnabled;
        bool senderSelected;
    };
    const QString known = "me@ab.test";
    const Case cases[] = {
        {1, known, false, true},
        {2, QString("gone@ab.test"), true, false}, // an account that no longer exists
        {3, std::nullopt, true, false},
        {1, QString(""), false, false},
    };
    for (const Case& c : cases) {
        WorkSet set;
        set.whichField = c.whichField;
        set.fromEmail = c.fromEmail;
        senders->setCurrentIndex(0);
        // The field starts in the opposite of the expected state, so a load that did not touch it
        // would fail in each case. The selected sender does the same for the cases that expect
        // none.
        toField->setEnabled(!c.toFieldEnabled);
        ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, file("set.qvdc", set)));
        EXPECT_EQ(whichField->selectedTag(), c.whichField);
        EXPECT_EQ(toField->isEnabled(), c.toFieldEnabled) << c.whichField;
        EXPECT_EQ(senders->currentIndex() >= 0, c.senderSelected) << c.fromEmail.value_or("nil").toStdString();
        EXPECT_EQ(ui.controller->senderAddress(), c.senderSelected ? known : QString());
    }
    QFile::remove(platform::mailPreferencesPath());
}

TEST_F(WorkSetControllerTest, FailedSaveNamesTheFileAndTheReason)
{
    // The folder does not exist, so the file cannot be created there.
    answerPanel("actionSaveSet", dir.filePath("missing-folder/mailing"));
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    // The alert gives the file's name without its folder and with the extension already added:
    // missing-folder/mailing becomes mailing.qvdc.
    EXPECT_EQ(box->text(), qtTrId("saveFailedMessage").arg("mailing.qvdc"));
    EXPECT_NE(box->informativeText(), "");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
}

TEST_F(WorkSetControllerTest, SavedFileHasItsExtensionHiddenWhereTheFileSystemAllows)
{
    const QString probe = writeFile(dir.filePath("probe"), "");
    // Whether the temporary folder's file system takes user attributes is found out by trying. The
    // expectation at the end depends on the result.
    const bool hasAttributes = setxattr(QFile::encodeName(probe).constData(), "user.probe", "1", 1, 0) == 0;
    answerPanel("actionSaveSet", dir.filePath("mailing.qvdc"));
    const QString path = dir.filePath("mailing.qvdc");
    ASSERT_TRUE(QFileInfo::exists(path)) << "the save never depends on the attribute";
    // Eight bytes leave room to spare for the one expected. getxattr adds no terminating zero, so
    // the comparison below goes by the length it returns, which is -1 when the attribute is not
    // there.
    char value[8] = {};
    const ssize_t length =
        getxattr(QFile::encodeName(path).constData(), platform::extensionHiddenAttribute, value, sizeof value);
    if (hasAttributes)
        EXPECT_EQ(QByteArray(value, int(length)), "1");
    else
        EXPECT_EQ(length, -1);
}

TEST_F(WorkSetControllerTest, FileThatIsNotAWorkSetIsReportedAndChangesNothing)
{
    fillWindow();
    const WorkSet before = shown();
    struct Case {
        const char* name;
        QByteArray bytes; // written to the file; none for a file that is not there
        bool exists;
    };
    // Four kinds of failure: no file, text that is no archive, no bytes at all, and a real archive
    // cut off after 60 bytes, which begins correctly but never ends.
    const Case cases[] = {
        {"missing.qvdc", {}, false},
        {"text.qvdc", "mainContent", true},
        {"empty.qvdc", "", true},
        {"truncated.qvdc", archiveWorkSet(before).left(60), true},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.exists)
            writeFile(path, c.bytes);
        EXPECT_FALSE(ui.controller->applicationOpenFile(nullptr, path)) << c.name;
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->text(), qtTrId("openSetFailedMessage").arg(c.name));
        EXPECT_NE(box->informativeText(), "");
        // The alert must be closed and gone before the next round, whose alert() would otherwise
        // find this one.
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(ui.window.get()) == nullptr; }));
        EXPECT_EQ(shown(), before) << c.name;
    }
    EXPECT_EQ(QSettings().value("recentWorkSets").toStringList(), QStringList()) << "refused files are not recent";
}

// What is not a regular file is refused at once: a device is not read without end, a named pipe
// that no one writes to does not hold the window, and a name far too long is shown elided.
TEST_F(WorkSetControllerTest, OnlyRegularFilesWithinTheCapAreOpened)
{
    fillWindow();
    const WorkSet before = shown();
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(mkfifo(folder + "/pipe.qvdc", 0600), 0);
    const int large = ::open(folder + "/large.qvdc", O_WRONLY | O_CREAT, 0600);
    // One byte over the cap, so the size alone is the reason to refuse it. Extending an empty file
    // saves writing that much data.
    ASSERT_EQ(ftruncate(large, platform::maximumReadSize + 1), 0);
    ::close(large);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.qvdc")));
    // With the extension the name has 100,005 characters, far more than file systems allow, so it
    // can be asked for but not opened.
    const QString longName = QString(100000, u'n') + ".qvdc";

    const QString paths[] = {"/dev/zero", dir.filePath("pipe.qvdc"), dir.filePath("folder.qvdc"),
                             dir.filePath("large.qvdc"), dir.filePath(longName)};
    for (const QString& path : paths) {
        // The trace is cut too, or a failure would print the whole long path.
        SCOPED_TRACE(path.left(200).toStdString());
        EXPECT_FALSE(ui.controller->applicationOpenFile(nullptr, path));
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->informativeText(), "");
        // The limit leaves room for the sentence around the name but not for a name shown in full.
        EXPECT_LT(box->text().size(), 300) << "a long name is elided";
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(ui.window.get()) == nullptr; }));
        EXPECT_EQ(shown(), before);
    }
}

TEST_F(WorkSetControllerTest, RecentWorkSetsListsSavedAndOpenedFilesAndOpensThem)
{
    WorkSet first;
    first.mainContent = "first";
    WorkSet second;
    second.mainContent = "second";
    ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, file("first.qvdc", first)));
    // Saved between the two opens, so that its place in the list shows that saving enters a file
    // just as opening does.
    answerPanel("actionSaveSetAs", dir.filePath("saved"));
    ASSERT_TRUE(ui.controller->applicationOpenFile(nullptr, file("second.qvdc", second)));

    auto* recent = ui.window->findChild<QMenu*>("menuRecentWorkSets");
    ASSERT_NE(recent, nullptr);
    // The entries are read after this signal, on which the menu brings itself up to date. Emitting
    // it spares opening the menu on screen.
    emit recent->aboutToShow();
    QStringList titles;
    for (const QAction* action : recent->actions())
        if (!action->isSeparator())
            titles << action->text();
    // The latest comes first: second was opened last, saved was written before it, first was
    // opened at the beginning. The command to clear the list closes it.
    EXPECT_EQ(titles, QStringList({"second.qvdc", "saved.qvdc", "first.qvdc", qtTrId("menu.clearRecent")}));
    // This index counts separators as well. The three files stand before any separator, so 2 is
    // first.qvdc.
    recent->actions().at(2)->trigger();
    EXPECT_EQ(ui.controller->mainContent()->contentString(), "first");
}

TEST_F(WorkSetControllerTest, WorkSetIsKeptAtTheEndAndRestoredAtTheNextStart)
{
    fillWindow();
    const WorkSet kept = shown();
    // The end of the program is played by this call alone; the process goes on and the next load()
    // stands for the new start.
    ui.controller->applicationWillTerminate();
    ASSERT_TRUE(QFileInfo::exists(QVController::lastWorkSetPath()));
    EXPECT_TRUE(QVController::lastWorkSetPath().startsWith(dir.filePath("state/quorvik/")));

    load();
    // load() only brings up the window. The kept work set comes in with this call, so a start
    // needs both, in this order.
    ui.controller->applicationDidFinishLaunching();
    EXPECT_EQ(shown().mainContent, kept.mainContent);
    EXPECT_EQ(shown().removeContentIsDirty, true);
    EXPECT_EQ(shown().subject, kept.subject);
    EXPECT_EQ(shown().batchEmailNumbers, kept.batchEmailNumbers);

    // Turned off, nothing is written and nothing restored.
    QSettings().setValue("restoreLastWorkSet", false);
    // The file from the first half has to go, or it would be taken for one written while the
    // setting is off.
    QFile::remove(QVController::lastWorkSetPath());
    ui.controller->applicationWillTerminate();
    EXPECT_FALSE(QFileInfo::exists(QVController::lastWorkSetPath()));
    writeFile(QVController::lastWorkSetPath(), archiveWorkSet(WorkSet()));
    load();
    ui.controller->applicationDidFinishLaunching();
    EXPECT_EQ(shown().mainContent, "");
    // The periodic saving hangs on the same setting, so its timer must not even exist.
    EXPECT_EQ(ui.controller->findChild<QTimer*>("lastWorkSetTimer"), nullptr);
}

// At start-up, a named pipe at the kept work set's place does not hold the start, and a link there
// is not followed: neither is read, and the window says why.
TEST_F(WorkSetControllerTest, KeptWorkSetIsReadOnlyFromARegularFileAtItsPlace)
{
    // A valid work set, so that following the link would show: the pane would hold this address.
    WorkSet elsewhere;
    elsewhere.mainContent = "planted@ab.test";
    const QString target = file("elsewhere.qvdc", elsewhere);
    const QString last = QVController::lastWorkSetPath();
    // Neither a pipe nor a link can be made in a folder that does not exist, and nothing has been
    // kept yet that would have created it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(last).path()));
    const std::function<bool()> planters[] = {
        [&] { return mkfifo(QFile::encodeName(last).constData(), 0600) == 0; },
        [&] { return QFile::link(target, last); },
    };
    for (const auto& plant : planters) {
        // Both planters fail where something already exists, so the pipe of the first round is
        // removed before the link is made.
        QFile::remove(last);
        ASSERT_TRUE(plant());
        load();
        ui.controller->applicationDidFinishLaunching();
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        // The message names the full path here, while for a file opened by the user it gives the
        // name alone.
        EXPECT_EQ(box->text(), qtTrId("openSetFailedMessage").arg(last));
        EXPECT_NE(box->informativeText(), "");
        box->button(QMessageBox::Ok)->click();
        EXPECT_EQ(shown().mainContent, "");
    }
}

TEST_F(WorkSetControllerTest, WorkSetIsKeptEveryFewMinutesWhileAPaneHoldsText)
{
    ui.controller->applicationDidFinishLaunching();
    auto* timer = ui.controller->findChild<QTimer*>("lastWorkSetTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_GE(timer->interval(), 60 * 1000);
    // The real interval is at least a minute. At 10 ms, the 200 ms of waiting leave room for about
    // twenty turns of the timer.
    timer->setInterval(10);
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(QVController::lastWorkSetPath())) << "nothing to keep while both panes are empty";
    // The main pane stays empty, so text in the filter pane alone must be enough to have the work
    // set kept.
    ui.controller->removeContent()->setString("kept@ab.test");
    ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(QVController::lastWorkSetPath()); }));
    EXPECT_EQ(readWorkSet(readFile(QVController::lastWorkSetPath())).set.removeContent, "kept@ab.test");
    // In Qt's permission bits 0x0077 covers the group and all others. A folder open only to its
    // owner gives 0 here.
    EXPECT_EQ(QFileInfo(QFileInfo(QVController::lastWorkSetPath()).path()).permissions() & 0x0077, 0)
        << "the folder is the user's alone";
}

TEST_F(WorkSetControllerTest, StateFilesReplaceALinkNeverItsTarget)
{
    // The work set kept at the end, and the one the crash window saves.
    const std::function<void()> writers[] = {
        [this] { ui.controller->applicationWillTerminate(); },
        [] { ASSERT_TRUE(CrashRecovery::saveWorkSet()); },
    };
    // In the same order as the writers: the writer at index i produces the file at index i.
    const QString paths[] = {QVController::lastWorkSetPath(), CrashRecovery::workSetPath()};
    ui.controller->mainContent()->setString("kept@ab.test");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        writeFile(dir.filePath("elsewhere"), "not to be touched");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(paths[i]).path()));
        // A writer that simply opened its path would go through this link and overwrite the file
        // behind it.
        ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), paths[i]));
        writers[i]();
        EXPECT_EQ(readFile(dir.filePath("elsewhere")), "not to be touched");
        const QFileInfo written(paths[i]);
        EXPECT_FALSE(written.isSymLink());
        EXPECT_EQ(written.permissions() & 0x0077, 0) << "the user's alone";
        // Reading the set back shows that the link was replaced by a complete file and not merely
        // removed.
        EXPECT_EQ(readWorkSet(readFile(paths[i])).set.mainContent, "kept@ab.test");
        QFile::remove(paths[i]);
    }
}

// A work set handed over (as the running program is handed a file by a second start) that nests
// 300,000 arrays, each end tag hidden in a processing instruction: refused as no work set, the
// window as it was.
TEST_F(WorkSetControllerTest, AHostileWorkSetHandedOverIsRefused)
{
    ui.controller->mainContent()->setString("kept");
    // The end tags inside the processing instructions are not markup to an XML parser, so for it
    // the arrays stay open and nest deeper, while a plain search for tags would count them as
    // closed.
    const QString path = writeFile(dir.filePath("hostile.qvdc"), nestedXmlPropertyList(300000, "<?x ></array>?>"));
    EXPECT_FALSE(ui.controller->applicationOpenFile(nullptr, path));
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    // The reason itself is checked, since a file refused for its size or because it cannot be read
    // would raise an alert as well.
    EXPECT_EQ(box->informativeText(), qtTrId("notAWorkSetInformative"));
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(ui.controller->mainContent()->contentString(), "kept");
}

} // namespace
