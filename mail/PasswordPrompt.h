// The password dialog through which the mail component asks the user for a password that neither
// the keyring nor a password command gives, with "Remember in keyring".
#pragma once

#include "mailcomponent/MailPasswords.h"

class QWidget;

// Shows the dialog on the UI thread, waiting for the answer; from another thread the request is
// handed to the UI thread and the caller waits for it there.
std::optional<platform::PasswordAnswer> askForPassword(const platform::PasswordRequest& request);
// Installs askForPassword() as the mail component's prompt, for the whole application.
void installPasswordPrompt();
