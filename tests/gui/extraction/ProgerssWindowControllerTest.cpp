// The progress sheet: its progress text in both modes, when the text shows, Stop, and that the
// coalesced display always ends on the worker's last value.
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/Sheet.h"
#include "support/Interface.h"

#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Drives the progress controller through the real main interface and reads the outcome back from
// the sheet's own label, bar and buttons. SetUp builds the interface and finds the widgets by
// object name; they belong to the sheet, so the pointers hold only while ui lives. A test that
// shows the sheet calls setupProgressSheetWithTitle, then beginSheet, then setProgressMaxValue,
// and leaves the sheet closed. The maximum, the text mode and the stop flag stay in the controller
// between these calls.
class ProgressSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        progress = ui.controller->progressWindowController();
        ASSERT_NE(progress, nullptr);
        sheet = qobject_cast<QDialog*>(progress->window());
        comments = sheet->findChild<QLabel*>("comments_m");
        bar = sheet->findChild<QProgressBar*>("progressIndicator_m");
    }

    LoadedInterface ui;
    ProgerssWindowController* progress = nullptr;
    QDialog* sheet = nullptr;
    QLabel* comments = nullptr;
    QProgressBar* bar = nullptr;
};

// shown is compared as a prefix, so whatever follows the percentage or the count in the text is
// not checked.
struct ProgressCase {
    int value;
    int max;
    bool percent;
    QString shown;
};

TEST_F(ProgressSheetTest, ProgressTextFollowsSinglePrecisionArithmetic)
{
    // In single precision 53/100 lies just under 0.53, so times 100 it is about 52.999996 and
    // cutting the fraction leaves 52; 59/100 gives 58 the same way. Rounding, or computing in
    // integers, would break these cases. A maximum of 0 must show 0%, even for a value of 7.
    const ProgressCase cases[] = {
        {53, 100, true, "52%"}, {59, 100, true, "58%"}, {1, 3, true, "33%"},     {100, 100, true, "100%"},
        {0, 100, true, "0%"},   {7, 0, true, "0%"},     {0, 0, false, "0 of 0"}, {3, 10, false, "3 of 10"},
    };
    for (const ProgressCase& c : cases) {
        progress->setProgressMaxValue(c.max, c.percent);
        EXPECT_TRUE(progress->progressText(c.value).startsWith(c.shown))
            << c.value << "/" << c.max << " shows " << progress->progressText(c.value).toStdString();
    }
}

TEST_F(ProgressSheetTest, TextHiddenUntilMaximumIsSet)
{
    progress->setupProgressSheetWithTitle("Reading");
    platform::beginSheet(sheet, ui.window.get());
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_FALSE(comments->isVisible());
    EXPECT_EQ(sheet->findChild<QLabel*>("title_m")->text(), "Reading");

    progress->setProgressMaxValue(0, false);
    EXPECT_TRUE(comments->isVisible());
    EXPECT_EQ(comments->text(), qtTrId("completedNos").arg("0", "0"));
    progress->stopLoad(nullptr);
}

TEST_F(ProgressSheetTest, SheetIsADialogAndAnEmptyCountShowsAnEmptyBar)
{
    progress->setupProgressSheetWithTitle("Reading");
    platform::beginSheet(sheet, ui.window.get());
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    const Qt::WindowFlags flags = sheet->windowFlags();
    // The mask strips the hint bits, so this compares the window type alone; the hints are tested
    // separately below.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Without the customize hint the window manager picks the title bar's buttons itself.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    // A range of 0 to 0 is Qt's busy animation; no messages to read is an empty bar instead.
    progress->setProgressMaxValue(0, false);
    EXPECT_LT(bar->minimum(), bar->maximum());
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(comments->text(), qtTrId("completedNos").arg("0", "0"));
    progress->stopLoad(nullptr);
}

TEST_F(ProgressSheetTest, StopClosesTheSheetAndRaisesTheFlag)
{
    progress->setupProgressSheetWithTitle("Scanning");
    platform::beginSheet(sheet, ui.window.get());
    progress->setProgressMaxValue(10, true);
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    EXPECT_FALSE(progress->stopProcess());

    sheet->findChild<QPushButton*>("stopButton")->click();
    EXPECT_TRUE(progress->stopProcess());
    EXPECT_FALSE(sheet->isVisible());

    // Closing again only raises the flag again; the next job starts with it lowered.
    progress->stopLoad(nullptr);
    EXPECT_TRUE(progress->stopProcess());
    progress->setupProgressSheetWithTitle("Again");
    EXPECT_FALSE(progress->stopProcess());
}

TEST_F(ProgressSheetTest, WorkerValuesAreCoalescedAndTheLastOneIsShown)
{
    progress->setupProgressSheetWithTitle("Counting");
    platform::beginSheet(sheet, ui.window.get());
    progress->setProgressMaxValue(1000000, false);
    // join() blocks the GUI thread, so no event is handled until the worker is done.
    // setProgressValue and stopLoad must therefore not wait for the GUI thread, or the test would
    // hang. What they leave pending is shown only inside waitUntil, which expects the last value
    // even though the sheet is already told to close.
    std::thread worker([this] {
        for (int i = 0; i <= 1000000; ++i)
            progress->setProgressValue(i);
        progress->stopLoad(nullptr);
    });
    worker.join();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible() && bar->value() == 1000000; }));
    const QString million = QLocale().toString(1000000);
    EXPECT_EQ(comments->text(), qtTrId("completedNos").arg(million, million)) << "in the locale's digit grouping";
}

} // namespace
