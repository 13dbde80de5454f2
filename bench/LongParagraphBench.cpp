// A pane holding one enormous paragraph, offscreen: how long the UI thread goes without turning
// its event loop while the text is set and shown, edited a little and scrolled.
#include "Corpus.h"
#include "EventLoopGap.h"
#include "core/platform/StringTable.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/EmailTextView.h"
#include "gui/mainwindow/MainInterface.h"
#include "gui/mainwindow/QVController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs action from the event loop, then lets the loop run for settleMs; returns the longest time
// the loop did not turn meanwhile, which includes the action itself.
double longestGapMs(const std::function<void()>& action, int settleMs)
{
    const bench::EventLoopGap gap;
    QTimer::singleShot(0, action);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < settleMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return gap.longestMs();
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installStringTable();
    const std::size_t size = argc > 1 ? std::stoull(argv[1]) : 30'000'000;

    // The corpus with every line and paragraph break made a space: one paragraph.
    QString text = QString::fromStdString(bench::makeCorpus(1, size));
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }

    std::unique_ptr<QMainWindow> window = loadMainInterface();
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    ContainerView* pane = QVController::shared()->mainContent();
    QPlainTextEdit* view = pane->content();
    QScrollBar* scroll = view->verticalScrollBar();

    std::printf("one paragraph of %.1f MB of UTF-8, %lld UTF-16 units, no line break\n", size / 1e6,
                static_cast<long long>(text.size()));
    std::printf("longest the UI thread went without turning its event loop (goal: at most 100 ms):\n");
    const auto report = [](const char* what, double ms) { std::printf("  %-34s %9.1f ms\n", what, ms); };
    // The text goes in slice by slice: when the last one is in.
    QElapsedTimer sinceSet;
    qint64 allInMs = -1;
    const auto* shownView = qobject_cast<EmailTextView*>(view);
    const QMetaObject::Connection allIn = QObject::connect(view->document(), &QTextDocument::contentsChanged, [&] {
        if (allInMs < 0 && sinceSet.isValid() && !shownView->isShowingText())
            allInMs = sinceSet.elapsed();
    });
    report("set and shown",
           longestGapMs(
               [&] {
                   sinceSet.start();
                   pane->setString(text);
                   pane->setContentIsDirty(true);
               },
               1500));
    QObject::disconnect(allIn);
    std::printf("  (all of the text in %lld ms after the set)\n", static_cast<long long>(allInMs));
    report("typing 3 characters at the start",
           longestGapMs(
               [&] {
                   view->setFocus();
                   view->moveCursor(QTextCursor::Start);
                   QTest::keyClicks(view, "abc");
               },
               500));
    report("scrolled to the middle", longestGapMs([&] { scroll->setValue(scroll->maximum() / 2); }, 500));
    report("typing 3 characters there",
           longestGapMs(
               [&] {
                   view->setTextCursor(view->cursorForPosition(view->viewport()->rect().center()));
                   QTest::keyClicks(view, "xyz");
               },
               500));
    report("ten pages down",
           longestGapMs(
               [&] {
                   for (int i = 0; i < 10; ++i)
                       QTest::keyClick(view, Qt::Key_PageDown);
               },
               500));
    report("scrolled to the end", longestGapMs([&] { scroll->setValue(scroll->maximum()); }, 500));
    report("undo of the typing",
           longestGapMs(
               [&] {
                   view->undo();
                   view->undo();
               },
               500));
    report("window resized", longestGapMs([&] { window->resize(window->width() + 80, window->height()); }, 500));
    std::printf("plain text after the undos: %lld UTF-16 units\n",
                static_cast<long long>(pane->contentString().size()));
    return 0;
}
