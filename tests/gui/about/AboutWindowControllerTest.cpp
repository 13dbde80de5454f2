// The About window: the window sized around the view it shows, the version label, the About
// command with and without a new version, OK and the skip setting, and the web addresses it opens.
#include "gui/about/AboutWindowController.h"

#include "core/platform/Bundle.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/Geometry.h"
#include "gui/platform/Screen.h"
#include "support/FakeXdgOpen.h"
#include "support/PrintQString.h"
#include "support/UpdateFixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Runs the About window inside the real interface, with update information handed in instead of
// fetched. An offered version goes to the update checker, the controller is told that it has
// loaded, and the menu title and the view shown follow from that. The skip choice lives in
// QSettings, which outlasts a test, so it is forgotten before the interface is made and again
// afterwards. Web addresses are caught by a fake xdg-open. Sizes are checked in coordinates whose
// y grows upwards.
class AboutWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forgetSkippedVersion();
        ui = showInterfacePastStartUp();
        about = ui.controller->aboutWindowController();
        window = ui.window->findChild<QDialog*>("aboutWindow_m");
        aboutView = ui.window->findChild<QWidget*>("aboutView_m");
        newVersionView = ui.window->findChild<QWidget*>("newVersionView_m");
        menu = ui.window->findChild<QAction*>("aboutMenu_m");
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them.
        ASSERT_TRUE(about && window && aboutView && newVersionView && menu);
    }
    void TearDown() override { forgetSkippedVersion(); }

    // Takes the place of a finished update check. The information must be set first, because
    // infoLoaded decides on the menu title from it. In these tests 1.1 counts as newer than the
    // running version and 1.0 does not.
    void offer(double version)
    {
        ui.controller->checkForUpdates()->setUpdateInfo(offeredVersion(version));
        ui.controller->infoLoaded(true);
    }

    LoadedInterface ui;
    AboutWindowController* about = nullptr;
    QDialog* window = nullptr;
    QWidget* aboutView = nullptr;
    QWidget* newVersionView = nullptr;
    QAction* menu = nullptr;
};

TEST_F(AboutWindowControllerTest, WindowFitsPictureViewAndBottomKeepingItsTopEdge)
{
    auto* image = ui.window->findChild<QLabel*>("mainImage_m");
    // Known heights for picture and view make the sum exact: 57 at the bottom, 200 for the view
    // and 100 for the picture give 357.
    platform::setFrame(image, {0, 0, platform::frame(image).width, 100});
    platform::setFrame(aboutView, {0, 0, platform::frame(aboutView).width, 200});
    const platform::Rect before = platform::windowFrame(window);
    about->setType(AboutWindowController::aboutViewType);
    const platform::Rect after = platform::windowFrame(window);
    EXPECT_FLOAT_EQ(after.height, 357);
    EXPECT_FLOAT_EQ(after.width, before.width);
    EXPECT_FLOAT_EQ(after.x, before.x);
    // y is the lower edge, so the top edge is y plus height; it must stay in place while the
    // window grows or shrinks downwards.
    EXPECT_FLOAT_EQ(after.y + after.height, before.y + before.height);
    EXPECT_EQ(platform::frame(aboutView), (platform::Rect{0, 57, before.width, 200}));
    // The picture sits directly on the view: 57 + 200.
    EXPECT_FLOAT_EQ(platform::frame(image).y, 257);
    EXPECT_TRUE(aboutView->isVisibleTo(window));
    EXPECT_FALSE(newVersionView->isVisibleTo(window));

    // The view already shown, or a code of no view: nothing changes.
    platform::setFrame(aboutView, {0, 57, before.width, 150});
    // A new layout would give 57 + 150 + 100 = 307, so a height still at 357 shows that setType
    // returned without doing anything.
    for (int type : {AboutWindowController::aboutViewType, 0, 24}) {
        about->setType(type);
        EXPECT_FLOAT_EQ(platform::windowFrame(window).height, 357) << type;
        EXPECT_EQ(about->activeView(), aboutView) << type;
    }
}

TEST_F(AboutWindowControllerTest, NewVersionViewFitsItsText)
{
    offer(1.1);
    const std::unique_ptr<QTextDocument> info = ui.controller->setupVersionInfo();
    // The result may be null, and it is dereferenced below.
    ASSERT_NE(info, nullptr);
    about->setNewVersionInfo(*info);
    auto* text = ui.window->findChild<QTextEdit*>("newVersionTextView_m");
    const float textHeight = platform::frame(text).height;
    EXPECT_GT(textHeight, 6 * 10) << "six paragraphs";
    EXPECT_FLOAT_EQ(platform::frame(text).y, 51);
    // 51 of the 90 lie below the text, where the check box is, which leaves 39 above it.
    EXPECT_FLOAT_EQ(platform::frame(newVersionView).height, textHeight + 90);
    EXPECT_EQ(text->document()->toPlainText(), info->toPlainText());
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->textInteractionFlags(), Qt::NoTextInteraction);
    auto* skip = ui.window->findChild<QCheckBox*>("skipVersion_m");
    EXPECT_GE(platform::frame(skip).y, 0);
    EXPECT_LE(platform::frame(skip).y + platform::frame(skip).height, 51) << "the check box stays below the text";

    about->setType(AboutWindowController::newVersionViewType);
    const float imageHeight = platform::frame(ui.window->findChild<QLabel*>("mainImage_m")).height;
    // The same sum as for the about view: bottom part, view, picture.
    EXPECT_FLOAT_EQ(platform::windowFrame(window).height, 57 + textHeight + 90 + imageHeight);

    // A shorter announcement in the view already shown: the window follows.
    ui.controller->checkForUpdates()->setUpdateInfo(QVariantMap{{"versionNumber", 1.1}, {"titleMessage", "Short"}});
    // setType is not called again and would do nothing for the view already shown, so
    // setNewVersionInfo has to resize the window itself.
    about->setNewVersionInfo(*ui.controller->setupVersionInfo());
    EXPECT_LT(platform::frame(text).height, textHeight);
    EXPECT_FLOAT_EQ(platform::windowFrame(window).height, 57 + platform::frame(text).height + 90 + imageHeight);
}

TEST_F(AboutWindowControllerTest, AboutCommandShowsTheViewThatFits)
{
    EXPECT_EQ(menu->text(), qtTrId("about"));
    menu->trigger();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(about->activeView(), aboutView);
    // Read from the bundle rather than written out, so the test holds when the version number
    // changes.
    const QString version =
        platform::Bundle::mainBundle().infoDictionary().value("CFBundleShortVersionString").toString();
    EXPECT_FALSE(version.isEmpty());
    EXPECT_EQ(ui.window->findChild<QLabel*>("versionNumber_m")->text(), qtTrId("version") + version);
    const platform::Rect screen = platform::visibleFrame(window);
    const platform::Rect frame = platform::windowFrame(window);
    // One unit of tolerance covers the rounding when the sizes differ by an odd number.
    EXPECT_NEAR(frame.x + frame.width / 2, screen.x + screen.width / 2, 1);
    EXPECT_NEAR(frame.y + frame.height / 2, screen.y + screen.height / 2, 1);

    // A new version: the menu says so, and the command on the open window shows it instead.
    offer(1.1);
    EXPECT_EQ(menu->text(), qtTrId("aboutNewVersion"));
    // Moved off centre first, so that the command's centring of an already open window can be
    // seen.
    window->move(window->pos() + QPoint(40, 40));
    menu->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(about->activeView(), newVersionView);
    EXPECT_NEAR(platform::windowFrame(window).x + platform::windowFrame(window).width / 2, screen.x + screen.width / 2,
                1);
    EXPECT_EQ(window->windowOpacity(), 1.0);

    // An offered version that is not newer gives the about view.
    window->close();
    // The window is closed before this, so the view is chosen afresh on opening; the earlier offer
    // must not linger.
    offer(1.0);
    menu->trigger();
    EXPECT_EQ(about->activeView(), aboutView);
}

TEST_F(AboutWindowControllerTest, OkWritesTheSkipSettingOnlyFromTheNewVersionView)
{
    auto* ok = window->findChild<QAbstractButton*>("okButton");
    auto* skip = ui.window->findChild<QCheckBox*>("skipVersion_m");
    // A value that neither choice of the check box would store, so any write from the about view
    // would show.
    QSettings().setValue("skipVersion", "0.5");
    menu->trigger();
    ok->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QSettings().value("skipVersion").toString(), "0.5") << "the about view leaves it alone";

    offer(1.1);
    // One visit to the new-version view: the skip stored before, the box as the user leaves it,
    // the value that OK stores, and whether the version is still announced afterwards.
    struct Step {
        QString skippedBefore;
        Qt::CheckState box;
        QString stored;
        bool shownAgain;
    };
    // Both earlier skips are below 1.1, so the offer is shown in each round. Checked stores the
    // offered version and silences it; unchecked stores 0, which skips nothing.
    const Step steps[] = {
        {"0.5", Qt::Checked, "1.1", false}, {"1.05", Qt::Unchecked, "0", true}, // clears the earlier skip
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stored.toStdString());
        QSettings().setValue("skipVersion", step.skippedBefore);
        // Opens the new-version view directly, without going through the menu command.
        ui.controller->showNewVersionInfo();
        ASSERT_TRUE(window->isVisible());
        ASSERT_EQ(about->activeView(), newVersionView);
        skip->setCheckState(step.box);
        ok->click();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(QSettings().value("skipVersion").toString(), step.stored);
        EXPECT_EQ(ui.controller->shouldShowNewVersion(), step.shownAgain);
        EXPECT_EQ(menu->text(), qtTrId("about")) << "a skip resets the title, clearing it leaves it";
    }

    // Skipped, the version is announced neither by the command nor by the menu's title.
    skip->setCheckState(Qt::Checked);
    ui.controller->showNewVersionInfo();
    ok->click();
    menu->trigger();
    EXPECT_EQ(about->activeView(), aboutView);
    // The same version reported once more, as by a later check, must not bring the announcement
    // back into the menu title.
    ui.controller->infoLoaded(true);
    EXPECT_EQ(menu->text(), qtTrId("about"));
}

TEST_F(AboutWindowControllerTest, OpensTheWebSiteAndOnlyWebDownloadAddresses)
{
    {
        // The inner block ends this fake before the next one is made, so the site address does not
        // count among the downloads.
        FakeXdgOpen xdgOpen;
        window->findChild<QAbstractButton*>("webSiteButton")->click();
        const QStringList opened = xdgOpen.opened(1);
        EXPECT_EQ(opened, QStringList{AboutWindowController::webSiteAddress()});
        EXPECT_TRUE(opened.value(0).startsWith("https://"));
    }

    FakeXdgOpen xdgOpen;
    struct Case {
        QString address;
        bool opens;
    };
    // Each address opened is awaited before the next case, so that one wrongly handed over shows
    // before the next one that opens; a case that opens comes last.
    const Case cases[] = {
        {"https://example.org/quorvik-1.1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"http://example.org/quorvik-1.1", true},
    };
    // Grows with each address that should open. The whole list is compared, so a refused address
    // that got through would appear between the two web addresses and fail the last case.
    QStringList expected;
    auto* download = window->findChild<QAbstractButton*>("downloadButton");
    for (const Case& c : cases) {
        QVariantMap info = offeredVersion(1.1);
        info["downloadString"] = c.address;
        ui.controller->checkForUpdates()->setUpdateInfo(info);
        // Shown again for every case, so that the button works on the address just set.
        ui.controller->showNewVersionInfo();
        download->click();
        if (c.opens) {
            expected.append(c.address);
            EXPECT_EQ(xdgOpen.opened(expected.size()), expected);
        }
    }
}

TEST_F(AboutWindowControllerTest, WebSiteThatNoBrowserTakesIsShownInAnAlert)
{
    // This fake makes the opening fail, which has to lead to an alert instead of silence.
    FakeXdgOpen failing(3);
    menu->trigger();
    window->findChild<QAbstractButton*>("webSiteButton")->click();
    QMessageBox* box = nullptr;
    // The failure is known only some time after the click, so the alert is awaited; it belongs to
    // the About window, not the main one.
    ASSERT_TRUE(waitUntil([&] { return (box = visibleSheet<QMessageBox>(window)) != nullptr; }));
    // The alert repeats the address, so that the user can still reach the site by hand.
    EXPECT_TRUE(box->informativeText().contains(AboutWindowController::webSiteAddress()))
        << box->informativeText().toStdString();
    box->close();
}

TEST_F(AboutWindowControllerTest, CheckBoxTurnsTheUpdateCheckOnAndOff)
{
    auto* box = ui.window->findChild<QCheckBox*>("checkForUpdates_m");
    menu->trigger();
    EXPECT_FALSE(box->isChecked()) << "the tests run with checks off";
    // Two clicks, on and off again, leave the stored setting as the test found it.
    box->click();
    EXPECT_TRUE(CheckForUpdates::checksEnabled());
    box->click();
    EXPECT_FALSE(CheckForUpdates::checksEnabled());
}

TEST_F(AboutWindowControllerTest, FadesEndShownOrClosedAtFullOpacity)
{
    offer(1.1);
    // The checks follow without waiting, so the window must have reached its final state when each
    // fade call returns.
    ui.controller->fadeInAboutWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowOpacity(), 1.0);
    ui.controller->fadeOutAboutWindow();
    EXPECT_FALSE(window->isVisible());
    // A closed window left transparent would be invisible the next time it is shown without a
    // fade, as showWindow does below.
    EXPECT_EQ(window->windowOpacity(), 1.0);
    about->showWindow(ui.controller);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowOpacity(), 1.0);
}

} // namespace
