// The question at the first start whether Quorvik may look for new versions: asked once, before
// the reminder and after the mail accounts' alert, one sheet at a time; not looking unless the
// user says yes; the answer stored where the About window's check box keeps it.
#include "core/formats/PropertyList.h"
#include "core/mail/MailPreferences.h"
#include "gui/mainwindow/QVController.h"
#include "support/HttpServer.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/UpdateFixtures.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Plays a first start against a local HTTP server whose request count shows whether a version file
// was fetched. SetUp removes the stored answer and points the update settings at that server, so
// settings must be in place before a test calls showMainInterface. The tests then follow the chain
// of sheets on the window, answering one and waiting for the next, with the reminder as the sign
// that the question is settled.
class UpdateQuestionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings settings;
        // A missing value is what makes the question due. A stored false would not do, since it
        // already counts as an answer.
        settings.remove("Update/check");
        settings.setValue("Update/url", server.url("/QVUpdate.plist"));
        settings.setValue("Update/reachabilityHost", "127.0.0.1");
        // The reminder has to be allowed here, because the tests wait for it to appear after the
        // question.
        settings.setValue("dontShowRemeber", false);
        server.serve("/QVUpdate.plist", {platform::writePropertyList(offeredVersion(1.1))});
    }
    void TearDown() override
    {
        QSettings settings;
        settings.remove("Update");
        // Leaves an answer stored and the reminder off, so that neither sheet comes up in later
        // tests that share these settings.
        settings.setValue("Update/check", false);
        settings.setValue("dontShowRemeber", true);
    }

    // The question, once it is the sheet on the window.
    static QMessageBox* waitForQuestion(QWidget* window)
    {
        QMessageBox* box = nullptr;
        waitUntil([&] {
            box = visibleSheet<QMessageBox>(window);
            return box && box->text() == qtTrId("updateQuestion");
        });
        // The text is compared again because the wait can run out while box points to some other
        // message sheet. The caller then gets null and not the wrong box.
        return box && box->text() == qtTrId("updateQuestion") ? box : nullptr;
    }

    HttpServer server;
};

TEST_F(UpdateQuestionTest, LooksOnlyWhenTheUserSaysYesThenShowsTheReminder)
{
    struct Case {
        const char* answer;
        bool allowed;
    };
    const Case cases[] = {{"escape", false}, {"updateQuestionNo", false}, {"updateQuestionYes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The round before has stored its answer, so without this only the first case would be
        // asked.
        QSettings().remove("Update/check");
        // The server lives through all three rounds and its count keeps rising, so each round
        // measures from its own start.
        const int requestsBefore = server.requests("/QVUpdate.plist");
        LoadedInterface ui = showMainInterface();
        auto* reminder = ui.window->findChild<QDialog*>("rememberWindow_m");
        QMessageBox* question = waitForQuestion(ui.window.get());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(question->informativeText().contains("127.0.0.1")) << question->informativeText().toStdString();
        EXPECT_EQ(question->defaultButton()->text(), qtTrId("updateQuestionNo"));
        // That something does not happen cannot be waited for with a condition, so a fixed time
        // gives a second sheet or an early request the chance to show up.
        QTest::qWait(300);
        EXPECT_FALSE(reminder->isVisible()) << "one sheet at a time";
        EXPECT_EQ(server.requests("/QVUpdate.plist"), requestsBefore) << "nothing fetched before the answer";

        if (QString(c.answer) == "escape")
            QTest::keyClick(question, Qt::Key_Escape);
        else
            clickButton(question, qtTrId(c.answer));
        EXPECT_TRUE(waitUntil([&] { return reminder->isVisible(); }));
        // Checked apart from the value, because a missing key also reads as false and the two
        // refusals would pass with nothing stored.
        ASSERT_TRUE(QSettings().contains("Update/check"));
        EXPECT_EQ(QSettings().value("Update/check").toBool(), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(waitUntil([&] { return server.requests("/QVUpdate.plist") == requestsBefore + 1; }));
        }
        // After a yes the count has already gone up by one. The further wait shows that no second
        // request follows, and after a refusal that none comes at all.
        QTest::qWait(300);
        EXPECT_EQ(server.requests("/QVUpdate.plist"), requestsBefore + (c.allowed ? 1 : 0));
        reminder->close();
    }
}

TEST_F(UpdateQuestionTest, AskedOnlyUntilAnswered)
{
    // Both answers must silence the question: a stored false means no, not unanswered.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        QSettings().setValue("Update/check", stored);
        LoadedInterface ui = showMainInterface();
        auto* reminder = ui.window->findChild<QDialog*>("rememberWindow_m");
        ASSERT_TRUE(waitUntil([&] { return reminder->isVisible(); }));
        EXPECT_EQ(visibleSheet<QMessageBox>(ui.window.get()), nullptr);
        EXPECT_EQ(QSettings().value("Update/check").toBool(), stored);
        reminder->close();
    }
}

TEST_F(UpdateQuestionTest, WaitsForTheMailAccountsAlert)
{
    QTemporaryDir folder;
    // The account's folder is never created, which gives the start-up a mail alert to show before
    // the question.
    mailtest::writeMailPreferences({mailtest::maildirAccount("Home", folder.filePath("missing"), {"me@example.org"})});
    // Runs on each way out of the test, also when a failed ASSERT returns early.
    const auto restore = qScopeGuard([] { QFile::remove(platform::mailPreferencesPath()); });
    LoadedInterface ui = showMainInterface();
    auto* reminder = ui.window->findChild<QDialog*>("rememberWindow_m");
    QMessageBox* alert = nullptr;
    // Takes whichever message sheet comes first; the text check that follows proves it is the
    // accounts' alert and not the question.
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("mailNotRunning"));
    clickButton(alert, qtTrId("later"));
    QMessageBox* question = waitForQuestion(ui.window.get());
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(reminder->isVisible());
    clickButton(question, qtTrId("updateQuestionNo"));
    EXPECT_TRUE(waitUntil([&] { return reminder->isVisible(); }));
    reminder->close();
}

} // namespace
