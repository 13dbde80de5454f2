// The main window's help commands: the manual from the Help menu and F1 (the book registered at
// start-up), the filtering page from the filter area's help button, found by its full path in the
// resources, and the support page, opened in the browser only when its address is a web page.
#include "gui/mainwindow/QVController.h"

#include "core/platform/Bundle.h"
#include "gui/platform/Help.h"
#include "gui/platform/HelpWindow.h"
#include "support/FakeXdgOpen.h"
#include "support/Files.h"
#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

using platform::Help;

QString shownFile()
{
    platform::HelpWindow* window = Help::sharedHelp().window();
    return window && window->isVisible() ? window->browser()->source().toLocalFile() : QString();
}

class QVControllerHelpTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (platform::HelpWindow* window = Help::sharedHelp().window())
            window->close();
        platform::Bundle::mainBundle().setResourcePath(QString());
        QSettings().remove("Help/supportPage");
    }
    LoadedInterface ui = showMainInterface();
    const QString book = platform::Bundle::mainBundle().resourcePath() + "/QuorvikHelp";
};

TEST_F(QVControllerHelpTest, HelpMenuAndF1OpenTheBookRegisteredAtStartUp)
{
    auto* help = ui.window->findChild<QAction*>("actionHelp");
    ASSERT_NE(help, nullptr);
    help->trigger();
    EXPECT_EQ(shownFile(), book + "/index.html");

    Help::sharedHelp().window()->close();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window.get()));
    QTest::keyClick(ui.window.get(), Qt::Key_F1);
    EXPECT_EQ(shownFile(), book + "/index.html");
}

TEST_F(QVControllerHelpTest, FilterHelpButtonOpensTheFilteringPageOfTheResources)
{
    auto* button = ui.window->findChild<QAbstractButton*>("filterHelpButton_m");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(shownFile(), book + "/filtering.html");

    // The page is found by its path in the resource folder, not through the book known by title:
    // resources elsewhere, with no book registered from them, give their own page.
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("QuorvikHelp/filtering.html"), "<html><body><p>Filtering</p></body></html>");
    platform::Bundle::mainBundle().setResourcePath(elsewhere.path());
    button->click();
    EXPECT_EQ(shownFile(), elsewhere.filePath("QuorvikHelp/filtering.html"));
}

TEST_F(QVControllerHelpTest, SupportPageOpensInTheBrowserOnlyWhenItIsAWebPage)
{
    FakeXdgOpen xdgOpen;
    auto* support = ui.window->findChild<QAction*>("actionSupport");
    ASSERT_NE(support, nullptr);
    struct Case {
        QString setting; // empty: not set
        QString opened;  // empty: nothing opened
    };
    // Each address opened is awaited before the next case, so that one wrongly handed over shows
    // before the next one that opens; a case that opens comes last.
    const Case cases[] = {
        {{}, "https://www.quorvik.net/quorvik/support.html"},
        {"file:///etc/passwd", {}},
        {"javascript:alert(1)", {}},
        {"mailto:support@example.org", {}},
        {"http://help.example.org/quorvik/support.html", "http://help.example.org/quorvik/support.html"},
    };
    QStringList expected;
    for (const Case& c : cases) {
        if (c.setting.isEmpty())
            QSettings().remove("Help/supportPage");
        else
            QSettings().setValue("Help/supportPage", c.setting);
        support->trigger();
        if (!c.opened.isEmpty()) {
            expected.append(c.opened);
            EXPECT_EQ(xdgOpen.opened(expected.size()), expected);
        }
    }
    EXPECT_EQ(visibleSheet<QMessageBox>(ui.window.get()), nullptr);
}

TEST_F(QVControllerHelpTest, SupportPageThatNoBrowserTakesIsShownInAnAlertToCopy)
{
    FakeXdgOpen failing(3);
    ui.window->findChild<QAction*>("actionSupport")->trigger();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    EXPECT_TRUE(box->informativeText().contains(QVController::supportPageAddress()))
        << box->informativeText().toStdString();
    EXPECT_EQ(failing.opened(), QStringList{QVController::supportPageAddress()});
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(ui.window.get()) == nullptr; }));
}

} // namespace
