// Addresses ▸ Check Domains in the real window against a real DNS server on 127.0.0.1: the
// addresses of domains that take no mail leave the list for the bad candidates; the report sheet
// groups them by domain with the reason, counts the domains that could not be checked and saves
// the bad list; Stop applies what was checked; Undo brings the list back in one step; the filter
// pane is checked while it has the focus; a server setting that is no server is reported.
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "support/DnsServer.h"
#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A second name that is never answered, for Stop.
const QString zones = domainKindZones + "silent2.example SILENT\n";

// A domain of the report: its name, the reason, its addresses.
struct ReportedDomain {
    QString domain;
    QString reason;
    QStringList addresses;
    bool operator==(const ReportedDomain&) const = default;
};

void PrintTo(const ReportedDomain& domain, std::ostream* out)
{
    *out << domain.domain.toStdString() << " (" << domain.reason.toStdString()
         << "): " << domain.addresses.join(", ").toStdString();
}

class CheckDomainsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = startDnsServer(server, zones);
        ASSERT_NE(port, 0) << server.readAllStandardError().constData();
        QSettings().setValue("checkDomainsServer", QStringLiteral("127.0.0.1:%1").arg(port));
        QSettings().setValue("checkDomainsTimeout", 0.5);
        ui = showMainInterface();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window.get()));
        main = ui.controller->mainContent();
        other = ui.controller->removeContent();
        progress = ui.window->findChild<QDialog*>("progressWindow_m");
        checkDomains = ui.window->findChild<QAction*>("actionCheckDomains");
    }
    void TearDown() override
    {
        for (const char* key : {"checkDomainsServer", "checkDomainsTimeout"})
            QSettings().remove(key);
        server.kill();
        server.waitForFinished();
    }

    // The pane as the user leaves it: the text typed, then cleaned.
    static void typeAndClean(ContainerView* pane, const QStringList& addresses)
    {
        pane->content()->setPlainText(addresses.join(", "));
        cleanPane(pane);
        ASSERT_EQ(pane->arrayOfEmails(), addresses);
    }

    // Gives the widget the keyboard focus, in the window active again once the sheets have gone.
    void focus(QWidget* widget)
    {
        ui.window->activateWindow();
        widget->setFocus();
        ASSERT_TRUE(waitUntil([&] { return widget->hasFocus(); }));
    }

    // Runs the command and waits for its report sheet.
    QDialog* runCheck()
    {
        EXPECT_TRUE(checkDomains->isEnabled());
        checkDomains->trigger();
        QDialog* report = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            report = ui.window->findChild<QDialog*>("domainReport_m");
            return report && report->isVisible();
        }));
        EXPECT_FALSE(progress->isVisible());
        return report;
    }

    static std::vector<ReportedDomain> reported(QDialog* report)
    {
        std::vector<ReportedDomain> domains;
        auto* tree = report->findChild<QTreeWidget*>("removed_m");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            ReportedDomain domain{item->text(0), item->text(1), {}};
            for (int j = 0; j < item->childCount(); ++j)
                domain.addresses << item->child(j)->text(0);
            domains.push_back(domain);
        }
        return domains;
    }

    static QString notCheckedText(QDialog* report)
    {
        auto* label = report->findChild<QLabel*>("notChecked_m");
        return label->isVisible() ? label->text() : QString();
    }

    // Closes the report with a key, as the user would; it goes.
    void closeReport(QDialog* report, Qt::Key key)
    {
        QWidget* focus = report->focusWidget() ? report->focusWidget() : report;
        QTest::keyClick(focus, key);
        EXPECT_TRUE(waitUntil([&] { return ui.window->findChild<QDialog*>("domainReport_m") == nullptr; }));
    }

    QProcess server;
    quint16 port = 0;
    LoadedInterface ui;
    ContainerView* main = nullptr;
    ContainerView* other = nullptr;
    QDialog* progress = nullptr;
    QAction* checkDomains = nullptr;
};

TEST_F(CheckDomainsTest, AddressesOfDomainsWithoutMailGoToTheBadListAndUndoBringsThemBack)
{
    const QStringList addresses{
        "a@has-mx.example",  "b@only-a.example",     "c@only-aaaa.example", "d@null-mx.example",
        "e@missing.example", "f@no-records.example", "g@servfail.example",  "h@silent.example",
        "k@NULL-MX.EXAMPLE", "m@missing.example",    "Boss@HAS-MX.Example",
    };
    typeAndClean(main, addresses);
    const QString cleaned = main->contentString();

    QDialog* report = runCheck();
    ASSERT_NE(report, nullptr);
    const QStringList kept{"a@has-mx.example",   "b@only-a.example", "c@only-aaaa.example",
                           "g@servfail.example", "h@silent.example", "Boss@HAS-MX.Example"};
    EXPECT_EQ(main->arrayOfEmails(), kept);
    EXPECT_EQ(main->contentString(), kept.join('\n') + '\n');
    EXPECT_FALSE(main->contentIsDirty());
    EXPECT_EQ(main->emailInfoString(), qtTrId("numberOfEmails", 6));
    EXPECT_EQ(main->listOfBadEmailsShowAll(true),
              "d@null-mx.example\ne@missing.example\nf@no-records.example\nk@NULL-MX.EXAMPLE\nm@missing.example\n");

    // Grouped by domain whatever its letter case, in the order the list first names it.
    EXPECT_EQ(reported(report),
              (std::vector<ReportedDomain>{
                  {"null-mx.example", "accepts no mail", {"d@null-mx.example", "k@NULL-MX.EXAMPLE"}},
                  {"missing.example", "no such domain", {"e@missing.example", "m@missing.example"}},
                  {"no-records.example", "no mail server", {"f@no-records.example"}},
              }));
    EXPECT_EQ(report->findChild<QLabel*>("headline_m")->text(), qtTrId("domainReport.removed", 5));
    // The server failure and the name never answered are kept, and counted.
    EXPECT_EQ(notCheckedText(report), qtTrId("domainReport.notChecked", 2));
    EXPECT_TRUE(notCheckedText(report).startsWith("2 domains could not be checked"));
    closeReport(report, Qt::Key_Return);

    // One undoable step: a single Undo brings back the list as it was, to be cleaned again.
    focus(main->content());
    ui.window->findChild<QAction*>("actionUndo")->trigger();
    EXPECT_EQ(main->contentString(), cleaned);
    EXPECT_TRUE(main->contentIsDirty());
    EXPECT_FALSE(checkDomains->isEnabled()) << "the list needs cleaning again";
}

TEST_F(CheckDomainsTest, WhenEveryDomainTakesMailNothingChangesAndTheReportSaysSo)
{
    typeAndClean(main, {"a@has-mx.example", "b@only-a.example"});
    const QString cleaned = main->contentString();
    QDialog* report = runCheck();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(main->contentString(), cleaned);
    EXPECT_FALSE(main->contentIsDirty());
    EXPECT_TRUE(reported(report).empty());
    EXPECT_FALSE(report->findChild<QTreeWidget*>("removed_m")->isVisible());
    EXPECT_EQ(report->findChild<QLabel*>("headline_m")->text(), qtTrId("domainReport.nothingRemoved"));
    EXPECT_EQ(notCheckedText(report), QString());
    EXPECT_EQ(report->findChild<QPushButton*>("saveList_m"), nullptr) << "no list to save";
    closeReport(report, Qt::Key_Escape);

    // No edit was made: Undo undoes the Clean.
    focus(main->content());
    ui.window->findChild<QAction*>("actionUndo")->trigger();
    EXPECT_EQ(main->contentString(), "a@has-mx.example, b@only-a.example");
}

TEST_F(CheckDomainsTest, StopAppliesWhatWasCheckedAndEndsAtOnce)
{
    // The names never answered would hold the check for a minute.
    QSettings().setValue("checkDomainsTimeout", 60);
    typeAndClean(main, {"e@missing.example", "a@has-mx.example", "h@silent.example", "s@silent2.example"});
    checkDomains->trigger();
    ProgerssWindowController* controller = ui.controller->progressWindowController();
    ASSERT_TRUE(waitUntil([&] { return progress->isVisible() && controller->progressValue() == 2; }));
    EXPECT_EQ(controller->progressText(2), "2 of 4");
    QElapsedTimer clock;
    clock.start();
    progress->findChild<QPushButton*>("stopButton")->click();
    QDialog* report = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (report = ui.window->findChild<QDialog*>("domainReport_m")) != nullptr; }));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(main->isRunningJob());

    EXPECT_EQ(main->arrayOfEmails(), (QStringList{"a@has-mx.example", "h@silent.example", "s@silent2.example"}));
    EXPECT_EQ(reported(report),
              (std::vector<ReportedDomain>{{"missing.example", "no such domain", {"e@missing.example"}}}));
    EXPECT_EQ(notCheckedText(report), qtTrId("domainReport.stopped", 2));

    // Save List… saves the bad list, which the address taken out has joined.
    const QPointer<QDialog> closed = report;
    report->findChild<QPushButton*>("saveList_m")->click();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = visibleSheet<QFileDialog>(ui.window.get())) != nullptr; }));
    EXPECT_TRUE(!closed || !closed->isVisible()) << "the report makes way for the panel";
    QTemporaryDir dir;
    panel->selectFile(dir.filePath("bounced.txt"));
    static_cast<QDialog*>(panel)->accept();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir.filePath("bounced.txt")); }));
    QFile saved(dir.filePath("bounced.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "e@missing.example\n");
}

TEST_F(CheckDomainsTest, TheFilterPaneIsCheckedWhileItHasTheFocus)
{
    typeAndClean(main, {"a@missing.example", "b@has-mx.example"});
    ui.window->findChild<QToolButton*>("filterOpen_m")->click();
    typeAndClean(other, {"c@missing.example", "d@has-mx.example"});
    focus(other->content());

    QDialog* report = runCheck();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(other->arrayOfEmails(), QStringList{"d@has-mx.example"});
    EXPECT_EQ(main->arrayOfEmails(), (QStringList{"a@missing.example", "b@has-mx.example"}));
    closeReport(report, Qt::Key_Return);

    // Back in the main pane, the command acts on it.
    focus(main->content());
    report = runCheck();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(main->arrayOfEmails(), QStringList{"b@has-mx.example"});
    closeReport(report, Qt::Key_Return);
}

TEST_F(CheckDomainsTest, AServerSettingThatIsNoServerIsReportedAndChangesNothing)
{
    QSettings().setValue("checkDomainsServer", "not a server");
    typeAndClean(main, {"a@missing.example"});
    checkDomains->trigger();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("checkDomainsFailed"));
    EXPECT_EQ(alert->informativeText(), "the DNS server not a server is not host:port");
    EXPECT_EQ(main->arrayOfEmails(), QStringList{"a@missing.example"});
    EXPECT_EQ(ui.window->findChild<QDialog*>("domainReport_m"), nullptr);
    alert->button(QMessageBox::Ok)->click();
}

} // namespace
