// The content pane on the real main window, offscreen: its three states, the Clean job from
// button to displayed list, Stop, one scan at a time, Undo after each command that replaces the
// text, dropped files and text, the bad-address report and the saving of the bad list.
#include "gui/extraction/ContainerView.h"
#include "core/extraction/AddressScanner.h"
#include "gui/extraction/EmailTextView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "support/Files.h"
#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One address per line, far more than a worker files between two clicks.
QString manyAddresses(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString("p%1@ex.test\n").arg(i);
    return text;
}

// Drags the data onto the view and drops it in the middle, as the window system delivers a drop.
void dropOnto(QPlainTextEdit* view, QMimeData* data)
{
    QWidget* target = view->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

class ContainerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        pane = ui.controller->mainContent();
        clean = pane->findChild<QPushButton*>("clean_m");
        info = pane->findChild<QLabel*>("emailInfo_m");
        progressSheet = qobject_cast<QDialog*>(ui.controller->progressWindowController()->window());
    }

    // Types the text as the user would, then cleans and waits for the completion.
    void typeAndClean(const QString& text)
    {
        pane->content()->setFocus();
        pane->content()->insertPlainText(text);
        ASSERT_TRUE(clean->isEnabled());
        cleanPane(pane);
    }

    QMessageBox* report() { return visibleSheet<QMessageBox>(ui.window.get()); }

    // Cleans the pane's text and expects the lists of the scan of the plain text, the bad ones in
    // the report, which it closes.
    void expectCleanOfPlainText(const QString& plain)
    {
        extraction::AddressLists expected;
        extraction::scanText(
            plain, expected, [] { return false; }, [](qsizetype) {});
        ASSERT_FALSE(expected.bad().isEmpty());
        cleanPane(pane);
        EXPECT_EQ(pane->arrayOfEmails(), expected.good());
        EXPECT_EQ(pane->listOfBadEmailsShowAll(true), expected.bad().join('\n') + '\n');
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (box = report()) != nullptr; }));
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(waitUntil([&] { return report() == nullptr; }));
    }

    LoadedInterface ui;
    ContainerView* pane = nullptr;
    QPushButton* clean = nullptr;
    QLabel* info = nullptr;
    QDialog* progressSheet = nullptr;
};

TEST_F(ContainerViewTest, StatesFollowTheTextAndTheScan)
{
    EXPECT_FALSE(pane->hasContent());
    EXPECT_FALSE(pane->contentIsDirty());
    EXPECT_FALSE(clean->isEnabled());
    EXPECT_TRUE(info->text().isEmpty());

    pane->content()->insertPlainText(" ");
    EXPECT_TRUE(pane->hasContent()) << "a single space counts as text";
    EXPECT_TRUE(pane->contentIsDirty());
    EXPECT_TRUE(clean->isEnabled());
    EXPECT_EQ(info->text(), qtTrId("needCleaning"));

    pane->content()->clear();
    EXPECT_FALSE(pane->contentIsDirty()) << "an edit that leaves no text gives Empty";
    EXPECT_TRUE(info->text().isEmpty());

    typeAndClean("write to xy@ab.test, or <ab@cd.test>; xy@ab.test again");
    EXPECT_EQ(pane->contentString(), "xy@ab.test\nab@cd.test\n");
    EXPECT_EQ(pane->arrayOfEmails(), QStringList({"xy@ab.test", "ab@cd.test"}));
    EXPECT_EQ(info->text(), qtTrId("numberOfEmails", 2));
    EXPECT_FALSE(clean->isEnabled());

    pane->clearContent(nullptr);
    EXPECT_FALSE(pane->hasContent());
    EXPECT_EQ(pane->arrayOfEmails().size(), 2) << "Clear keeps the lists";
    EXPECT_TRUE(info->text().isEmpty());
}

TEST_F(ContainerViewTest, CleanShowsProgressAndReplacesTheText)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QString("person%1@example.test ").arg(i);
    pane->setString(text);
    pane->setContentIsDirty(true);
    clean->click();
    EXPECT_TRUE(progressSheet->isVisible());
    EXPECT_EQ(progressSheet->findChild<QLabel*>("title_m")->text(), qtTrId("extractingEmails"));
    // The scan reads the document's raw text, which has a display break after every space at
    // which a long paragraph is cut.
    EXPECT_EQ(progressSheet->findChild<QProgressBar*>("progressIndicator_m")->maximum(),
              pane->content()->document()->characterCount() - 1);
    EXPECT_GT(pane->content()->document()->blockCount(), 1);
    EXPECT_TRUE(progressSheet->findChild<QLabel*>("comments_m")->isVisible()) << "the progress text shows";

    ASSERT_TRUE(waitUntil([&] { return !pane->contentIsDirty(); }));
    EXPECT_FALSE(progressSheet->isVisible());
    EXPECT_EQ(pane->arrayOfEmails().size(), 20000);
    EXPECT_TRUE(pane->contentString().endsWith("person19999@example.test\n"));
    EXPECT_EQ(info->text(), qtTrId("numberOfEmails", 20000));
    EXPECT_EQ(report(), nullptr);
}

TEST_F(ContainerViewTest, StopEndsTheScanAndKeepsWhatWasFound)
{
    const int total = 200000;
    const QString text = manyAddresses(total);
    pane->setString(text);
    pane->setContentIsDirty(true);
    clean->click();
    progressSheet->findChild<QPushButton*>("stopButton")->click();
    EXPECT_FALSE(progressSheet->isVisible()) << "Stop closes the sheet at once";

    ASSERT_TRUE(waitUntil([&] { return !pane->contentIsDirty(); }));
    const QStringList found = pane->arrayOfEmails();
    ASSERT_LT(found.size(), total);
    for (int i = 0; i < found.size(); ++i)
        ASSERT_EQ(found[i], QString("p%1@ex.test").arg(i)) << "what was found before the Stop, in order";
    EXPECT_EQ(pane->contentString().count('\n'), found.size()) << "the text not yet scanned is gone";
    EXPECT_EQ(pane->hasContent(), !found.isEmpty());
}

// Clean finds what a scan of the pane's plain text finds, whether the text was set by the program,
// changed after that or typed, and whatever line ends, separators and marks the document turns
// into other characters lie between the addresses.
TEST_F(ContainerViewTest, CleanFindsTheAddressesOfThePlainTextHoweverItCameIn)
{
    const QString breaks = QString("a@b.test\r\nc@d.test\re@f.test") + QChar(QChar::LineSeparator) + "g@h.test" +
        QChar(QChar::ParagraphSeparator) + "x..y@ab.test" + QChar(QChar::Nbsp) + "<i@j.test>" + QChar(QChar::Nbsp) +
        "k@l.test\n\n";
    const QString frameMarks = breaks + "m@n.test" + QChar(0xFDD0) + "o@p.test" + QChar(0xFDD1) + "q..r@ab.test";
    const auto typeAtEnd = [&](const QString& typed) {
        pane->content()->setFocus();
        pane->content()->moveCursor(QTextCursor::End);
        QTest::keyClicks(pane->content(), typed);
    };
    struct Case {
        const char* name;
        QString text;
        std::function<void()> change; // what happens to the text after the program set it
    };
    const Case cases[] = {
        {"set", breaks, {}},
        {"set with frame marks", frameMarks, {}},
        {"set, then typed into", breaks, [&] { typeAtEnd(" s@t.test"); }},
        {"set, then an edit undone", frameMarks,
         [&] {
             typeAtEnd(" s@t.test");
             QTest::keyClick(pane->content(), Qt::Key_Z, Qt::ControlModifier);
         }},
        {"typed", QString(),
         [&] { pane->content()->insertPlainText(frameMarks + QChar(QChar::LineSeparator) + "u@v.test"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pane->setString(c.text);
        pane->setContentIsDirty(true);
        if (c.change)
            c.change();
        expectCleanOfPlainText(pane->contentString());
    }
}

// A Clean while a long text is still going in reads the text the program set, unless a part not
// yet shown holds a frame mark, which the document makes a line end.
TEST_F(ContainerViewTest, CleanDuringALongSetSeesAFrameMarkNotYetShown)
{
    const QString text = QString("word ").repeated(int(EmailTextView::sliceLength_k / 5) + 1000) + "m@n.test" +
        QChar(0xFDD0) + "o@p.test" + QChar(0xFDD1) + "q..r@ab.test";
    QString plain = text;
    plain.replace(QChar(0xFDD0), '\n').replace(QChar(0xFDD1), '\n');
    pane->setString(text);
    pane->setContentIsDirty(true);
    ASSERT_TRUE(qobject_cast<EmailTextView*>(pane->content())->isShowingText());
    expectCleanOfPlainText(plain);
    EXPECT_EQ(pane->arrayOfEmails(), QStringList({"m@n.test", "o@p.test"}));
}

TEST_F(ContainerViewTest, CleanIsRefusedUntilTheScanIsDoneAndStopLosesNoText)
{
    const int total = 200000;
    const QString text = manyAddresses(total);
    pane->content()->setFocus();
    pane->setString(text);
    pane->setContentIsDirty(true);
    QAction* cleanList = ui.window->findChild<QAction*>("actionCleanMain");
    EXPECT_TRUE(cleanList->isEnabled());

    clean->click();
    EXPECT_FALSE(clean->isEnabled()) << "no Clean while the scan runs";
    EXPECT_FALSE(cleanList->isEnabled());
    // Stop at once: the scan's progress reaches the sheet through the event loop, and a scan on
    // every core may well be over by the time the first value has come in.
    progressSheet->findChild<QPushButton*>("stopButton")->click();
    ASSERT_FALSE(progressSheet->isVisible());

    // Between the Stop and the completion the pane still needs cleaning, yet every way to Clean
    // is refused: a second scan would take the lists the first one still fills.
    EXPECT_TRUE(pane->contentIsDirty());
    EXPECT_FALSE(clean->isEnabled());
    EXPECT_FALSE(cleanList->isEnabled());
    cleanList->trigger();
    pane->clean(nullptr);
    EXPECT_FALSE(progressSheet->isVisible()) << "no second scan begins";

    ASSERT_TRUE(waitUntil([&] { return !pane->contentIsDirty(); }));
    QTest::qWait(250); // a second completion, had one been queued, would have come by now
    // What the scan kept is the start of the list, in order (on every core it may be nothing yet:
    // only what lies before every piece's position counts).
    const QStringList found = pane->arrayOfEmails();
    ASSERT_LT(found.size(), total);
    for (int i = 0; i < found.size(); ++i)
        ASSERT_EQ(found[i], QString("p%1@ex.test").arg(i)) << "what was found before the Stop is kept, in order";
    EXPECT_EQ(pane->contentString().count('\n'), found.size());

    // The text not scanned is one Undo away.
    QTest::keyClick(pane->content(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pane->contentString(), text);
    EXPECT_TRUE(pane->contentIsDirty());
    EXPECT_TRUE(clean->isEnabled());
    EXPECT_TRUE(cleanList->isEnabled());
}

TEST_F(ContainerViewTest, EachCommandThatReplacesTheTextIsOneUndo)
{
    QTemporaryDir dir;
    const QString imported = writeFile(dir.filePath("more.txt"), "new@ab.test");
    QToolButton* filterOpen = ui.window->findChild<QToolButton*>("filterOpen_m");
    auto segment = [&](int index) {
        return ui.window->findChild<QWidget*>("filter_m")->findChildren<QToolButton*>().at(index);
    };
    ContainerView* filterPane = ui.controller->removeContent();
    filterPane->setArrayOfEmails({"xy@ab.test"});
    filterPane->setString("xy@ab.test\n");
    filterPane->setContentIsDirty(false);
    QTest::mouseClick(filterOpen, Qt::LeftButton);

    struct Command {
        const char* name;
        bool cleanFirst; // the command works on a cleaned list
        std::function<void()> run;
        QString after;
    };
    const Command commands[] = {
        {"Clean", false,
         [&] {
             QTest::mouseClick(clean, Qt::LeftButton);
             ASSERT_TRUE(waitUntil([&] { return !pane->contentIsDirty() && !progressSheet->isVisible(); }));
         },
         "xy@ab.test\nab@cd.test\n"},
        {"Clear", false, [&] { QTest::mouseClick(pane->findChild<QPushButton*>("clear"), Qt::LeftButton); }, ""},
        {"Remove", true, [&] { QTest::mouseClick(segment(0), Qt::LeftButton); }, "ab@cd.test\n"},
        {"Keep", true, [&] { QTest::mouseClick(segment(1), Qt::LeftButton); }, "xy@ab.test\n"},
        {"Import", false, [&] { importThroughPanel(ui.window.get(), imported); },
         "write to xy@ab.test, or <ab@cd.test> new@ab.test"},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        pane->clearContent(nullptr);
        pane->content()->setFocus();
        QTest::keyClicks(pane->content(), "write to xy@ab.test, or <ab@cd.test>");
        if (command.cleanFirst)
            typeAndClean(QString());
        const QString before = pane->contentString();

        command.run();
        ASSERT_EQ(pane->contentString(), command.after);
        // Offscreen, no window manager hands the activation back to the window when a sheet goes.
        ui.window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return pane->content()->hasFocus(); }, 2000))
            << "the command leaves the keyboard focus in the text";
        QTest::keyClick(pane->content(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(pane->contentString(), before) << "one Undo brings back the text before the command";
        EXPECT_TRUE(pane->contentIsDirty()) << "which then needs cleaning";
        EXPECT_EQ(info->text(), qtTrId("needCleaning"));
        EXPECT_TRUE(clean->isEnabled());
    }
}

TEST_F(ContainerViewTest, DroppedFilesAreImportedAndDroppedTextIsInserted)
{
    QTemporaryDir dir;
    const QString first = writeFile(dir.filePath("first.txt"), "one@ab.test");
    const QString second = writeFile(dir.filePath("second.rtf"), "{\\rtf1 two@ab.test}");
    const QString third = writeFile(dir.filePath("third.MBOX"), "From x\nFrom: three@ab.test\n\nbody\n");
    ContainerView* filterPane = ui.controller->removeContent();
    ui.window->findChild<QToolButton*>("filterOpen_m")->click();
    pane->content()->setFocus(); // a drop goes to the pane it lands on, not the focused one

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(third)});
    files.setText(QUrl::fromLocalFile(first).toString());
    dropOnto(filterPane->content(), &files);
    EXPECT_EQ(filterPane->contentString(), " one@ab.test two@ab.test From: three@ab.test\n\nbody\n")
        << "each file in turn, as Import adds it";
    EXPECT_TRUE(filterPane->contentIsDirty());
    EXPECT_FALSE(pane->hasContent());

    QMimeData text;
    text.setText("four@ab.test");
    dropOnto(pane->content(), &text);
    EXPECT_EQ(pane->contentString(), "four@ab.test");
    EXPECT_TRUE(pane->contentIsDirty());

    QMimeData missing;
    missing.setUrls({QUrl::fromLocalFile(dir.filePath("missing.txt")), QUrl::fromLocalFile(first)});
    dropOnto(pane->content(), &missing);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = report()) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("importFailedMessage").arg("missing.txt"));
    EXPECT_EQ(pane->contentString(), "four@ab.test") << "the import ends at the file it cannot read";
}

TEST_F(ContainerViewTest, NoGoodAddressLeavesThePaneEmptyAndReportsTheBad)
{
    typeAndClean("x..y@ab.test");
    EXPECT_FALSE(pane->hasContent());
    EXPECT_TRUE(info->text().isEmpty());
    QMessageBox* box = report();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("badEmailsMessage"));
    EXPECT_EQ(box->informativeText(), "x..y@ab.test\n");
}

struct ReportCase {
    int badCount;
    int listed;
    bool countShown;
};

TEST_F(ContainerViewTest, ReportListsTwentyAndCountsTheRest)
{
    for (const ReportCase& c : {ReportCase{20, 20, false}, ReportCase{21, 20, true}}) {
        SCOPED_TRACE(c.badCount);
        pane->clearContent(nullptr);
        QString text;
        QString listed;
        for (int i = 0; i < c.badCount; ++i) {
            text += QString("bad%1..x@ab.test ").arg(i);
            if (i < c.listed)
                listed += QString("bad%1..x@ab.test\n").arg(i);
        }
        typeAndClean(text);
        QMessageBox* box = report();
        ASSERT_NE(box, nullptr);
        const QString expected = c.countShown ? qtTrId("listOfBadEmails", c.badCount - 20).arg(listed) : listed;
        EXPECT_EQ(box->informativeText(), expected);
        box->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(waitUntil([&] { return report() == nullptr; }));
    }
}

TEST_F(ContainerViewTest, CountsUsePluralFormsAndTheLocalesDigitGrouping)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        int count;
        QString shown;
    };
    const Case cases[] = {{1, "1 address"}, {2, "2 addresses"}, {1234, "1,234 addresses"}};
    for (const Case& c : cases) {
        QStringList emails;
        for (int i = 0; i < c.count; ++i)
            emails.append(QString("p%1@ab.test").arg(i));
        pane->setArrayOfEmails(emails);
        pane->displayEmails();
        pane->setContentIsDirty(false);
        EXPECT_EQ(info->text(), c.shown) << info->text().toStdString();
    }

    // The report lists twenty bad candidates and counts the rest.
    QString text;
    for (int i = 0; i < 21; ++i)
        text += QString("bad%1..x@ab.test ").arg(i);
    pane->clearContent(nullptr);
    typeAndClean(text);
    QMessageBox* box = report();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText().endsWith("and 1 more.")) << box->informativeText().toStdString();
    box->button(QMessageBox::Ok)->click();
    QLocale::setDefault(before);
}

// Answers the report with "saveList" and the save panel with the given path.
void saveBadListAs(QWidget* window, QMessageBox* box, const QString& path)
{
    QAbstractButton* save = nullptr;
    for (QAbstractButton* button : box->buttons())
        if (button->text() == qtTrId("saveList"))
            save = button;
    ASSERT_NE(save, nullptr);
    save->click();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = visibleSheet<QFileDialog>(window)) != nullptr; }));
    panel->selectFile(path);
    static_cast<QDialog*>(panel)->accept();
}

TEST_F(ContainerViewTest, SavedBadListGetsTheTxtExtensionAndEveryEntry)
{
    QString text = "good@ab.test ";
    for (int i = 0; i < 25; ++i)
        text += QString("b%1|@ab.test ").arg(i);
    text += QString::fromUtf8("caf\u00e9..@ab.test");

    QTemporaryDir dir;
    const std::pair<QString, QString> names[] = {{"list.csv", "list.txt"}, {"other", "other.txt"}};
    for (const auto& [typed, written] : names) {
        SCOPED_TRACE(typed.toStdString());
        pane->clearContent(nullptr);
        typeAndClean(text);
        saveBadListAs(ui.window.get(), report(), dir.filePath(typed));
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath(written)); }));
        const QString content = QString::fromUtf8(readFile(dir.filePath(written)));
        EXPECT_EQ(content.count('\n'), 26) << "the file holds every entry, not the first 20";
        EXPECT_TRUE(content.startsWith("b0|@ab.test\nb1|@ab.test\n"));
        EXPECT_TRUE(content.endsWith(QString::fromUtf8("caf\u00e9..@ab.test\n"))) << "non-ASCII is kept, as UTF-8";
        EXPECT_FALSE(QFile::exists(dir.filePath(typed)) && typed != written);
    }
}

TEST_F(ContainerViewTest, FailedSaveIsReportedWithTheReason)
{
    typeAndClean("a|b@ab.test");
    QTemporaryDir dir;
    const QString path = dir.filePath("missing-folder/list.txt");
    saveBadListAs(ui.window.get(), report(), path);
    QMessageBox* failure = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        failure = report();
        return failure && failure->text() == qtTrId("saveFailedMessage").arg("list.txt");
    }));
    EXPECT_FALSE(failure->informativeText().isEmpty());
}

} // namespace
