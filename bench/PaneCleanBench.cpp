// Times a pane's Clean on a 20 MB text, offscreen: from clean() to the address list on screen,
// beside the scanner's own time on the same text and the command-line tool's scan of its UTF-8 form.
#include "Corpus.h"
#include "core/extraction/AddressScanner.h"
#include "core/extraction/ScanUtf8.h"
#include "core/platform/StringTable.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/EmailTextView.h"
#include "gui/mainwindow/MainInterface.h"
#include "gui/mainwindow/QVController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installStringTable();
    const std::size_t size = argc > 1 ? std::stoull(argv[1]) : 20'000'000;
    const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
    const std::string utf8 = bench::makeCorpus(1, size);
    const QString text = QString::fromStdString(utf8);

    std::unique_ptr<QMainWindow> window = loadMainInterface();
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    ContainerView* pane = QVController::shared()->mainContent();
    auto* view = qobject_cast<EmailTextView*>(pane->content());
    // A long text goes into the pane over several turns of the event loop.
    const auto showAll = [view] {
        while (view->isShowingText())
            QApplication::processEvents();
    };

    // The three in turn, best of runs each, so that all see the same machine.
    double scanMs = 1e300, paneScanMs = 1e300, toolMs = 1e300, cleanMs = 1e300, editedCleanMs = 1e300;
    qsizetype good = 0, bad = 0;
    bool sameLists = true; // every Clean found the scanner's lists
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        extraction::AddressLists lists;
        extraction::scanText(
            text, lists, [] { return false; }, [](qsizetype) {});
        scanMs = std::min(scanMs, timer.nsecsElapsed() / 1e6);
        good = lists.good().size();
        bad = lists.bad().size();
        const QString badText = lists.bad().join(QLatin1Char('\n')) + QLatin1Char('\n');

        timer.restart();
        const extraction::ScannedLists everyCore = extraction::scanTextOnEveryCore(text, {}, {});
        paneScanMs = std::min(paneScanMs, timer.nsecsElapsed() / 1e6);

        timer.restart();
        const extraction::Utf8Lists found = extraction::scanUtf8({utf8}).value();
        toolMs = std::min(toolMs, timer.nsecsElapsed() / 1e6);

        // The text as the program sets it (an import), then the same text typed into at its start.
        for (const bool edited : {false, true}) {
            pane->setString(text);
            pane->setContentIsDirty(true);
            showAll();
            if (edited) {
                view->moveCursor(QTextCursor::Start);
                QTest::keyClick(view, Qt::Key_Space);
            }
            QApplication::processEvents();
            timer.restart();
            pane->clean(nullptr);
            while (pane->contentIsDirty())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            showAll();
            QApplication::processEvents(); // the list is drawn
            double& best = edited ? editedCleanMs : cleanMs;
            best = std::min(best, timer.nsecsElapsed() / 1e6);
            sameLists =
                sameLists && pane->arrayOfEmails() == lists.good() && pane->listOfBadEmailsShowAll(true) == badText;
        }
    }

    std::printf("pane text: %.1f MB of UTF-8, %lld UTF-16 units; %lld addresses, %lld bad; best of %d\n", size / 1e6,
                static_cast<long long>(text.size()), static_cast<long long>(good), static_cast<long long>(bad), runs);
    std::printf("scanner alone (UTF-16, one thread): %8.1f ms\n", scanMs);
    std::printf("the pane's scan (UTF-16, every core): %6.1f ms\n", paneScanMs);
    std::printf("the tool's scan (UTF-8, every core): %7.1f ms\n", toolMs);
    std::printf("clean to displayed list:             %7.1f ms = %.2f x the scanner alone (goal: at most 2)\n", cleanMs,
                cleanMs / scanMs);
    std::printf("the same after a key typed:          %7.1f ms = %.2f x (goal: at most 1.5)\n", editedCleanMs,
                editedCleanMs / scanMs);
    std::printf("the pane's lists: %s\n", sameLists ? "those of the scanner alone" : "NOT those of the scanner alone");
    return sameLists ? 0 : 1;
}
