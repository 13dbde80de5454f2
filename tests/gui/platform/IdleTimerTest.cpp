// The idle timer: one notice per idle period, after a whole interval without input; input
// anywhere in the application starts the interval again.
#include "gui/platform/IdleTimer.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class Delegate : public QObject
{
    Q_OBJECT
public:
    int notices = 0;
    Q_INVOKABLE void timerBeginsIdling(platform::IdleTimer*) { ++notices; }
};

TEST(IdleTimerTest, NoticesEachIdlePeriodOnceAfterAWholeIntervalWithoutInput)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Delegate delegate;
    platform::IdleTimer timer(1.0, &delegate);

    // Typing for longer than the interval: no idle period yet.
    for (int i = 0; i < 15; ++i) {
        QTest::keyClick(&window, Qt::Key_A);
        QTest::qWait(100);
    }
    EXPECT_EQ(delegate.notices, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.notices == 1; }, 3000));
    QTest::qWait(1500);
    EXPECT_EQ(delegate.notices, 1) << "one notice for one idle period";

    QTest::mouseClick(&window, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.notices == 2; }, 3000));

    timer.stop();
    QTest::mouseClick(&window, Qt::LeftButton);
    QTest::qWait(1500);
    EXPECT_EQ(delegate.notices, 2);
}

} // namespace

#include "IdleTimerTest.moc"
