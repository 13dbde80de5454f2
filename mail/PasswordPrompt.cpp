// The password dialog, built in code: a line of text, the field, the keyring box, OK and Cancel.
#include "mail/PasswordPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

// Builds a modal dialog from the request, runs it and turns the outcome into an optional: nullopt
// when it is cancelled or closed, otherwise the typed text and the state of the box. A call from
// another thread re-enters this same function on the UI thread and brings its result back.
// installPasswordPrompt() hands the function to the mail component as its callback.
std::optional<platform::PasswordAnswer> askForPassword(const platform::PasswordRequest& request)
{
    if (QThread::currentThread() != qApp->thread()) {
        std::optional<platform::PasswordAnswer> answer;
        // Capturing by reference works because this call returns only after the lambda has run.
        // The UI thread must not be waiting for the calling thread meanwhile, or both would block
        // forever.
        QMetaObject::invokeMethod(
            qApp, [&] { answer = askForPassword(request); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("passwordDialog");
    dialog.setWindowTitle(qtTrId("password.title"));
    auto* layout = new QFormLayout(&dialog);
    // One arg() call with three values fills the places in a single pass, so a "%2" inside the
    // user name stays as it is.
    auto* text = new QLabel(qtTrId("password.message").arg(request.username, request.host, request.account), &dialog);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addRow(text);
    if (!request.failure.isEmpty()) {
        auto* failure = new QLabel(qtTrId("password.refused").arg(request.failure), &dialog);
        failure->setTextFormat(Qt::PlainText);
        failure->setWordWrap(true);
        layout->addRow(failure);
    }
    auto* password = new QLineEdit(&dialog);
    password->setObjectName("passwordField");
    password->setEchoMode(QLineEdit::Password);
    layout->addRow(qtTrId("password.field"), password);
    auto* remember = new QCheckBox(qtTrId("password.remember"), &dialog);
    remember->setObjectName("rememberPassword");
    layout->addRow(remember);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The mail component waits for the answer: the one place where a dialog runs its own loop.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK on an empty field still gives an answer, with an empty password, which callers can tell
    // from nullopt.
    return platform::PasswordAnswer{password->text(), remember->isChecked()};
}

void installPasswordPrompt()
{
    platform::setPasswordPrompt(askForPassword);
}
