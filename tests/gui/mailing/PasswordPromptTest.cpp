// The password dialog the mail component asks through: typed into on the UI thread, and asked for
// from a worker thread (the harvesting jobs' and Test Connection's), which waits for the answer or
// for its job to be stopped.
#include "gui/mailing/PasswordPrompt.h"
#include "core/mail/MailPreferences.h"
#include "core/mail/MailScriptingError.h"
#include "core/platform/Job.h"

#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Answers the dialog once it is up: types the password, ticks the box as asked, presses OK or
// Cancel.
void answerWhenShown(const QString& password, bool remember, bool accept)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "passwordDialog")
            return;
        poll->stop();
        poll->deleteLater();
        QTest::keyClicks(dialog->findChild<QLineEdit*>("passwordField"), password);
        dialog->findChild<QCheckBox*>("rememberPassword")->setChecked(remember);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    poll->start(20);
}

const platform::PasswordRequest request{"Work", "imap", "imap.example.org", "me", {}};

TEST(PasswordPromptTest, TheTypedPasswordAndTheKeyringChoiceComeBack)
{
    answerWhenShown("typed secret", true, true);
    const auto answer = askForPassword(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->password, "typed secret");
    EXPECT_TRUE(answer->remember);

    answerWhenShown("ignored", false, false);
    EXPECT_FALSE(askForPassword(request).has_value());
}

TEST(PasswordPromptTest, AWorkerThreadWaitsForTheDialogOnTheUiThread)
{
    answerWhenShown("from the worker", false, true);
    std::optional<platform::PasswordAnswer> answer;
    std::atomic<bool> done{false};
    QThread* worker = QThread::create([&] {
        answer = askForPassword(request);
        done.store(true);
    });
    worker->start();
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    worker->wait();
    delete worker;
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->password, "from the worker");
    EXPECT_FALSE(answer->remember);
}

// A job that goes while its work waits for the dialog: the window's thread, which waits for the
// work, is the one the dialog runs on. The dialog is answered as Cancel and the work's question
// gets no answer, so the mail component fails the call as no password given.
TEST(PasswordPromptTest, AJobThatGoesWhileItsWorkWaitsForTheDialogEndsAtOnce)
{
    platform::setPasswordPrompt([](const platform::PasswordRequest& asked) { return askForPassword(asked); });
    platform::MailAccountSettings account;
    account.name = "Work";
    account.hostname = "imap.example.org";
    account.username = "me";
    std::atomic<bool> answered{false};
    QString failure;
    auto job = std::make_unique<platform::Job>();
    qint64 goingMs = -1;
    QTimer goWhenAsked;
    QObject::connect(&goWhenAsked, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "passwordDialog")
            return;
        goWhenAsked.stop();
        QElapsedTimer going;
        going.start();
        job.reset();
        goingMs = going.elapsed();
    });
    goWhenAsked.start(20);
    job->runThenCallback(
        [&](platform::JobControl&) {
            try {
                platform::mailPassword(account, platform::MailService::Store);
                answered = true;
            } catch (const platform::MailScriptingError& error) {
                failure = error.reason();
            }
        },
        [] {});
    ASSERT_TRUE(waitUntil([&] { return goingMs >= 0; }, 10000));
    EXPECT_LT(goingMs, 1000);
    EXPECT_FALSE(answered);
    EXPECT_EQ(failure, "No password was given for the account \"Work\" on imap.example.org");
    EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 1000))
        << "the dialog was answered";
    platform::setPasswordPrompt({});
}

} // namespace
