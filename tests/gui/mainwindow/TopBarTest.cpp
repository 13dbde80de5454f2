// The main window's top bar at the window's minimum size and maximised: every label and field
// whole and apart, the buttons at their own widths, the radio buttons together.
#include "gui/mainwindow/QVController.h"
#include "support/Interface.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class TopBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        controls = ui.window->findChild<QWidget*>("controlsBox");
        ASSERT_NE(controls, nullptr);
    }

    // Resizes the window and lets the layouts settle.
    void resizeWindow(const QSize& size)
    {
        ui.window->resize(size);
        QApplication::processEvents();
        controls->layout()->activate();
    }

    // The top bar's visible controls, in the top bar's coordinates.
    QList<QWidget*> shownControls() const
    {
        QList<QWidget*> shown;
        for (QWidget* child : controls->findChildren<QWidget*>())
            if (child->isVisible() && child->parentWidget() == controls)
                shown.append(child);
        return shown;
    }

    LoadedInterface ui;
    QWidget* controls = nullptr;
};

TEST_F(TopBarTest, AtTheMinimumSizeEveryControlIsWholeAndApart)
{
    resizeWindow(ui.window->minimumSizeHint().expandedTo(ui.window->minimumSize()));
    const QRect bar = controls->rect();
    const QList<QWidget*> shown = shownControls();
    ASSERT_GE(shown.size(), 8);
    for (QWidget* control : shown) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(bar.contains(control->geometry())) << "inside the top bar";
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << "not clipped";
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        for (QWidget* other : shown)
            if (other != control) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << "overlaps " << other->objectName().toStdString();
            }
    }
    for (QRadioButton* radio : controls->findChildren<QRadioButton*>())
        EXPECT_GE(radio->width(), radio->sizeHint().width()) << radio->text().toStdString();
}

TEST_F(TopBarTest, MaximisedTheControlsKeepSensibleWidths)
{
    resizeWindow(QSize(2400, ui.window->height()));
    auto* message = controls->findChild<QPushButton*>("messageButton");
    EXPECT_EQ(message->width(), message->sizeHint().width());
    EXPECT_LE(controls->findChild<QWidget*>("toField_m")->width(), 400);
    EXPECT_LE(controls->findChild<QWidget*>("fromEmails_m")->width(), 450);

    // The radio buttons stay together: the gaps between them are the layout's spacing.
    const QList<QRadioButton*> radios = controls->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    for (int i = 1; i < radios.size(); ++i) {
        const int left = radios[i - 1]->mapTo(controls, QPoint(radios[i - 1]->width(), 0)).x();
        const int right = radios[i]->mapTo(controls, QPoint(0, 0)).x();
        EXPECT_LE(right - left, 16) << radios[i]->text().toStdString();
    }
}

} // namespace
