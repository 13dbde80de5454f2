// The password dialog through which the mail component asks the user for a password that neither
// the keyring nor a password command gives, with "Remember in keyring".
#pragma once

#include "core/mail/MailPasswords.h"

#include <QPointer>

class QDialog;

// Shows the dialog on the UI thread, waiting for the answer (shown, if given, points to the dialog
// while it is up); the dialog or its window going is a Cancel. From a worker the request is handed
// to the UI thread and the worker waits for the answer, or for its job (platform::Job) to be
// stopped, which closes the dialog as Cancel.
std::optional<platform::PasswordAnswer> askForPassword(const platform::PasswordRequest& request,
                                                       QPointer<QDialog>* shown = nullptr);
// Installs askForPassword() as the mail component's prompt, for the whole application.
void installPasswordPrompt();
