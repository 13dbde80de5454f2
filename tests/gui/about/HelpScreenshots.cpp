// The help book's screenshots: the real windows, loaded from their interface files and shown
// offscreen, filled as a user fills them and grabbed into the PNG files of the book's images
// folder (QV_SCREENSHOTS). scripts/help-screenshots runs it; it is not one of the tests.
#include "core/platform/Bundle.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/Help.h"
#include "gui/platform/HelpWindow.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/RadioMatrix.h"
#include "support/DnsServer.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// One test takes the main window through a whole session, and shoot saves a picture at each stage.
// The order of the steps matters: the cleaned list feeds the filter picture, the domain check
// replaces the list, and the drafts are made from what that leaves. Sheets and windows appear some
// time after the call that asks for them, so waitUntil polls before they are grabbed. Each sheet
// is dismissed before the next stage, so that it does not stand in the way of the following
// picture.
const QString sampleText =
    QStringLiteral("Minutes of the spring meeting\n\n"
                   "Present: Anna Berg <anna.berg@example.org>, Tom Ruiz (tom.ruiz@example.net), "
                   "mailto:treasurer@example.org and the new members li.wei@example.com; "
                   "sofia.k@example.org.\n\n"
                   "Please write to office@example.org, not to jo..hansen@example.com (that address bounces), "
                   "and send photos to sales|photos@example.net.\n"
                   "Reply to Anna Berg <anna.berg@example.org> for the summer outing.\n");

// Both addresses also occur in sampleText, so the filter has something to match in the list.
const QString filterText = QStringLiteral("Unsubscribed:\ntom.ruiz@example.net\noffice@example.org\n");

// Grabs the widget into the images folder, as a small PNG: 256 colours are plenty for a window and
// keep the file a fraction of the size.
void shoot(QWidget* widget, const QString& name)
{
    // Lets pending layout and painting run, so the grab shows the finished state.
    QTest::qWait(100);
    const QImage image =
        widget->grab().toImage().convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QString path = qEnvironmentVariable("QV_SCREENSHOTS") + '/' + name;
    // Quality 0 asks Qt for the strongest PNG compression, which loses nothing. A failed save
    // leaves shoot alone, and the test goes on to the next picture.
    ASSERT_TRUE(image.save(path, "PNG", 0)) << path.toStdString();
}

TEST(HelpScreenshots, TakeTheBooksPictures)
{
    // With the variable empty the pictures would be written to the root folder, as "/reminder.png"
    // for example.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QV_SCREENSHOTS"));
    // One sender account, and the reminder as a first start shows it.
    const QString maildir = qEnvironmentVariable("XDG_DATA_HOME") + "/Mail";
    mailtest::makeMaildir(maildir);
    mailtest::writeMailPreferences({mailtest::maildirAccount("Club", maildir, {"anna.berg@example.org"})});
    // A choice stored by an earlier run would otherwise decide whether the reminder appears, and
    // the wait below needs it.
    QSettings().remove("dontShowRemeber");

    LoadedInterface ui = showMainInterface();
    QMainWindow* window = ui.window.get();
    auto* reminder = window->findChild<QDialog*>("rememberWindow_m");
    ASSERT_TRUE(waitUntil([&] { return reminder->isVisible(); }));
    shoot(reminder, "reminder.png");
    reminder->findChild<QAbstractButton*>("closeButton")->click();

    ContainerView* main = ui.controller->mainContent();
    main->content()->setPlainText(sampleText);
    shoot(window, "main-window.png");

    cleanPane(main);
    QMessageBox* report = nullptr;
    // The condition also stores the sheet it finds, so report is set once the wait succeeds. The
    // same pattern serves the later dialogs.
    ASSERT_TRUE(waitUntil([&] { return (report = visibleSheet<QMessageBox>(window)) != nullptr; }));
    shoot(report, "bad-addresses.png");
    report->defaultButton()->click();
    // The sheet has to be gone before the window is grabbed, or the cleaned list would be pictured
    // with the report still open.
    ASSERT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(window) == nullptr; }));
    shoot(window, "cleaned.png");

    window->findChild<QAbstractButton*>("filterOpen_m")->click();
    ContainerView* filter = ui.controller->removeContent();
    ASSERT_TRUE(waitUntil([&] { return filter->isVisible(); }));
    // The pane already counts as visible here. The extra time lets the window settle before it is
    // filled and pictured.
    QTest::qWait(600);
    filter->content()->setPlainText(filterText);
    cleanPane(filter);
    shoot(window, "filter.png");

    // Check Domains over a local DNS server that knows the list's domains.
    QProcess dns;
    // The zone gives each domain a different outcome: a mail exchanger, an address record alone,
    // the null MX that refuses mail, a text record alone, and a silent one. The old-club.example
    // of the list below is left out on purpose of the zone.
    const quint16 port = startDnsServer(dns,
                                        "example.org MX 10 mail.example.org.\n"
                                        "example.com A 192.0.2.10\n"
                                        "lakeside.example MX 0 .\n"
                                        "parked.example TXT \"for sale\"\n"
                                        "slow.example SILENT\n");
    ASSERT_NE(port, 0);
    // The server and the timeout have to be stored before the action is triggered, so that the
    // check asks the local server.
    QSettings().setValue("checkDomainsServer", QStringLiteral("127.0.0.1:%1").arg(port));
    QSettings().setValue("checkDomainsTimeout", 0.5);
    // Nine addresses over six domains: example.org, lakeside.example and old-club.example occur
    // twice, the other three once.
    main->content()->setPlainText("anna.berg@example.org, li.wei@example.com, info@lakeside.example, "
                                  "tom@old-club.example, bookings@lakeside.example, kim@parked.example, "
                                  "sofia.k@example.org, jo@old-club.example, lee@slow.example");
    cleanPane(main);
    window->activateWindow();
    // The filter pane was worked on last, so the focus goes back to the list before the action is
    // triggered.
    main->content()->setFocus();
    window->findChild<QAction*>("actionCheckDomains")->trigger();
    QDialog* domains = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (domains = window->findChild<QDialog*>("domainReport_m")) != nullptr; }));
    shoot(domains, "domain-report.png");
    domains->accept();
    dns.kill();
    dns.waitForFinished();

    ui.controller->messageWindow(nullptr);
    auto* message = window->findChild<QDialog*>("messageWindow_m");
    ASSERT_TRUE(waitUntil([&] { return message->isVisible(); }));
    auto* subject = message->findChild<QTextEdit*>("subjectText_m");
    message->activateWindow();
    // The subject is entered with mouse and key events, so the sheet has to be the active window
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(message));
    QTest::mouseClick(subject->viewport(), Qt::LeftButton); // takes the placeholder away
    QTest::keyClicks(subject, "Summer outing on 12 July");
    message->findChild<QTextEdit*>("messageText_m")
        ->setPlainText("Dear members,\n\nour summer outing goes to the lakes this year. "
                       "The coach leaves the club house at 9 o'clock.\n\nAnna");
    shoot(message, "message-sheet.png");
    message->findChild<QAbstractButton*>("okButton")->click();

    // The drafts of the cleaned list, two a message in To, then the Send Drafts sheet that lists
    // them (nothing is sent: the sheet is put away).
    window->findChild<platform::PopUpButton*>("batchEmailNumber_m")->addItemWithTitle("2");
    window->findChild<platform::PopUpButton*>("batchEmailNumber_m")->selectItemWithTitle("2");
    for (QRadioButton* cell : window->findChild<platform::RadioMatrix*>("whichField_m")->cells())
        if (cell->property("tag").toInt() == 1)
            cell->click();
    window->findChild<QAction*>("actionCreateMessages")->trigger();
    // The drafts have to be complete before the sheet that lists them is opened. The check after
    // it makes sure that making them raised no message box.
    ASSERT_TRUE(waitUntil([&] { return !ui.controller->isCreatingMessages(); }));
    ASSERT_EQ(visibleSheet<QMessageBox>(window), nullptr);
    window->findChild<QAction*>("actionSendDrafts")->trigger();
    QDialog* sending = nullptr;
    // The dialog can exist before it is shown, so being found is not enough and its visibility is
    // tested too.
    ASSERT_TRUE(waitUntil(
        [&] { return (sending = window->findChild<QDialog*>("sendDraftsWindow_m")) && sending->isVisible(); }));
    shoot(sending, "send-drafts.png");
    sending->findChild<QAbstractButton*>("cancelButton")->click();

    platform::Help& help = platform::Help::sharedHelp();
    ASSERT_EQ(help.gotoPage("Quorvik Help", {}, {}), platform::Help::noErr);
    platform::HelpWindow* helpWindow = help.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(helpWindow));
    helpWindow->resize(780, 440);
    helpWindow->searchField()->setText("bad list");
    shoot(helpWindow, "help-window.png");
    helpWindow->close();
}

} // namespace
