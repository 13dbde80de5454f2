// The start-up reminder sheet: shown half a second after each start until it is closed with its
// box ticked, once per run, only for its own window; its help button opens the manual and leaves
// it up; its texts stay readable in light and dark palettes.
#include "gui/about/RememberWindowController.h"

#include "core/mail/MailPreferences.h"
#include "core/platform/Bundle.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/Help.h"
#include "gui/platform/HelpWindow.h"
#include "support/Contrast.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Runs the reminder sheet on the real main interface and checks when it appears, what closing it
// stores and how it is drawn. Each test builds a Start, which stands for one start of the program,
// then runs the event loop until the sheet or the sender pop-up reaches the expected state. The
// key below links one Start to the next: it lives in QSettings, so a choice stored by one is read
// by a later one. A test that needs the sheet must therefore begin with the key absent or false.
const QString preference = QStringLiteral("dontShowRemeber");

// The members initialise in declaration order and must keep it: the sheet is looked up in the
// window, and the box in the sheet. Both are plain pointers into the window's children, so they
// are good only while ui holds that window.
struct Start {
    LoadedInterface ui = showMainInterface();
    QDialog* sheet = ui.window->findChild<QDialog*>("rememberWindow_m");
    QCheckBox* box = sheet->findChild<QCheckBox*>("dontShowAgain_m");

    // Waits for the deferred start-up, which fills the sender pop-up just before the reminder is due.
    bool waitForDeferredStartUp()
    {
        auto* senders = ui.window->findChild<QComboBox*>("fromEmails_m");
        return waitUntil([&] { return senders->count() > 0; });
    }
    RememberWindowController* controller() const
    {
        return platform::WindowController::windowController<RememberWindowController>(sheet);
    }
};

class RememberWindowControllerTest : public ::testing::Test
{
protected:
    // With the key absent, a test begins like a first start.
    void SetUp() override { QSettings().remove(preference); }
    void TearDown() override
    {
        // The help window belongs to a shared object rather than to a Start, so it would stay open
        // after the test that opened it.
        if (platform::HelpWindow* window = platform::Help::sharedHelp().window())
            window->close();
        // A stored true suppresses the reminder, so main windows built later on the same settings
        // do not get the sheet.
        QSettings().setValue(preference, true);
    }
};

TEST_F(RememberWindowControllerTest, ShownAtEachStartUntilClosedWithTheBoxTicked)
{
    struct Run {
        bool shown;
        bool tick; // when shown: the box as it is closed
    };
    // The rows are one sequence, not independent cases, because the settings are not cleared
    // between them. The third row stores true, and that is why the last two expect no sheet.
    const Run runs[] = {
        {true, false},                  // a first start, with no choice stored
        {true, false},                  // an unticked box stores false: shown again
        {true, true},   {false, false}, // never again
        {false, false},
    };
    int n = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(n++);
        Start start;
        // Waits for something that happens in both kinds of run; waiting for the sheet itself
        // would time out in the rows that expect none.
        ASSERT_TRUE(start.waitForDeferredStartUp());
        ASSERT_EQ(start.sheet->isVisible(), run.shown);
        if (!run.shown)
            continue;
        EXPECT_EQ(start.sheet->parentWidget(), start.ui.window.get());
        EXPECT_EQ(start.sheet->windowModality(), Qt::WindowModal);
        EXPECT_FALSE(start.box->isChecked());
        start.box->setChecked(run.tick);
        start.sheet->findChild<QPushButton*>("closeButton")->click();
        EXPECT_FALSE(start.sheet->isVisible());
        // Checked apart from the value: a missing key also reads as false, so after an unticked
        // close the next line alone could not tell a stored false from nothing stored.
        EXPECT_TRUE(QSettings().contains(preference));
        EXPECT_EQ(QSettings().value(preference).toBool(), run.tick);
    }
}

TEST_F(RememberWindowControllerTest, WaitsForTheMailAccountsAlertAtStartUp)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing");
    // The account's folder is never created, and that is what raises the alert this test needs.
    mailtest::writeMailPreferences({mailtest::maildirAccount("Home", missing, {"me@example.org"})});
    // The other tests start with the default account.
    const auto restore = qScopeGuard([] { QFile::remove(platform::mailPreferencesPath()); });
    // Later brings the reminder at once; Open Accounts once the Accounts window is closed.
    for (const QString& button : {qtTrId("later"), qtTrId("openMail")}) {
        SCOPED_TRACE(button.toStdString());
        QSettings().remove(preference);
        Start start;
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (box = visibleSheet<QMessageBox>(start.ui.window.get())) != nullptr; }));
        EXPECT_TRUE(
            box->informativeText().contains(QStringLiteral("\"Home\": the folder %1 does not exist").arg(missing)))
            << box->informativeText().toStdString();
        // A sheet shown too early needs the event loop to appear, so the loop runs for a while
        // before its absence is checked.
        QTest::qWait(200);
        EXPECT_FALSE(start.sheet->isVisible()) << "one sheet at a time";
        clickButton(box, button);
        if (button == qtTrId("openMail")) {
            auto* accounts = start.ui.window->findChild<QDialog*>("AccountsWindow");
            ASSERT_TRUE(waitUntil([&] { return accounts && accounts->isVisible(); }));
            QTest::qWait(200);
            EXPECT_FALSE(start.sheet->isVisible()) << "the reminder waits for the Accounts window";
            accounts->close();
        }
        EXPECT_TRUE(waitUntil([&] { return start.sheet->isVisible(); }));
    }
}

TEST_F(RememberWindowControllerTest, NotOfferedAgainInARunOnceClosed)
{
    // Three separate ways out: the button's click, Escape, which QDialog turns into reject(), and
    // close(), which goes through the close event. The loop demands the same result of each.
    const std::function<void(QDialog*)> closings[] = {
        [](QDialog* sheet) { sheet->findChild<QPushButton*>("closeButton")->click(); },
        [](QDialog* sheet) { QTest::keyClick(sheet, Qt::Key_Escape); },
        [](QDialog* sheet) { sheet->close(); },
    };
    int n = 0;
    for (const auto& close : closings) {
        SCOPED_TRACE(n++);
        QSettings().remove(preference);
        Start start;
        ASSERT_TRUE(waitUntil([&] { return start.sheet->isVisible(); }));
        EXPECT_FALSE(start.controller()->hasShownWindow());
        close(start.sheet);
        EXPECT_FALSE(start.sheet->isVisible());
        EXPECT_TRUE(start.controller()->hasShownWindow());
        // The default is true, so a missing key fails here too; only a stored false passes.
        EXPECT_EQ(QSettings().value(preference, true).toBool(), false) << "closed with the box unticked";
        // The stored false would permit the sheet, so this refusal comes from its having been
        // shown already in this run.
        EXPECT_FALSE(RememberWindowController::perpareToShowWindow(start.sheet));
    }
}

TEST_F(RememberWindowControllerTest, OnlyTheReminderWindowIsOfferedAndOnlyWithoutTheChoiceStored)
{
    Start start;
    auto* message = start.ui.window->findChild<QDialog*>("messageWindow_m");
    EXPECT_FALSE(RememberWindowController::perpareToShowWindow(nullptr));
    EXPECT_FALSE(RememberWindowController::perpareToShowWindow(message));
    EXPECT_FALSE(RememberWindowController::perpareToShowWindow(start.ui.window.get()));
    // The refusals above ran with no choice stored, so they depend on the window passed in. From
    // here the window is the right one and only the stored value changes.
    QSettings().setValue(preference, false);
    EXPECT_TRUE(RememberWindowController::perpareToShowWindow(start.sheet));
    QSettings().setValue(preference, true);
    EXPECT_FALSE(RememberWindowController::perpareToShowWindow(start.sheet));
}

TEST_F(RememberWindowControllerTest, HelpButtonOpensTheManualAndLeavesTheSheetUp)
{
    Start start;
    ASSERT_TRUE(waitUntil([&] { return start.sheet->isVisible(); }));
    start.sheet->findChild<QPushButton*>("helpButton")->click();
    platform::HelpWindow* help = platform::Help::sharedHelp().window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->browser()->source().toLocalFile(),
              platform::Bundle::mainBundle().resourcePath() + "/QuorvikHelp/index.html");
    QTest::qWait(50);
    EXPECT_TRUE(start.sheet->isVisible());
    EXPECT_FALSE(start.controller()->hasShownWindow());
    EXPECT_FALSE(QSettings().contains(preference));
}

TEST_F(RememberWindowControllerTest, TextsAreReadableInLightAndDarkPalettes)
{
    const QPalette original = QApplication::palette();
    const QPalette palettes[] = {original, darkPalette()};
    for (const QPalette& palette : palettes) {
        // Set before the Start, so that the widgets are built under the palette being tested.
        QApplication::setPalette(palette);
        QSettings().remove(preference);
        Start start;
        ASSERT_TRUE(waitUntil([&] { return start.sheet->isVisible(); }));
        for (QLabel* label : start.sheet->findChildren<QLabel*>()) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_GE(drawnTextContrast(label->grab().toImage()), 4.5);
        }
        // The check box's title alone, without its box.
        QStyleOptionButton option;
        // The style works out the title's place from the option's rectangle and state, so these
        // are copied from the real box first.
        option.initFrom(start.box);
        option.text = start.box->text();
        const QRect title = start.box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, start.box);
        const QImage drawn = start.box->grab().toImage();
        // The title is in logical pixels but the grabbed image is in device pixels. At a ratio of
        // 2, a title at (20, 0) sized 100 by 16 is copied from (40, 0) at 200 by 32.
        EXPECT_GE(drawnTextContrast(drawn.copy(
                      QRect(title.topLeft() * drawn.devicePixelRatio(), title.size() * drawn.devicePixelRatio()))),
                  4.5);
        EXPECT_NE(start.box->palette().color(QPalette::WindowText), palette.color(QPalette::WindowText)) << "muted";
    }
    QApplication::setPalette(original);
}

TEST_F(RememberWindowControllerTest, TheSheetIsLaidOutToItsTextsAtEveryFontSize)
{
    const QFont normal = QApplication::font();
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        QFont larger = normal;
        larger.setPointSizeF(normal.pointSizeF() * scale);
        QApplication::setFont(larger);
        Start start;
        ASSERT_TRUE(start.waitForDeferredStartUp());
        ASSERT_TRUE(waitUntil([&] { return start.sheet->isVisible(); }));
        // Lets pending layout work finish, so that the sizes read below are final.
        QApplication::processEvents();
        // Every label gets the height its wrapped text needs, the check box its whole title, and
        // no two of them overlap.
        QList<QWidget*> parts;
        for (QLabel* label : start.sheet->findChildren<QLabel*>()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
            parts.append(label);
        }
        EXPECT_GE(start.box->width(), start.box->sizeHint().width());
        EXPECT_GE(start.box->height(), start.box->sizeHint().height());
        parts.append(start.box);
        // geometry() is relative to a widget's parent, so these comparisons, and the one with the
        // sheet's rectangle, hold for parts placed directly on the sheet.
        for (QWidget* a : parts)
            for (QWidget* b : parts)
                if (a != b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " " << b->objectName().toStdString();
                }
        for (QWidget* part : parts)
            EXPECT_TRUE(start.sheet->rect().contains(part->geometry())) << part->objectName().toStdString();
        // Closing with the box unticked stores false, so the next font size gets its sheet without
        // the key being removed.
        start.sheet->close();
    }
    QApplication::setFont(normal);
}

} // namespace
