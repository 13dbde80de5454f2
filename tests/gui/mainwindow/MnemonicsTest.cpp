// The keyboard's Alt shortcuts in every window of the program: each window's mnemonics (its
// buttons, check boxes, labels of fields and, for the main window, its menu titles) are unique in
// it, so that Alt+letter always reaches the one control it names; each menu's commands are unique
// in that menu, and every command and check box has one.
#include "gui/mainwindow/QVController.h"

#include "gui/platform/Help.h"
#include "gui/platform/HelpWindow.h"
#include "support/Interface.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <gtest/gtest.h>

#include <map>

namespace {

// The mnemonic of a title, upper case; empty when it has none.
QString mnemonicOf(const QString& title)
{
    return QKeySequence::mnemonic(title).toString();
}

// The titles that answer an Alt shortcut in the window, by who carries them.
std::multimap<QString, QString> mnemonicsOf(QWidget* window)
{
    std::multimap<QString, QString> found;
    const auto note = [&](const QString& title, const QObject* owner) {
        if (const QString key = mnemonicOf(title); !key.isEmpty())
            found.emplace(key, owner->objectName() + " \"" + title + "\"");
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window)
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            note(button->text(), button);
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            note(label->text(), label);
        else if (auto* group = qobject_cast<QGroupBox*>(widget); group && group->isCheckable())
            note(group->title(), group);
    }
    if (auto* main = qobject_cast<QMainWindow*>(window))
        for (QAction* menu : main->menuBar()->actions())
            note(menu->text(), menu->menu());
    return found;
}

void expectUnique(QWidget* window)
{
    SCOPED_TRACE(window->objectName().toStdString());
    const auto found = mnemonicsOf(window);
    for (auto it = found.begin(); it != found.end(); it = found.upper_bound(it->first)) {
        if (found.count(it->first) < 2)
            continue;
        QStringList owners;
        for (auto same = found.equal_range(it->first); same.first != same.second; ++same.first)
            owners.append(same.first->second);
        ADD_FAILURE() << it->first.toStdString() << " is used by " << owners.join(", ").toStdString();
    }
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        if (box->window() == window) {
            EXPECT_FALSE(mnemonicOf(box->text()).isEmpty()) << box->text().toStdString();
        }
}

TEST(MnemonicsTest, EveryWindowsMnemonicsAreUniqueAndItsCommandsHaveOne)
{
    QSettings().setValue("dontShowRemeber", false);
    LoadedInterface ui = showMainInterface();
    ASSERT_NE(ui.controller, nullptr);
    QWidget* main = ui.window.get();

    // Every window the menus open, each with its controls as the user first sees them.
    ui.controller->preferences(nullptr);
    ui.controller->openAbout(nullptr);
    ui.controller->showHelp(nullptr);
    QList<QWidget*> windows{main};
    for (const char* name : {"AccountsWindow", "messageWindow_m", "rememberWindow_m", "aboutWindow_m"}) {
        auto* window = main->findChild<QWidget*>(name);
        ASSERT_NE(window, nullptr) << name;
        windows.append(window);
    }
    ASSERT_TRUE(waitUntil([] { return platform::Help::sharedHelp().window() != nullptr; }));
    windows.append(platform::Help::sharedHelp().window());
    for (QWidget* window : windows)
        expectUnique(window);

    for (QMenu* menu : main->findChildren<QMenu*>()) {
        SCOPED_TRACE(menu->title().toStdString());
        QStringList keys;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu())
                continue;
            const QString key = mnemonicOf(action->text());
            EXPECT_FALSE(key.isEmpty()) << action->text().toStdString() << " has no mnemonic";
            EXPECT_FALSE(!key.isEmpty() && keys.contains(key)) << action->text().toStdString();
            keys.append(key);
        }
    }
    platform::Help::sharedHelp().window()->close();
    QSettings().setValue("dontShowRemeber", true);
}

} // namespace
