// The main controller: the shared instance, the start-up layout and the enabling of the filter
// control as the two panes fill and empty.
#include "main/QVController.h"

#include "extraction/ContainerView.h"
#include "platform/Geometry.h"
#include "platform/SegmentedControl.h"
#include "support/Interface.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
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
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((ui.window->frameGeometry().center() - available.center()).manhattanLength(), 8);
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
        {main, "a@b.test", false},  // one pane only
        {other, "c@d.test", true},  // both
        {main, "", false},          // clearing either disables at once
        {main, "x", true},
        {other, "", false},
        {main, "", false},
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
