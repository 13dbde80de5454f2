// Opening and closing the filter pane: the window grows or shrinks at its bottom edge within the
// screen's visible frame and above its minimum height, and its top edge never moves, even when a
// click comes while the last change is still animating.
#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/Geometry.h"
#include "gui/platform/Screen.h"
#include "support/Interface.h"

#include <QPropertyAnimation>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using platform::Rect;

// Compares the window's frame before and after clicks on the filter pane's disclosure button. Each
// test first sets a made-up visible frame, then places the window, so the limits do not depend on
// the real screen. Heights are counted from the bottom: a rectangle's y is its lower edge, so
// opening the pane lowers y while y + height stays put. toggle returns the frame only once no
// animation is left, which lets the tests compare resting positions.
class FilterLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        disclosure = ui.window->findChild<QToolButton*>("filterOpen_m");
        main = ui.controller->mainContent();
    }
    // The override is set through a free function and does not belong to the fixture, so it is
    // removed here, even after a failed test, to keep it from reaching the next one.
    void TearDown() override { platform::overrideVisibleFrame(std::nullopt); }

    void placeWindow(const Rect& frame)
    {
        platform::setWindowFrame(ui.window.get(), frame);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return platform::windowFrame(ui.window.get()) == frame; }));
    }

    // Clicks the disclosure button and waits for the animated frame change to end.
    Rect toggle()
    {
        disclosure->click();
        // A running change is recognised by the QPropertyAnimation objects below the window, so
        // the wait ends when the last of them is gone, or at once if none was started.
        EXPECT_TRUE(waitUntil([&] { return ui.window->findChildren<QPropertyAnimation*>().isEmpty(); }));
        return platform::windowFrame(ui.window.get());
    }

    float top(const Rect& r) const { return r.y + r.height; }
    float minimumHeight() const { return platform::minimumWindowHeight(ui.window.get()); }

    LoadedInterface ui;
    QToolButton* disclosure = nullptr;
    ContainerView* main = nullptr;
};

TEST_F(FilterLayoutTest, OpenThenCloseWithoutLimitsReturnsToTheFormerFrame)
{
    platform::overrideVisibleFrame(Rect{0, 0, 2000, 2000});
    // The top edge is at 900 + 664 = 1564, and 900 points are free below, so the screen does not
    // limit the growth.
    const Rect before{100, 900, 760, 664};
    placeWindow(before);
    const float mainHeight = platform::frame(main).height;

    const Rect opened = toggle();
    EXPECT_TRUE(ui.controller->removeContent()->isVisible());
    EXPECT_FLOAT_EQ(top(opened), top(before));
    EXPECT_GT(opened.height, before.height);
    EXPECT_FLOAT_EQ(platform::frame(main).height, mainHeight) << "the main pane keeps its height";

    const Rect closed = toggle();
    EXPECT_FALSE(ui.controller->removeContent()->isVisible());
    EXPECT_EQ(closed, before);
    EXPECT_FLOAT_EQ(platform::frame(main).y, QVController::mainOnlyYlocation_s);
}

TEST_F(FilterLayoutTest, ASecondClickDuringTheAnimationStillReturnsToTheFormerFrame)
{
    platform::overrideVisibleFrame(Rect{0, 0, 2000, 2000});
    const Rect before{100, 900, 760, 664};
    placeWindow(before);
    const Rect mainBefore = platform::frame(main);

    // The second click comes while the first frame change is still under way.
    disclosure->click();
    // Lets the frame move some way, so the second click meets a window between its two resting
    // positions.
    QTest::qWait(50);
    // Without this check a first change that had already ended would let the test pass without any
    // overlap.
    ASSERT_FALSE(ui.window->findChildren<QPropertyAnimation*>().isEmpty()) << "the first change still runs";
    const Rect closed = toggle();
    EXPECT_FALSE(ui.controller->removeContent()->isVisible());
    EXPECT_EQ(closed, before);
    EXPECT_EQ(platform::frame(main), mainBefore) << "the main pane is as it was";

    // A further opening shows that the interrupted change left no wrong height behind for later
    // ones.
    const Rect opened = toggle();
    EXPECT_FLOAT_EQ(top(opened), top(before));
    EXPECT_FLOAT_EQ(platform::frame(main).height, mainBefore.height) << "and opens as from rest";
}

TEST_F(FilterLayoutTest, OpeningNearTheBottomGrowsOnlyToTheVisibleFrame)
{
    platform::overrideVisibleFrame(Rect{0, 50, 2000, 1500});
    // The top is at 150 + 664 = 814 and the visible bottom at 50, so the window can reach a height
    // of 764 at most.
    const Rect before{100, 150, 760, 664}; // 100 points above the visible bottom
    placeWindow(before);
    const float mainHeight = platform::frame(main).height;

    const Rect opened = toggle();
    EXPECT_FLOAT_EQ(opened.y, 50);
    EXPECT_FLOAT_EQ(top(opened), top(before));
    // The filter pane needs more than the 100 points the window gains, so the rest comes out of
    // the main pane.
    EXPECT_LT(platform::frame(main).height, mainHeight) << "the main pane ends shorter by the difference";
}

TEST_F(FilterLayoutTest, OpeningBelowTheVisibleFrameShrinksButNotUnderTheMinimum)
{
    platform::overrideVisibleFrame(Rect{0, 400, 2000, 1500});
    // With the top held at 664, only 264 points lie above the visible bottom at 400. The expected
    // height is the minimum all the same: that limit outranks the visible frame.
    const Rect before{100, 0, 760, 664}; // the bottom 400 points lie below the visible frame
    placeWindow(before);

    const Rect opened = toggle();
    EXPECT_FLOAT_EQ(opened.height, minimumHeight());
    EXPECT_FLOAT_EQ(top(opened), top(before));
}

TEST_F(FilterLayoutTest, ClosingStopsAtTheMinimumHeight)
{
    platform::overrideVisibleFrame(Rect{0, 0, 2000, 2000});
    placeWindow(Rect{100, 900, 760, 664});
    toggle();
    // Only 40 points above the minimum, less than closing would otherwise take away. The bottom
    // edge may therefore rise from 1000 to 1040 and no further.
    const Rect small{100, 1000, 760, minimumHeight() + 40};
    placeWindow(small);

    const Rect closed = toggle();
    EXPECT_FLOAT_EQ(closed.height, minimumHeight());
    EXPECT_FLOAT_EQ(top(closed), top(small));
    EXPECT_FLOAT_EQ(platform::frame(main).y, QVController::mainOnlyYlocation_s);
}

} // namespace
