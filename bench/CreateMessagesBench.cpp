// Create Messages over IMAP, offscreen: a real Dovecot behind a relay that holds each answer, as
// a distant server would. Prints the drafts made per second and the longest the UI thread went
// without turning its event loop while they were made.
#include "EventLoopGap.h"
#include "MailAccountsFile.h"
#include "core/platform/StringTable.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mainwindow/MainInterface.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/PopUpButton.h"
#include "support/DelayingProxy.h"
#include "support/Dovecot.h"
#include "support/TlsCertificate.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

// Takes two optional arguments: the number of drafts, 200 if absent, and the milliseconds each
// answer is held, 10 if absent. Server, relay and account must stand before the main window is
// loaded; the command then runs as a user would start it, on the UI thread whose pauses are
// measured.
int main(int argc, char* argv[])
{
    // Qt picks its platform plugin when the application object is created, so this comes first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication app(argc, argv);
    platform::installStringTable();
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 10;
    if (!Dovecot::installed())
        qFatal("dovecot is not installed (scripts/install-deps installs dovecot-imapd)");

    const TlsCertificate certificate = TlsCertificate::make(home.path());
    const QString served = home.filePath("served");
    // The three folders that make up a Maildir.
    for (const char* part : {"cur", "new", "tmp"})
        QDir().mkpath(served + '/' + part);
    Dovecot dovecot(served, {certificate.certificate, certificate.key, {}});
    if (!dovecot.running())
        qFatal("dovecot: %s", qPrintable(dovecot.failure()));
    // The account below is given the relay's port and not Dovecot's, so all its traffic takes the
    // delay.
    DelayingProxy slow(dovecot.port(), delayMs);
    if (!writeMailAccounts({QVariantMap{{"AccountName", "Bench"},
                                        {"AccountType", "IMAPAccount"},
                                        {"isActive", true},
                                        {"EmailAddresses", QStringList{"me@example.test"}},
                                        {"Hostname", "127.0.0.1"},
                                        {"PortNumber", slow.port()},
                                        {"Username", "tester"},
                                        {"SSLEnabled", true},
                                        {"CertificateFile", certificate.certificate},
                                        {"PasswordCommand", "/bin/echo " + Dovecot::password()}}}))
        qFatal("cannot write Mail.plist");

    std::unique_ptr<QMainWindow> window = loadMainInterface();
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    QTest::qWait(700); // the deferred start-up's Mail check
    QVController* controller = QVController::shared();
    QStringList addresses;
    // Distinct addresses, one for each draft wanted.
    for (int i = 0; i < count; ++i)
        addresses.append(QStringLiteral("r%1@example.org").arg(i));
    ContainerView* pane = controller->mainContent();
    pane->setArrayOfEmails(addresses);
    pane->displayEmails();
    pane->setContentIsDirty(false);
    // A batch of one gives a draft for each address, so 200 addresses mean 200 drafts. The title
    // is added first so that there is an entry to select.
    auto* batchSize = window->findChild<platform::PopUpButton*>("batchEmailNumber_m");
    batchSize->addItemWithTitle("1");
    batchSize->selectItemWithTitle("1");
    auto* sheet = qobject_cast<QDialog*>(controller->progressWindowController()->window());

    // Starts before the command, so that time spent inside createMessages() itself counts as a gap
    // too.
    bench::EventLoopGap gap;
    QElapsedTimer job;
    job.start();
    controller->createMessages(nullptr);
    // No exec() runs here, so this loop turns the event loop. It waits for both the sheet to close
    // and the job to end, whichever comes last.
    while (sheet->isVisible() || controller->isCreatingMessages())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double madeMs = job.nsecsElapsed() / 1e6;
    gap.stop();
    // QDir::count() includes the entries "." and "..", hence the 2 taken off for each folder. A
    // Maildir message may lie in either one, so both are added up.
    const qsizetype made = QDir(served + "/.Drafts/cur").count() - 2 + QDir(served + "/.Drafts/new").count() - 2;

    std::printf("Create Messages over IMAP, %d batches of 1, each answer held %d ms: %lld drafts\n", count, delayMs,
                static_cast<long long>(made));
    // Milliseconds become seconds for the rate: 200 drafts in 4,000 ms are 50.0 per second.
    std::printf("sheet up to sheet closed: %8.1f ms = %.1f drafts/s\n", madeMs, made / (madeMs / 1000.0));
    std::printf("longest UI-thread gap while making them: %.1f ms (goal: at most 50), %d ticks of the 10 ms timer\n",
                gap.longestMs(), gap.ticks());
    return 0;
}
