// Times Get Body over 10,000 flagged messages in one Maildir, offscreen: messages read per
// second, and how the UI thread fares meanwhile (the longest gap between turns of its event loop,
// seen by a 10 ms timer, and how often the progress value moved on screen).
#include "EventLoopGap.h"
#include "MailAccountsFile.h"
#include "core/platform/StringTable.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mainwindow/MainInterface.h"
#include "gui/mainwindow/QVController.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Message i in one of the forms mail arrives in: plain, quoted-printable Latin-1, base64 UTF-8,
// HTML only, multipart/alternative.
QByteArray message(int i)
{
    const QByteArray n = QByteArray::number(i);
    const QByteArray head =
        "From: Person " + n + " <person" + n + "@example.test>\nSubject: message " + n + "\nMIME-Version: 1.0\n";
    const QByteArray text = "Hello, this is message " + n + ". Write to contact" + n +
        "@example.test or to the list at list@example.test for more.\nA second line of ordinary prose.\n";
    // The forms take turns, so 10,000 messages hold 2,000 of each; message 7 is base64, as 7 % 5
    // is 2.
    switch (i % 5) {
    case 0: return head + "Content-Type: text/plain; charset=utf-8\n\n" + text;
    case 1:
        // =FC and =DF are the Latin-1 bytes of the two letters outside ASCII. The text after them
        // is ASCII without an equals sign, so it can follow as it is.
        return head +
            "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: quoted-printable\n\nGr=FC=DFe, " +
            text;
    case 2:
        return head + "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n" +
            text.toBase64() + "\n";
    case 3: return head + "Content-Type: text/html; charset=utf-8\n\n<html><body><p>" + text + "</p></body></html>\n";
    default:
        // Both alternatives carry the same text, so the addresses in it are the same whichever
        // part is read.
        return head +
            "Content-Type: multipart/alternative; boundary=b\n\n--b\nContent-Type: text/plain; charset=utf-8\n\n" +
            text + "--b\nContent-Type: text/html; charset=utf-8\n\n<p>" + text + "</p>\n--b--\n";
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // The environment has to be complete before the application object is made: Qt chooses its
    // platform plugin there, and the two folders keep the run away from the user's own settings
    // and data.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication app(argc, argv);
    platform::installStringTable();
    const int count = argc > 1 ? std::atoi(argv[1]) : 10'000;

    const QString store = home.filePath("Maildir");
    for (const char* part : {"cur", "new", "tmp"})
        QDir().mkpath(store + '/' + part);
    for (int i = 0; i < count; ++i) {
        // The F flag marks every message as flagged, and the number keeps the names distinct.
        QFile file(store + QStringLiteral("/cur/%1.M%2P1.bench:2,F").arg(1700000000 + i).arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(message(i)) < 0)
            qFatal("cannot write the messages");
    }
    const QVariantMap account{{"AccountName", "Bench"},
                              {"AccountType", "MaildirAccount"},
                              {"isActive", true},
                              {"EmailAddresses", QStringList{"me@example.test"}},
                              {"AccountPath", store}};
    // Written before the window is loaded, because the start-up that follows checks Mail.
    if (!writeMailAccounts({account}))
        qFatal("cannot write Mail.plist");

    std::unique_ptr<QMainWindow> window = loadMainInterface();
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    // Waited out before the clock and the gap timer start, so that this work isn't counted as part
    // of the job.
    QTest::qWait(700); // the deferred start-up's Mail check
    QVController* controller = QVController::shared();
    ContainerView* pane = controller->mainContent();
    auto* sheet = qobject_cast<QDialog*>(controller->progressWindowController()->window());
    auto* bar = sheet->findChild<QProgressBar*>("progressIndicator_m");

    // The longest the event loop did not turn; each tick also notes whether the progress value moved.
    int progressSteps = 0, lastValue = -1;
    // The value is sampled at the ticks, so a move from 3 to 9 between two of them counts as one
    // step, and there are never more steps than ticks. Starting from -1 makes the first value seen
    // count, even 0.
    bench::EventLoopGap gap([&] {
        if (sheet->isVisible() && bar->value() != lastValue) {
            lastValue = bar->value();
            ++progressSteps;
        }
    });

    QElapsedTimer job;
    job.start();
    pane->getBodyFromSelection(nullptr);
    // The job is over when the sheet has closed and the pane no longer runs it; either alone isn't
    // enough. The 10 ms timer also wakes this wait when nothing else happens, so the condition is
    // tested again.
    while (sheet->isVisible() || pane->isRunningJob())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double readMs = job.nsecsElapsed() / 1e6;
    // Taken before the text is appended, so that a long append can't pass for a gap in the
    // reading. The figure printed later covers both.
    const double gapWhileReadingMs = gap.longestMs();
    // The gathered text is appended by the next queued request.
    while (pane->contentString().size() < 2)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Counted from the same start as the reading, so it includes it.
    const double appendedMs = job.nsecsElapsed() / 1e6;
    gap.stop();

    std::printf("Get Body over %d flagged messages in one Maildir (%lld UTF-16 units gathered)\n", count,
                static_cast<long long>(pane->contentString().size()));
    // 10,000 messages in 500 ms print as 20,000 messages/s.
    std::printf("reading, sheet up to sheet closed: %8.1f ms = %.0f messages/s\n", readMs, count / (readMs / 1000.0));
    std::printf("to the text appended:              %8.1f ms\n", appendedMs);
    std::printf("longest UI-thread gap while reading: %.1f ms (goal: at most 50); until appended: %.1f ms\n",
                gapWhileReadingMs, gap.longestMs());
    // The last value is the one at the last tick that saw a change with the sheet still up, so it
    // can be below the maximum if the sheet closed before the next tick.
    std::printf("progress value moved on screen %d times in %d ticks of the 10 ms timer, last value %d of %d\n",
                progressSteps, gap.ticks(), lastValue, bar->maximum());
    return 0;
}
