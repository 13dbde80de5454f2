// The content pane on the real main window, offscreen: its three states, the Clean job from
// button to displayed list, Stop, the bad-address report and the saving of the bad list.
#include "extraction/ContainerView.h"
#include "extraction/ProgerssWindowController.h"
#include "main/QVController.h"
#include "support/Files.h"
#include "platform/documents/PrintQString.h"
#include "support/Interface.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the content pane through the real main window: text goes in, Clean starts a scan that
// finishes later, and the tests wait until the pane's dirty flag falls. Good addresses are then
// read from the pane's text, its list and the info label, bad ones from a message box on the
// window. SetUp makes a new interface for each test, and the pointers kept here lead into it.
// Helpers cover the common path: type and clean, find the box, answer it and its save panel.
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
        // Inserting into the editor marks the pane dirty by itself, which enables Clean; the tests
        // that call setString set the flag themselves.
        pane->content()->insertPlainText(text);
        ASSERT_TRUE(clean->isEnabled());
        clean->click();
        // Both conditions matter: the flag tells that the result is in the pane, the hidden sheet
        // that the window is free for the next step.
        ASSERT_TRUE(waitUntil([&] { return !pane->contentIsDirty() && !progressSheet->isVisible(); }));
    }

    // Null while no message box is visible. The alert for a failed save is found this way too.
    QMessageBox* report() { return visibleSheet<QMessageBox>(ui.window.get()); }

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

    // The repeated address is kept once, at its first place, and the comma and angle brackets are
    // left out.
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
    // The whole text is set in one call rather than typed, so the pane is marked dirty by hand
    // before the click.
    pane->setString(text);
    pane->setContentIsDirty(true);
    clean->click();
    EXPECT_TRUE(progressSheet->isVisible());
    EXPECT_EQ(progressSheet->findChild<QLabel*>("title_m")->text(), qtTrId("extractingEmails"));
    // The bar's range is the length of the text in UTF-16 units, not the number of addresses.
    EXPECT_EQ(progressSheet->findChild<QProgressBar*>("progressIndicator_m")->maximum(), text.size());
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
    // Far more candidates than a worker can file between the two clicks.
    QString text;
    const int total = 200000;
    // Ascending numbers make each address predictable from its position, which the check of the
    // partial result relies on.
    for (int i = 0; i < total; ++i)
        text += QString("p%1@ex.test\n").arg(i);
    pane->setString(text);
    pane->setContentIsDirty(true);
    clean->click();
    // Follows the first click directly, with no wait between them, so that the scan is still under
    // way.
    progressSheet->findChild<QPushButton*>("stopButton")->click();
    EXPECT_FALSE(progressSheet->isVisible()) << "Stop closes the sheet at once";

    // The sheet closes before the scan has delivered its result, so the list may be read only once
    // the flag has fallen.
    ASSERT_TRUE(waitUntil([&] { return !pane->contentIsDirty(); }));
    const QStringList found = pane->arrayOfEmails();
    // A full list would mean that the scan ended before the Stop could take effect.
    ASSERT_LT(found.size(), total);
    for (int i = 0; i < found.size(); ++i)
        ASSERT_EQ(found[i], QString("p%1@ex.test").arg(i)) << "what was found before the Stop, in order";
    EXPECT_EQ(pane->contentString().count('\n'), found.size()) << "the text not yet scanned is gone";
    // The Stop may come before the first address is found; the pane is then empty rather than an
    // error.
    EXPECT_EQ(pane->hasContent(), !found.isEmpty());
}

TEST_F(ContainerViewTest, NoGoodAddressLeavesThePaneEmptyAndReportsTheBad)
{
    // Two dots in a row before the at sign make this a bad candidate, and it is the only one.
    typeAndClean("x..y@ab.test");
    EXPECT_FALSE(pane->hasContent());
    EXPECT_TRUE(info->text().isEmpty());
    QMessageBox* box = report();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("badEmailsMessage"));
    EXPECT_EQ(box->informativeText(), "x..y@ab.test\n");
}

// One report size: how many bad candidates are typed, how many the box spells out, and whether a
// count of the rest is expected.
struct ReportCase {
    int badCount;
    int listed;
    bool countShown;
};

TEST_F(ContainerViewTest, ReportListsTwentyAndCountsTheRest)
{
    // The two sides of the limit: 20 are all listed without a count, 21 give 20 lines and a count
    // of 1.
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
        // The number picks the plural form of the message, while arg puts the listed lines in its
        // place holder.
        const QString expected =
            c.countShown ? qtTrId("listOfBadEmails", c.badCount - 20).arg(listed) : listed;
        EXPECT_EQ(box->informativeText(), expected);
        box->button(QMessageBox::Ok)->click();
        // The closed box must be gone before the next round, or report() could return the old one.
        ASSERT_TRUE(waitUntil([&] { return report() == nullptr; }));
    }
}

TEST_F(ContainerViewTest, CountsUsePluralFormsAndTheLocalesDigitGrouping)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back at
    // the end.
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
        // The list is set directly, without a scan, so the count is exact; 1,234 is there for the
        // grouping sign.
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
    // The default locale belongs to the whole process, so later tests would otherwise inherit this
    // one.
    QLocale::setDefault(before);
}

// Answers the report with "saveList" and the save panel with the given path.
void saveBadListAs(QWidget* window, QMessageBox* box, const QString& path)
{
    QAbstractButton* save = nullptr;
    // The button is looked up by its translated label; if none matches, the check below ends the
    // helper before the click.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == qtTrId("saveList"))
            save = button;
    ASSERT_NE(save, nullptr);
    save->click();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = visibleSheet<QFileDialog>(window)) != nullptr; }));
    panel->selectFile(path);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept();
}

TEST_F(ContainerViewTest, SavedBadListGetsTheTxtExtensionAndEveryEntry)
{
    QString text = "good@ab.test ";
    // 25 entries here and one more below make 26, past the twenty that the report lists.
    for (int i = 0; i < 25; ++i)
        text += QString("b%1|@ab.test ").arg(i);
    text += QString::fromUtf8("caf\u00e9..@ab.test");

    QTemporaryDir dir;
    // An extension already typed is replaced, a missing one is added.
    const std::pair<QString, QString> names[] = {{"list.csv", "list.txt"}, {"other", "other.txt"}};
    for (const auto& [typed, written] : names) {
        SCOPED_TRACE(typed.toStdString());
        // The good address is still in the pane after the first round and would otherwise mix with
        // the newly typed text.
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
    // The folder does not exist, so the file cannot be created.
    const QString path = dir.filePath("missing-folder/list.txt");
    saveBadListAs(ui.window.get(), report(), path);
    QMessageBox* failure = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The bad-address report is a message box as well, so the failure is told apart by its
        // text, which names the file without its folder.
        failure = report();
        return failure && failure->text() == qtTrId("saveFailedMessage").arg("list.txt");
    }));
    EXPECT_FALSE(failure->informativeText().isEmpty());
}

} // namespace
