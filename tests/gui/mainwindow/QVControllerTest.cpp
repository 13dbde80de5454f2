// The main controller: the shared instance, the start-up layout and the enabling of the filter
// control as the two panes fill and empty.
#include "gui/mainwindow/QVController.h"

#include "gui/extraction/ContainerView.h"
#include "gui/platform/Geometry.h"
#include "gui/platform/Screen.h"
#include "gui/platform/SegmentedControl.h"
#include "support/Interface.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

TEST(QVControllerTest, SharedInstanceIsTheLoadedController)
{
    LoadedInterface ui = showMainInterface();
    ASSERT_NE(ui.controller, nullptr);
    EXPECT_EQ(QVController::shared(), ui.controller);
    EXPECT_EQ(ui.controller->window(), ui.window.get());
    EXPECT_NE(ui.controller->progressWindowController(), nullptr);
    ui.window.reset();
    EXPECT_EQ(QVController::shared(), nullptr);
}

TEST(QVControllerTest, WindowOpensCentredWithTheFilterPaneClosed)
{
    LoadedInterface ui = showMainInterface();
    ContainerView* main = ui.controller->mainContent();
    EXPECT_FLOAT_EQ(platform::frame(main).y, QVController::mainOnlyYlocation_s);
    EXPECT_FALSE(ui.controller->removeContent()->isVisible());
    EXPECT_FALSE(ui.window->findChild<QWidget*>("filter_m")->isVisible());
    // Centred, with room left above the window for a title bar.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint offset = ui.window->frameGeometry().center() - available.center();
    EXPECT_LE(std::abs(offset.x()), 2);
    EXPECT_LE(std::abs(offset.y()), ui.window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

// A screen of 1440 by 900 pixels at a scale factor of 1.5 has 960 by 600 points, less a panel.
class WindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().remove("windowFrames");
        platform::overrideVisibleFrame(platform::Rect{0, 0, 960, 570});
    }
    void TearDown() override
    {
        platform::overrideVisibleFrame(std::nullopt);
        QSettings().remove("windowFrames");
    }

    // The visible frame in Qt's top-down screen coordinates.
    static QRect visible() { return platform::toScreenRect(platform::Rect{0, 0, 960, 570}); }

    // The window's content lies inside the visible frame, with room for a title bar above it.
    static void expectOnScreen(const QWidget* window)
    {
        const QRect content = window->geometry();
        EXPECT_TRUE(visible().contains(content))
            << content.x() << "," << content.y() << " " << content.width() << "x" << content.height();
        EXPECT_GT(content.top(), visible().top()) << "the title bar is on the screen";
    }
};

TEST_F(WindowPlacementTest, WindowFitsIntoASmallScreenAndIsCentred)
{
    LoadedInterface ui = showMainInterface();
    expectOnScreen(ui.window.get());
    EXPECT_LE(std::abs(ui.window->geometry().center().x() - visible().center().x()), 1);
    EXPECT_FLOAT_EQ(platform::frame(ui.controller->mainContent()).y, QVController::mainOnlyYlocation_s);
}

TEST_F(WindowPlacementTest, WindowFrameIsRememberedAndKeptOnTheScreen)
{
    const QRect cases[] = {
        QRect(40, 80, 700, 480),     // where the user left it
        QRect(-300, -200, 700, 560), // partly off the screen: moved back onto it
    };
    for (const QRect& left : cases) {
        {
            LoadedInterface ui = showMainInterface();
            ui.window->setGeometry(left);
            ui.window->close();
        }
        LoadedInterface ui = showMainInterface();
        expectOnScreen(ui.window.get());
        if (visible().contains(left))
            EXPECT_EQ(ui.window->geometry(), left);
        else
            EXPECT_EQ(ui.window->width(), left.width());
    }
}

TEST(QVControllerTest, FilterControlIsEnabledExactlyWhileBothPanesHoldText)
{
    LoadedInterface ui = showMainInterface();
    auto* filter = ui.window->findChild<platform::SegmentedControl*>("filter_m");
    QPlainTextEdit* main = ui.controller->mainContent()->content();
    QPlainTextEdit* other = ui.controller->removeContent()->content();

    struct Step {
        QPlainTextEdit* edit;
        QString text;
        bool enabled;
    };
    const Step steps[] = {
        {main, "a@b.test", false}, // one pane only
        {other, "c@d.test", true}, // both
        {main, "", false},         // clearing either disables at once
        {main, "x", true},         {other, "", false}, {main, "", false},
    };
    EXPECT_FALSE(filter->isEnabled());
    for (const Step& step : steps) {
        step.edit->setPlainText(step.text);
        EXPECT_EQ(filter->isEnabled(), step.enabled) << step.text.toStdString();
    }
}

TEST(QVControllerTest, DeferredStartUpFillsTheSenderPopUp)
{
    // With no mail preferences yet, the first use sets up a local account, so the check succeeds.
    LoadedInterface ui = showMainInterface();
    auto* senders = ui.window->findChild<QComboBox*>("fromEmails_m");
    EXPECT_EQ(senders->count(), 0) << "nothing happens before the deferred start-up";
    ASSERT_TRUE(waitUntil([&] { return senders->count() > 0; }));
    EXPECT_TRUE(senders->currentText().contains('@'));
    EXPECT_EQ(visibleSheet<QMessageBox>(ui.window.get()), nullptr);
}

TEST(QVControllerTest, MessageCommandOpensTheMessageSheet)
{
    LoadedInterface ui = showMainInterface();
    auto* sheet = ui.window->findChild<QDialog*>("messageWindow_m");
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible());
    ui.window->findChild<QAbstractButton*>("messageButton")->click();
    EXPECT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
}

} // namespace
