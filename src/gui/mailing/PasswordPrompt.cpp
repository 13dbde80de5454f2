// The password dialog, built in code: a line of text, the field, the keyring box, OK and Cancel.
#include "gui/mailing/PasswordPrompt.h"

#include "core/platform/Job.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// A worker's question, handed to the UI thread. The worker waits for the answer or for its job to
// stop, whichever comes first: the window's thread may be waiting for that job to end (a pane or
// window that goes stops its jobs and waits for them), so a stop answers Cancel.
struct PendingQuestion {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    std::optional<platform::PasswordAnswer> answer;
    // On the UI thread only: the dialog while it is up.
    QPointer<QDialog> dialog;
};

std::optional<platform::PasswordAnswer> askFromWorker(const platform::PasswordRequest& request)
{
    const auto question = std::make_shared<PendingQuestion>();
    QMetaObject::invokeMethod(
        qApp,
        [question, request] {
            {
                const std::lock_guard lock(question->mutex);
                if (question->abandoned)
                    return;
            }
            std::optional<platform::PasswordAnswer> answer = askForPassword(request, &question->dialog);
            const std::lock_guard lock(question->mutex);
            question->answer = std::move(answer);
            question->done = true;
            question->answered.notify_all();
        },
        Qt::QueuedConnection);

    const std::stop_token stop = platform::Job::currentStopToken();
    // The stop is asked for on the UI thread (Stop, or a window going): the dialog closes as Cancel.
    const std::stop_callback closeDialog(stop, [question] {
        QMetaObject::invokeMethod(
            qApp,
            [question] {
                if (question->dialog)
                    question->dialog->reject();
            },
            QThread::currentThread() == qApp->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
    });
    // The stop is looked at every tenth of a second as well as when the answer comes, so that no
    // wake-up lost between the two threads can keep the worker (and a window joining it) waiting.
    std::unique_lock lock(question->mutex);
    while (!question->done) {
        if (stop.stop_requested()) {
            question->abandoned = true;
            return std::nullopt;
        }
        question->answered.wait_for(lock, std::chrono::milliseconds(100));
    }
    return std::move(question->answer);
}

} // namespace

std::optional<platform::PasswordAnswer> askForPassword(const platform::PasswordRequest& request,
                                                       QPointer<QDialog>* shown)
{
    if (QThread::currentThread() != qApp->thread())
        return askFromWorker(request);
    // On the heap: the window it belongs to may go while it is up, and its children with it.
    const QPointer<QDialog> dialog = new QDialog(QApplication::activeWindow());
    if (shown)
        *shown = dialog;
    dialog->setObjectName("passwordDialog");
    dialog->setWindowTitle(qtTrId("password.title"));
    auto* layout = new QFormLayout(dialog);
    auto* text = new QLabel(qtTrId("password.message").arg(request.username, request.host, request.account), dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addRow(text);
    if (!request.failure.isEmpty()) {
        auto* failure = new QLabel(qtTrId("password.refused").arg(request.failure), dialog);
        failure->setTextFormat(Qt::PlainText);
        failure->setWordWrap(true);
        layout->addRow(failure);
    }
    auto* password = new QLineEdit(dialog);
    password->setObjectName("passwordField");
    password->setEchoMode(QLineEdit::Password);
    layout->addRow(qtTrId("password.field"), password);
    auto* remember = new QCheckBox(qtTrId("password.remember"), dialog);
    remember->setObjectName("rememberPassword");
    layout->addRow(remember);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The mail component waits for the answer: the one place where a dialog runs its own loop.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return std::nullopt;
    std::optional<platform::PasswordAnswer> answer;
    if (accepted)
        answer = platform::PasswordAnswer{password->text(), remember->isChecked()};
    delete dialog;
    return answer;
}

void installPasswordPrompt()
{
    platform::setPasswordPrompt([](const platform::PasswordRequest& request) { return askForPassword(request); });
}
