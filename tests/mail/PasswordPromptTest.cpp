// The password dialog the mail component asks through: typed into on the UI thread, and asked for
// from a worker thread (the harvesting jobs' and Test Connection's), which waits for the answer.
#include "mail/PasswordPrompt.h"

#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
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

} // namespace
