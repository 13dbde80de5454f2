// Times a pane's Clean on a 20 MB text, offscreen: from clean() to the address list on screen,
// beside the scanner's own time on the same text, and what the hand-over and display add.
#include "Corpus.h"
#include "extraction/AddressScanner.h"
#include "extraction/ContainerView.h"
#include "main/MainInterface.h"
#include "main/QVController.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installStringTable();
    const std::size_t size = argc > 1 ? std::stoull(argv[1]) : 20'000'000;
    const QString text = QString::fromStdString(bench::makeCorpus(1, size));

    QElapsedTimer timer;
    timer.start();
    extraction::AddressLists lists;
    extraction::scanText(text, lists, [] { return false; }, [](qsizetype) {});
    const double scanMs = timer.nsecsElapsed() / 1e6;

    std::unique_ptr<QMainWindow> window = loadMainInterface();
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    ContainerView* pane = QVController::shared()->mainContent();
    pane->setString(text);
    pane->setContentIsDirty(true);
    QApplication::processEvents();

    timer.restart();
    pane->clean(nullptr);
    while (pane->contentIsDirty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QApplication::processEvents();  // the list is drawn
    const double cleanMs = timer.nsecsElapsed() / 1e6;

    std::printf("pane text: %.1f MB of UTF-8, %lld UTF-16 units; %lld addresses, %lld bad\n", size / 1e6,
                static_cast<long long>(text.size()), static_cast<long long>(lists.good().size()),
                static_cast<long long>(lists.bad().size()));
    std::printf("scanner alone:            %8.1f ms\n", scanMs);
    std::printf("clean to displayed list:  %8.1f ms\n", cleanMs);
    std::printf("hand-over and display add %8.1f ms = %.2f x the scan (goal: at most 3)\n", cleanMs - scanMs,
                (cleanMs - scanMs) / scanMs);
    return 0;
}
