// The passwords of mail accounts: from the account's password command, else the desktop keyring
// (the Secret Service), else asked of the user through the prompt the application installs. A
// password is held in memory only, never written to the preferences file, a log or an error text.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

struct MailAccountSettings;

// Which server of the account the password is for.
enum class MailService { Store, Transport };

struct PasswordRequest {
    QString account;
    QString protocol; // "imap" or "smtp", as the keyring files it
    QString host;
    QString username;
    // Why the last password given did not do, when one did not.
    QString failure;
};

struct PasswordAnswer {
    QString password;
    bool remember = false; // store it in the keyring
};

// Asks the user for a password; nothing when the user declines. Called on any thread.
using PasswordPrompt = std::function<std::optional<PasswordAnswer>(const PasswordRequest&)>;
void setPasswordPrompt(PasswordPrompt prompt);

// The password of the account for the service. Throws MailScriptingError when none can be had.
QString mailPassword(const MailAccountSettings& account, MailService service);
// Holds a password the user typed for this session only, in memory, as a prompt's answer that is
// not remembered: it is used before the keyring until the program ends or a server refuses it.
void usePasswordThisSession(const QString& account, const QString& protocol, const QString& password);
// Forgets a password given this session that the server refused, so that the next use asks anew,
// telling why.
void passwordRefused(const MailAccountSettings& account, MailService service, const QString& failure);

// The Secret Service keyring, attributes application "quorvik", account and protocol. Lookup
// gives nothing when there is no keyring or no such entry; storing and clearing throw
// MailScriptingError when the keyring refuses.
std::optional<QString> keyringPassword(const QString& account, const QString& protocol);
void storeKeyringPassword(const QString& account, const QString& protocol, const QString& password);
void clearKeyringPassword(const QString& account, const QString& protocol);

} // namespace platform
