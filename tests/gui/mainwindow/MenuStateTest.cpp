// The menus follow what can be done: the Edit commands what the focused widget can do with its
// text (nothing for a pop-up), Clean List the main pane's Clean button, Clean Filter List the
// filter pane's, and only while that pane is open; Check Domains a cleaned list in the pane it acts on.
#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/QVController.h"
#include "support/Interface.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <array>

namespace {

// The Edit commands' enabled states, in menu order: Undo, Cut, Copy, Paste, Select All.
using EditState = std::array<bool, 5>;

// Checks the enabled state of menu actions after each change of focus, text, selection or pane,
// and triggers some of them to see which widget they act on. The window must be active before any
// test starts, since widgets get the keyboard focus only in an active window. Edit states are
// compared as one array in a fixed order, and WarningCounter catches commands sent to a widget
// that lacks them. Cleaning runs on after its action returns, so the tests wait for it before they
// check the final state.
class MenuStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        // A fatal failure in SetUp makes gtest skip the test body, so no test waits for a focus
        // that cannot come.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window.get()));
        // Paste depends on the clipboard, so it is given known text; the tests expect Paste to be
        // enabled wherever text can be entered.
        QApplication::clipboard()->setText("pasted@ab.test");
    }

    // findChild returns null for an unknown name and callers use the result at once, so the name
    // must be the action's exact object name.
    QAction* action(const char* name) { return ui.window->findChild<QAction*>(name); }

    EditState editState()
    {
        // The order must match EditState, as the comparisons go by position. Redo is not part of
        // the state.
        return {action("actionUndo")->isEnabled(), action("actionCut")->isEnabled(), action("actionCopy")->isEnabled(),
                action("actionPaste")->isEnabled(), action("actionSelectAll")->isEnabled()};
    }

    LoadedInterface ui;
};

// Counts the warnings Qt prints while it lives, such as a failed invokeMethod.
class WarningCounter
{
public:
    WarningCounter()
    {
        // Counting starts from zero for each counter. While it lives its handler replaces the
        // previous one and passes nothing on, so Qt's messages are not printed.
        previous_ = qInstallMessageHandler(&WarningCounter::handle);
        count_ = 0;
    }
    // Puts the earlier handler back; otherwise later tests would print nothing.
    ~WarningCounter() { qInstallMessageHandler(previous_); }
    int count() const { return count_; }

private:
    // Qt takes a plain function pointer without a context argument, so the handler is static and
    // the count is shared by the class. Two counters alive at once would disturb each other.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString&)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            ++count_;
    }
    static inline int count_ = 0;
    QtMessageHandler previous_;
};

TEST_F(MenuStateTest, EditCommandsFollowTheFocusedWidget)
{
    QPlainTextEdit* text = ui.controller->mainContent()->content();
    text->setFocus();
    ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); }));
    EXPECT_EQ(editState(), (EditState{false, false, false, true, false})) << "an empty pane: only Paste";

    // Real key events build the undo history as typing does, which the Undo checks below rely on.
    QTest::keyClicks(text, "ab@cd.test");
    EXPECT_EQ(editState(), (EditState{true, false, false, true, true})) << "typed text: Undo and Select All";
    action("actionSelectAll")->trigger();
    EXPECT_TRUE(text->textCursor().hasSelection());
    EXPECT_EQ(editState(), (EditState{true, true, true, true, true})) << "a selection: Cut and Copy";
    action("actionCut")->trigger();
    EXPECT_TRUE(text->toPlainText().isEmpty());
    // SetUp put another address on the clipboard, so this text can only have come from the cut.
    EXPECT_EQ(QApplication::clipboard()->text(), "ab@cd.test");
    action("actionUndo")->trigger();
    EXPECT_EQ(text->toPlainText(), "ab@cd.test");

    // Clear's edit, too, is one the menu can take back.
    ui.controller->mainContent()->clearContent(nullptr);
    // The pane is empty again, so Select All is off, but Undo is on because the clearing is in the
    // history.
    EXPECT_EQ(editState(), (EditState{true, false, false, true, false}));

    auto* field = ui.window->findChild<QLineEdit*>("toField_m");
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    field->clear();
    EXPECT_EQ(editState(), (EditState{false, false, false, true, false})) << "an empty field: only Paste";
    QTest::keyClicks(field, "to@ab.test");
    EXPECT_EQ(editState(), (EditState{true, false, false, true, true}));

    auto* popUp = ui.window->findChild<QComboBox*>("fromEmails_m");
    popUp->setFocus();
    ASSERT_TRUE(waitUntil([&] { return popUp->hasFocus(); }));
    EXPECT_EQ(editState(), (EditState{false, false, false, false, false})) << "a pop-up has no text to edit";
    // Created only now, so that it counts nothing from the steps above, just the six triggers
    // below.
    const WarningCounter warnings;
    for (const char* name : {"actionUndo", "actionRedo", "actionCut", "actionCopy", "actionPaste", "actionSelectAll"})
        action(name)->trigger();
    EXPECT_EQ(warnings.count(), 0) << "a command the pop-up lacks is not sent to it";
}

// Alt and a menu's letter give the menu bar the focus while the keys walk it: the Edit commands
// still act on the pane the focus came from.
TEST_F(MenuStateTest, EditCommandsStayWithTheWidgetTheMenuBarTookTheFocusFrom)
{
    QPlainTextEdit* text = ui.controller->mainContent()->content();
    text->setFocus();
    ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); }));
    QTest::keyClicks(text, "ab@cd.test");
    auto* bar = ui.window->findChild<QMenuBar*>();
    ASSERT_TRUE(bar);
    // Stands for the Alt key: the pane loses the focus to the menu bar, so commands that asked
    // only for the current focus widget would find no text.
    bar->setFocus(Qt::MenuBarFocusReason);
    ASSERT_TRUE(waitUntil([&] { return bar->hasFocus(); }));
    EXPECT_EQ(editState(), (EditState{true, false, false, true, true}));
    action("actionUndo")->trigger();
    EXPECT_EQ(text->toPlainText(), "");
}

TEST_F(MenuStateTest, CleanCommandsFollowTheCleanButtonsAndTheFilterPane)
{
    ContainerView* main = ui.controller->mainContent();
    ContainerView* filter = ui.controller->removeContent();
    QAction* cleanMain = action("actionCleanMain");
    QAction* cleanFilter = action("actionCleanFilter");
    auto* mainClean = main->findChild<QPushButton*>("clean_m");
    auto* filterClean = filter->findChild<QPushButton*>("clean_m");
    auto* filterOpen = ui.window->findChild<QToolButton*>("filterOpen_m");

    EXPECT_FALSE(cleanMain->isEnabled()) << "an empty pane";
    // Inserting through the editor counts as an edit, so the pane becomes dirty and its Clean
    // button is enabled.
    main->content()->insertPlainText("ab@cd.test");
    EXPECT_TRUE(mainClean->isEnabled());
    EXPECT_TRUE(cleanMain->isEnabled());
    cleanMain->trigger();
    ASSERT_TRUE(waitUntil([&] { return !main->contentIsDirty(); }));
    EXPECT_FALSE(mainClean->isEnabled());
    EXPECT_FALSE(cleanMain->isEnabled()) << "a cleaned pane";

    // The closed pane can still take text and enable its own button, which shows that the menu
    // command needs both: the button enabled and the pane open.
    filter->content()->insertPlainText("xy@ab.test");
    EXPECT_TRUE(filterClean->isEnabled());
    EXPECT_FALSE(cleanFilter->isEnabled()) << "the filter pane is closed";
    filterOpen->click();
    EXPECT_TRUE(cleanFilter->isEnabled());
    filterOpen->click();
    EXPECT_FALSE(cleanFilter->isEnabled());
}

TEST_F(MenuStateTest, CheckDomainsFollowsTheCleanedListOfThePaneItActsOn)
{
    ContainerView* main = ui.controller->mainContent();
    ContainerView* filter = ui.controller->removeContent();
    QAction* checkDomains = action("actionCheckDomains");
    auto* filterOpen = ui.window->findChild<QToolButton*>("filterOpen_m");
    // The lambda returns nothing, so ASSERT is allowed in it, but a failure leaves only the
    // lambda.
    auto focus = [&](ContainerView* pane) {
        // Offscreen, no window manager hands the activation back to the window when a sheet goes.
        ui.window->activateWindow();
        pane->content()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return pane->content()->hasFocus(); }));
    };

    EXPECT_FALSE(checkDomains->isEnabled()) << "an empty pane";
    main->content()->insertPlainText("ab@cd.test");
    EXPECT_FALSE(checkDomains->isEnabled()) << "a pane that needs cleaning";
    action("actionCleanMain")->trigger();
    // Checked right after the trigger, with no wait between, because processing events here could
    // let the scan finish first.
    EXPECT_FALSE(checkDomains->isEnabled()) << "while the pane's scan runs";
    // Both conditions are awaited, since the command needs a clean pane as well as a finished job.
    ASSERT_TRUE(waitUntil([&] { return !main->contentIsDirty() && !main->isRunningJob(); }));
    EXPECT_TRUE(checkDomains->isEnabled()) << "a cleaned list";

    filterOpen->click();
    focus(filter);
    EXPECT_FALSE(checkDomains->isEnabled()) << "the focused filter pane is empty";
    filter->content()->insertPlainText("xy@ab.test");
    action("actionCleanFilter")->trigger();
    ASSERT_TRUE(waitUntil([&] { return !filter->contentIsDirty() && !filter->isRunningJob(); }));
    // The command is judged by the focused pane, so the focus is set again after the scan before
    // its state is read.
    focus(filter);
    EXPECT_TRUE(checkDomains->isEnabled());
    // The filter pane is now dirty while the main pane is still clean, so each check that follows
    // shows which of the two the command looks at.
    filter->content()->insertPlainText(" more");
    EXPECT_FALSE(checkDomains->isEnabled()) << "the focused filter pane needs cleaning";
    focus(main);
    EXPECT_TRUE(checkDomains->isEnabled()) << "the main pane has the focus";
    focus(filter);
    // The pane is closed while it holds the focus; the command must then turn to the clean main
    // pane and not stay with the hidden dirty one.
    filterOpen->click();
    EXPECT_TRUE(checkDomains->isEnabled()) << "the filter pane is closed";
}

} // namespace
