// The filter: applying the filter pane's list to the main list in both modes, through the real
// window's segmented control, and its refusals (an empty pane, a pane that needs cleaning).
#include "core/worksets/FilterMatch.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/SegmentedControl.h"
#include "support/Interface.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs one table of cases through three routes to the same result: filterAddresses on string
// lists, filterLines on UTF-8 lines, and a click on the window's segmented control. A longer
// generated pair of lists then checks the two functions against sets built in the test. Keep
// yields entries in the filter list's order, each once, while Remove yields what is left in the
// main list's order. The window tests fill both panes as if already cleaned, because a pane that
// needs cleaning is refused.
struct FilterCase {
    const char* name;
    QStringList main;
    QStringList filter;
    FilterMode mode;
    QStringList expected;
};

// In the first two cases the filter is c, x, a. Keep walks it and finds c and a in the main list,
// giving c, a; Remove walks a, b, c and leaves b. In the last case U+1F600 is the UTF-16 pair D83D
// DE00, so it begins with the same unit as the lone surrogate, yet must stay.
const FilterCase filterCases[] = {
    {"keep in filter order", {"a", "b", "c"}, {"c", "x", "a"}, FilterMode::Keep, {"c", "a"}},
    {"remove keeps main order", {"a", "b", "c"}, {"c", "x", "a"}, FilterMode::Remove, {"b"}},
    {"keep with no match", {"a", "b"}, {"x", "y"}, FilterMode::Keep, {}},
    {"remove all", {"a", "b"}, {"b", "a", "z"}, FilterMode::Remove, {}},
    {"letter case counts, remove",
     {"A@x.test", "b@x.test"},
     {"a@x.test"},
     FilterMode::Remove,
     {"A@x.test", "b@x.test"}},
    {"letter case counts, keep", {"A@x.test", "b@x.test"}, {"a@x.test", "b@x.test"}, FilterMode::Keep, {"b@x.test"}},
    {"empty filter list, remove", {"a", "b"}, {}, FilterMode::Remove, {"a", "b"}},
    {"empty filter list, keep", {"a", "b"}, {}, FilterMode::Keep, {}},
    {"a repeated filter entry is kept once", {"a", "b"}, {"b", "b", "a"}, FilterMode::Keep, {"b", "a"}},
    {"not ASCII, and a lone surrogate apart from its pair",
     {u"ü@x.test"_s, u"\U0001F600@x.test"_s, QString(QChar(0xD83D)) + u"@x.test"_s},
     {QString(QChar(0xD83D)) + u"@x.test"_s, u"u@x.test"_s},
     FilterMode::Remove,
     {u"ü@x.test"_s, u"\U0001F600@x.test"_s}},
};

// The UTF-16 lists and the scan's UTF-8 lines give the same result.
TEST(FilterMatchTest, MatchesTheNestedScanInBothModes)
{
    for (const FilterCase& c : filterCases) {
        EXPECT_EQ(filterAddresses(c.main, c.filter, c.mode), c.expected) << c.name;
        const extraction::Utf8Lines lines =
            filterLines(extraction::Utf8Lines::fromList(c.main), extraction::Utf8Lines::fromList(c.filter), c.mode);
        EXPECT_EQ(lines.list(), c.expected) << c.name;
        // The count is kept beside the text, so it is checked on its own; the cast avoids
        // comparing signed with unsigned.
        EXPECT_EQ(lines.count, std::size_t(c.expected.size())) << c.name;
    }
}

// Lists long enough to be matched on several threads, in blocks and in pieces of lines, give what
// matching one entry at a time gives: the filter list holds half of the main list in another order,
// addresses of its own, and repeats.
TEST(FilterMatchTest, LongListsMatchAsShortOnes)
{
    QStringList main, filter;
    for (int i = 0; i < 200'000; ++i) {
        main << u"person%1@example.test"_s.arg(i);
        // Odd i gives persons 199,999 down to 1, all odd numbers, so half of the main list appears
        // in reverse. Even i gives an address the main list lacks, with a letter that takes two
        // bytes in UTF-8 but one UTF-16 unit.
        filter << (i % 2 ? u"person%1@example.test"_s.arg(200'000 - i) : u"other%1@ex\u00e4mple.test"_s.arg(i));
        if (i % 1000 == 0)
            filter << u"person%1@example.test"_s.arg(i / 2);
    }
    const QSet<QString> inMain(main.begin(), main.end()), inFilter(filter.begin(), filter.end());
    QStringList removed, kept;
    QSet<QString> keptOnce;
    for (const QString& address : main)
        if (!inFilter.contains(address))
            removed << address;
    // Walks the filter list, not the main one, so the first appearance of an address decides its
    // place; keptOnce drops later ones.
    for (const QString& address : filter)
        if (inMain.contains(address) && !keptOnce.contains(address)) {
            keptOnce.insert(address);
            kept << address;
        }
    for (const auto& [mode, expected] : {std::pair(FilterMode::Remove, removed), std::pair(FilterMode::Keep, kept)}) {
        EXPECT_EQ(filterAddresses(main, filter, mode), expected);
        const extraction::Utf8Lines lines =
            filterLines(extraction::Utf8Lines::fromList(main), extraction::Utf8Lines::fromList(filter), mode);
        EXPECT_EQ(lines.list(), expected);
        EXPECT_EQ(lines.count, std::size_t(expected.size()));
    }
}

class FilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        main = ui.controller->mainContent();
        other = ui.controller->removeContent();
        filter = ui.window->findChild<platform::SegmentedControl*>("filter_m");
        // Opens the filter pane, which the fixture's tests then work with.
        ui.window->findChild<QToolButton*>("filterOpen_m")->click();
    }

    // A pane as a cleaned work set leaves it: the text is the list, the state Cleaned.
    static void fill(ContainerView* pane, const QStringList& list, const QString& text = {})
    {
        // The list goes in before displayEmails, which shows it. The dirty flag is cleared last,
        // so that whatever the text change did to it does not remain.
        pane->setArrayOfEmails(list);
        if (text.isEmpty())
            pane->displayEmails();
        else
            pane->setString(text);
        pane->setContentIsDirty(false);
    }

    void clickSegment(int segment)
    {
        auto buttons = filter->findChildren<QToolButton*>();
        // Guards the index below. When it fails only this helper returns, and the test continues
        // without a click.
        ASSERT_GT(buttons.size(), segment);
        buttons[segment]->click();
    }

    LoadedInterface ui;
    ContainerView* main = nullptr;
    ContainerView* other = nullptr;
    platform::SegmentedControl* filter = nullptr;
};

TEST_F(FilterTest, SegmentsFilterTheMainPane)
{
    for (const FilterCase& c : filterCases) {
        SCOPED_TRACE(c.name);
        fill(main, c.main);
        // An empty list alone would leave the pane without text, and an empty pane makes the
        // filter do nothing. The stand-by text gives it content while its list stays empty, so the
        // two empty-list cases really run.
        fill(other, c.filter, c.filter.isEmpty() ? QString("no addresses here") : QString());
        // Segment 0 removes and segment 1 keeps.
        clickSegment(c.mode == FilterMode::Remove ? 0 : 1);
        EXPECT_EQ(main->arrayOfEmails(), c.expected);
        // Every line ends with a newline, the last one included: c, a is shown as "c\na\n". An
        // empty result has no newline at all.
        EXPECT_EQ(main->contentString(), c.expected.isEmpty() ? QString() : c.expected.join('\n') + '\n');
        EXPECT_EQ(main->hasContent(), !c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(main->emailInfoString(), qtTrId("numberOfEmails", int(c.expected.size())));
        }
        EXPECT_EQ(other->arrayOfEmails(), c.filter) << "the filter pane is not changed";
    }
}

TEST_F(FilterTest, APaneThatNeedsCleaningIsRefusedWithAnAlert)
{
    fill(main, {"a@x.test", "b@x.test"});
    fill(other, {"a@x.test"});
    other->content()->insertPlainText(" c@x.test"); // a user edit: the filter pane is dirty
    ASSERT_TRUE(other->contentIsDirty());
    clickSegment(0);
    QMessageBox* alert = visibleSheet<QMessageBox>(ui.window.get());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), qtTrId("cleanWarning"));
    EXPECT_EQ(main->arrayOfEmails(), QStringList({"a@x.test", "b@x.test"}));
    alert->button(QMessageBox::Ok)->click();

    // Filling the pane again clears its dirty flag, so the same check must now pass without a
    // sheet.
    fill(other, {"a@x.test"});
    EXPECT_FALSE(ui.controller->alertContentIsDirty()) << "neither pane dirty: no alert";
    EXPECT_EQ(visibleSheet<QMessageBox>(ui.window.get()), nullptr);
}

TEST_F(FilterTest, AnEmptyPaneDoesNothing)
{
    fill(main, {"a@x.test"});
    // Calls the controller directly. The main pane is filled and clean, so the empty filter pane
    // alone must stop the command.
    ui.controller->filterEmails(nullptr); // the filter pane is empty
    EXPECT_EQ(main->arrayOfEmails(), QStringList({"a@x.test"}));
    EXPECT_EQ(visibleSheet<QMessageBox>(ui.window.get()), nullptr);
}

} // namespace
