// Exporting the report through File > Export…: the empty work set byte for byte with the local
// date in its heading, UTF-8 text with line feeds, a cancelled panel and a failed write.
#include "gui/extraction/ContainerView.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "support/Files.h"
#include "support/Interface.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>

// Readable failure messages for the Qt texts compared below.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Runs the test in a time zone of its own, to see that the heading is written in local time.
class LocalTimeZone
{
public:
    // Both members are read before the body changes TZ. An unset variable and an empty one both
    // read back as an empty array, so hadOne_ keeps them apart.
    explicit LocalTimeZone(const char* tz) : saved_(qgetenv("TZ")), hadOne_(qEnvironmentVariableIsSet("TZ"))
    {
        // The C library takes up the new value only at tzset, so the variable has to be set first.
        qputenv("TZ", tz);
        tzset();
    }
    ~LocalTimeZone()
    {
        // A variable that was not there is removed, not set empty, because an empty TZ means UTC,
        // not the system's zone.
        hadOne_ ? qputenv("TZ", saved_) : qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray saved_;
    bool hadOne_;
};

class ReportExportTest : public ::testing::Test
{
protected:
    void SetUp() override { ui = showMainInterface(); }

    // Runs File > Export… and answers the save panel with the name, or cancels it.
    void exportAs(const QString& name, bool confirm = true)
    {
        // The panel opens as a sheet on the window, so the helper polls for it after the trigger.
        // A failed ASSERT leaves only this helper, not the test that called it.
        ui.window->findChild<QAction*>("actionExport")->trigger();
        QFileDialog* panel = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (panel = visibleSheet<QFileDialog>(ui.window.get())) != nullptr; }));
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        panel->selectFile(dir.filePath(name));
        // QFileDialog declares accept() protected. Calling through QDialog reaches it, and as it
        // is virtual the file dialog's own version still runs.
        confirm ? static_cast<QDialog*>(panel)->accept() : static_cast<QDialog*>(panel)->reject();
        // Callers look at the folder as soon as this returns.
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QFileDialog>(ui.window.get()) == nullptr; }));
    }

    QByteArray written(const QString& name) { return readFile(dir.filePath(name)); }

    LoadedInterface ui;
    // Declared after ui, so it is destroyed first and its folder goes while the window still
    // exists.
    QTemporaryDir dir;
};

TEST_F(ReportExportTest, EmptyWorkSetGivesTheFixtureWithTheLocalDate)
{
    // POSIX zones count westwards, so minus 05:45 here is the offset +0545. The object must
    // outlive the export, and its destructor restores TZ even when an ASSERT ends the test early.
    const LocalTimeZone kathmandu("QVT-05:45");
    const QDateTime before = QDateTime::currentDateTime();
    // The name has no suffix, yet report.txt is read back, so the export has to add it.
    exportAs("report");
    const QByteArray bytes = written("report.txt");

    // Without the multiline option ^ matches only at the very start, so the file must open with a
    // line feed and the date must end its second line.
    const QRegularExpression dated(R"(^\n[^\n]*(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) \+0545\n)");
    const QRegularExpressionMatch date = dated.match(QString::fromUtf8(bytes));
    ASSERT_TRUE(date.hasMatch()) << "the heading carries the date with the offset +0545";
    // The captured text has no offset, so it is parsed as local time, which is still the test's
    // zone.
    const QDateTime stated = QDateTime::fromString(date.captured(1), "yyyy-MM-dd HH:mm:ss");
    EXPECT_LE(qAbs(before.secsTo(stated)), 60) << "the local time of the export";

    QFile fixture(QV_FIXTURES "/report/empty-export.txt");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray expected = fixture.readAll();
    // Only the date differs from run to run. Putting the captured one into the fixture lets
    // everything else be compared byte for byte.
    expected.replace("2026-03-04 05:06:07 -0330", date.captured(1).toUtf8() + " +0545");
    EXPECT_EQ(bytes, expected);
}

TEST_F(ReportExportTest, PaneTextsAreWrittenAsTheyAreInUtf8)
{
    ContainerView* main = ui.controller->mainContent();
    main->setArrayOfEmails({"zoe@ab.test", "li@ab.test"});
    main->displayEmails();
    main->setContentIsDirty(false);
    ContainerView* filter = ui.controller->removeContent();
    // The percent sign and %1 would be altered if pane text were used as a pattern for
    // QString::arg.
    filter->setString(QString::fromUtf8("Zo\u00eb <zoe@ab.test>, 100% %1"));
    // The filter pane is dirty and the main one is not, so only the filter heading should carry
    // the needCleaning text.
    filter->setContentIsDirty(true);
    auto* message = platform::WindowController::windowController<MessageWindowController>(
        ui.window->findChild<QDialog*>("messageWindow_m"));
    ASSERT_NE(message, nullptr);
    message->setSubjectString(QString::fromUtf8("R\u00e9union"));
    message->setMessageString(QString::fromUtf8("Ch\u00e8re Zo\u00eb,\nA bient\u00f4t."));
    exportAs("accents.txt");

    const QString text = QString::fromUtf8(written("accents.txt"));
    EXPECT_FALSE(text.contains('\r')) << "a Linux text file: lines end in a line feed";
    // In the file a rule has a fixed 87 characters between line feeds. The print variant uses
    // returns and fits the length to the page.
    const QString rule = "\n" + QString(87, '-') + "\n";
    EXPECT_TRUE(text.contains(qtTrId("mainContent") + rule + "zoe@ab.test\nli@ab.test\n\n"))
        << "the address list's lines, then the end of the section";
    EXPECT_TRUE(text.contains(qtTrId("filterContent") + ": " + qtTrId("needCleaning") + rule +
                              QString::fromUtf8("Zo\u00eb <zoe@ab.test>, 100% %1\n")))
        << "an accented letter no longer keeps the file from being written";
    EXPECT_TRUE(text.endsWith(qtTrId("emailText") + rule + QString::fromUtf8("R\u00e9union") + "\n" + QString(87, '.') +
                              "\n" + QString::fromUtf8("Ch\u00e8re Zo\u00eb,\nA bient\u00f4t.")))
        << "subject, dotted line, body, and no line break after it";
    EXPECT_FALSE(text.contains(qtTrId("numberOfEmails", 2))) << "the export heading has no info line";
}

TEST_F(ReportExportTest, CancelledPanelWritesNothing)
{
    exportAs("cancelled", false);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ReportExportTest, FailedWriteIsReportedWithTheFileAndTheReason)
{
    // The folder is never created, so the file cannot be opened for writing.
    exportAs("missing-folder/report.txt");
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    // The message names the file alone, without its folder.
    EXPECT_EQ(alert->text(), qtTrId("saveFailedMessage").arg("report.txt"));
    EXPECT_FALSE(alert->informativeText().isEmpty()) << "the reason is given";
}

} // namespace
