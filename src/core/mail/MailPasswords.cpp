// Mail account passwords: a password command run without a shell, libsecret, the user's prompt.
#include "core/mail/MailPasswords.h"

#include "core/mail/MailConnection.h"
#include "core/mail/MailPreferences.h"
#include "core/mail/MailScriptingError.h"
#include "core/platform/InheritedDescriptors.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>

#include <algorithm>

// GLib names a field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <mutex>
#include <utility>

namespace platform {
namespace {

// Guards prompt(), typedPasswords() and refusals(). It is not recursive, so it is let go before a
// password command, the keyring or the prompt is called.
std::mutex passwordsMutex;

// Empty until setPasswordPrompt() is called; without a prompt, mailPassword() throws where it
// would have to ask.
PasswordPrompt& prompt()
{
    static PasswordPrompt current;
    return current;
}

// Passwords the user typed this session without keeping them, and why the last one was refused.
QHash<QString, QString>& typedPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}
// Uses the same keys as typedPasswords(). An entry here makes mailPassword() pass over the keyring
// until a new password is given.
QHash<QString, QString>& refusals()
{
    static QHash<QString, QString> reasons;
    return reasons;
}

// Lookup, store and clear have to name the same three attributes, or they miss each other's items.
// SECRET_SCHEMA_DONT_MATCH_NAME makes the attributes alone decide a match, and the entry with a
// null name ends their list.
const SecretSchema* schema()
{
    static const SecretSchema passwordSchema = {"org.quorvik.MailAccount",
                                                SECRET_SCHEMA_DONT_MATCH_NAME,
                                                {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                 {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                 {"protocol", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                                 {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                                0,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr,
                                                nullptr};
    return &passwordSchema;
}

// These words are written into the keyring as the "protocol" attribute, so changing one would
// leave passwords already stored under it unfound.
QString protocolOf(MailService service)
{
    return service == MailService::Store ? QStringLiteral("imap") : QStringLiteral("smtp");
}

// The line break keeps the two parts apart: account "Work" with "imap" gives "Work\nimap",
// distinct from its "smtp" entry, as one account can have two passwords.
QString keyOf(const QString& account, const QString& protocol)
{
    return account + '\n' + protocol;
}

// A command line split as a desktop entry's Exec key is: at spaces, except inside double quotes,
// where a backslash makes the next '"', '`', '$' or '\' literal.
QStringList execArguments(const QString& command)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Kept apart from current being empty, so that a pair of quotes with nothing between them
    // still counts as an argument: cmd "" x gives three.
    bool inArgument = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        // Before any other character the backslash stays as it is, and so it does outside quotes.
        if (quoted && c == '\\' && i + 1 < command.size() && QStringLiteral("\"`$\\").contains(command.at(i + 1))) {
            current += command.at(++i);
        } else if (c == '"') {
            // Quotes do not end an argument, they only switch how spaces are read: a"b c"d becomes
            // the single argument ab cd. A quote left open runs to the end of the command.
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.append(std::exchange(current, QString()));
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

// More than any password; a command that prints more without ending its line is stopped.
constexpr qsizetype maxPasswordLine = 4096;

// The first line of the command's output. The command is split as a desktop entry's Exec line
// and run without a shell, within the command timeout. Only that line is kept: once it has
// ended, the rest of the output is dropped and the command is given a second to finish (so that
// its exit status still tells a failure from a password) before it is stopped.
QString commandPassword(const QString& account, const QString& command)
{
    QStringList arguments = execArguments(command);
    // This throws every time; the QString return type is there so that "return fail(...)" fits the
    // function.
    const auto fail = [&](const QString& reason) -> QString {
        throw MailScriptingError(QStringLiteral("The password command of the account \"%1\" %2").arg(account, reason));
    };
    if (arguments.isEmpty())
        return fail(QStringLiteral("is empty"));
    const QString program = arguments.takeFirst();
    QProcess process;
    // Error output is discarded, so it cannot mix with the password, and nothing has to read it.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier(closeDescriptorsOnExec);
    process.start(program, arguments);
    // A command that reads its standard input finds the end at once instead of waiting for text
    // that will not come.
    process.closeWriteChannel();
    // One deadline covers both the start and the wait for the first line, so a slow start leaves
    // less time for the output.
    const QDeadlineTimer deadline(MailDeadlines().command);
    if (!process.waitForStarted(int(deadline.remainingTime())))
        return fail(QStringLiteral("cannot be started: %1").arg(process.errorString()));
    const auto stop = [&] {
        process.kill();
        process.waitForFinished(5000);
    };
    QByteArray output;
    qsizetype end = -1;
    while (end < 0 && output.size() <= maxPasswordLine) {
        // No output before the deadline, or none can come: the command has until then to end.
        const bool more = process.waitForReadyRead(int(deadline.remainingTime()));
        if (!more && process.state() != QProcess::NotRunning &&
            !process.waitForFinished(int(deadline.remainingTime()))) {
            stop();
            return fail(QStringLiteral("did not finish in time and was stopped"));
        }
        // Read even when waiting reported nothing more, to pick up what arrived while the command
        // was ending. A command that prints its password without a line break and exits leaves end
        // at -1, and its whole output is used.
        output += process.readAllStandardOutput();
        end = output.indexOf('\n');
        if (!more)
            break;
    }
    if (end >= 0)
        output.truncate(end);
    // Measured after the cut, so the limit applies to the first line and not to whatever the same
    // read brought after it.
    if (output.size() > maxPasswordLine) {
        stop();
        return fail(QStringLiteral("printed more than %1 KB without ending its line, and was stopped")
                        .arg(maxPasswordLine / 1024));
    }
    // The grace is cut short when the command's own deadline is nearer: with 300 ms left it lasts
    // 300 ms.
    const QDeadlineTimer grace(std::min<qint64>(1000, deadline.remainingTime()));
    // Output is read and dropped while waiting, so a command that goes on printing is not held up
    // by a full pipe and does not pile up data here.
    while (process.state() != QProcess::NotRunning && !grace.hasExpired()) {
        if (!process.waitForReadyRead(int(grace.remainingTime())))
            process.waitForFinished(int(grace.remainingTime()));
        process.readAllStandardOutput();
    }
    // A command still running after the grace is stopped and its line is used all the same. One
    // that has ended must have exited normally with status 0, or what it printed is not taken as a
    // password.
    if (process.state() != QProcess::NotRunning)
        stop();
    else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QStringLiteral("failed with exit status %1").arg(process.exitCode()));
    if (output.endsWith('\r'))
        output.chop(1);
    if (output.isEmpty())
        return fail(QStringLiteral("printed no password"));
    return QString::fromUtf8(output);
}

// Takes over the error: its message is copied, then it is freed before the throw. `what` carries
// its preposition, as in "stored in", to fit the sentence below.
[[noreturn]] void failSecret(const char* what, const QString& account, GError* error)
{
    const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    throw MailScriptingError(QStringLiteral("The password of the account \"%1\" cannot be %2 the keyring: %3")
                                 .arg(account, QString::fromLatin1(what), reason));
}

} // namespace

// A mailPassword() call that has already copied the earlier prompt goes on with that one; later
// calls get the replacement.
void setPasswordPrompt(PasswordPrompt replacement)
{
    std::lock_guard lock(passwordsMutex);
    prompt() = std::move(replacement);
}

// A failed lookup, as when no keyring service runs, gives the same empty result as a missing
// password, so that mailPassword() can go on to ask the user.
std::optional<QString> keyringPassword(const QString& account, const QString& protocol)
{
    GError* error = nullptr;
    // The attributes are name and value pairs ended by a null pointer. The temporary UTF-8 arrays
    // live until the end of this statement, which is long enough because the call is synchronous.
    gchar* password =
        secret_password_lookup_sync(schema(), nullptr, &error, "application", "quorvik", "account",
                                    account.toUtf8().constData(), "protocol", protocol.toUtf8().constData(), nullptr);
    if (error)
        g_error_free(error);
    if (!password)
        return std::nullopt;
    const QString text = QString::fromUtf8(password);
    // The string belongs to libsecret, whose own free function also wipes it, so it is not
    // released with g_free().
    secret_password_free(password);
    return text;
}

void storeKeyringPassword(const QString& account, const QString& protocol, const QString& password)
{
    GError* error = nullptr;
    // The label is what keyring managers show; lookups go by the attributes. Storing again with
    // the same attributes replaces the earlier password.
    const QByteArray label = QStringLiteral("Quorvik: %1 (%2)").arg(account, protocol).toUtf8();
    if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                    password.toUtf8().constData(), nullptr, &error, "application", "quorvik", "account",
                                    account.toUtf8().constData(), "protocol", protocol.toUtf8().constData(), nullptr))
        failSecret("stored in", account, error);
}

void clearKeyringPassword(const QString& account, const QString& protocol)
{
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "application", "quorvik", "account",
                               account.toUtf8().constData(), "protocol", protocol.toUtf8().constData(), nullptr);
    // The call's result is false both for a failure and when nothing matched, so the error alone
    // is checked: clearing a password that was not stored is no failure.
    if (error)
        failSecret("removed from", account, error);
}

// The sources are tried in a fixed order: the account's command, a password typed this session,
// the keyring, the user. An account with a command uses nothing else, and the command runs again
// on each call.
QString mailPassword(const MailAccountSettings& account, MailService service)
{
    const bool store = service == MailService::Store;
    const QString command = store ? account.passwordCommand : account.smtpPasswordCommand;
    if (!command.isEmpty())
        return commandPassword(account.name, command);
    const QString protocol = protocolOf(service);
    const QString key = keyOf(account.name, protocol);
    QString failure;
    PasswordPrompt ask;
    {
        std::lock_guard lock(passwordsMutex);
        if (typedPasswords().contains(key))
            return typedPasswords().value(key);
        failure = refusals().value(key);
        // The prompt is copied under the lock and called after it is released. It may wait long
        // for the user, and calling setPasswordPrompt() or usePasswordThisSession() from inside it
        // would otherwise block forever.
        ask = prompt();
    }
    // A password the server refused is not taken from the keyring again: the user is asked.
    if (failure.isEmpty())
        if (std::optional<QString> kept = keyringPassword(account.name, protocol))
            return *kept;
    const QString host = store ? account.hostname : account.smtpHostname;
    if (!ask)
        throw MailScriptingError(
            QStringLiteral("The account \"%1\" has no password for %2 in the keyring and no password command")
                .arg(account.name, host));
    // The refusal reason goes along with the request, empty when the user is asked simply because
    // no password was found.
    const std::optional<PasswordAnswer> answer =
        ask({account.name, protocol, host, store ? account.username : account.smtpUsername, failure});
    // No answer, as opposed to an empty password, ends the attempt and changes neither the typed
    // passwords nor the refusals.
    if (!answer)
        throw MailScriptingError(
            QStringLiteral("No password was given for the account \"%1\" on %2").arg(account.name, host));
    // Comes before the session entry is made: if the keyring cannot store the password, this
    // throws and nothing is recorded below.
    if (answer->remember)
        storeKeyringPassword(account.name, protocol, answer->password);
    std::lock_guard lock(passwordsMutex);
    // A password that was also put in the keyring is entered here too, so later calls find it
    // without a lookup.
    typedPasswords().insert(key, answer->password);
    refusals().remove(key);
    return answer->password;
}

// The protocol has to be spelled as protocolOf() gives it, "imap" or "smtp", or mailPassword()
// will not find the entry. Dropping the refusal lets the keyring be consulted again once the
// session entry is gone.
void usePasswordThisSession(const QString& account, const QString& protocol, const QString& password)
{
    const QString key = keyOf(account, protocol);
    std::lock_guard lock(passwordsMutex);
    typedPasswords().insert(key, password);
    refusals().remove(key);
}

void passwordRefused(const MailAccountSettings& account, MailService service, const QString& failure)
{
    // A command's password is not kept, so there is nothing to forget: the next call runs the
    // command again.
    if (!(service == MailService::Store ? account.passwordCommand : account.smtpPasswordCommand).isEmpty())
        return;
    const QString key = keyOf(account.name, protocolOf(service));
    std::lock_guard lock(passwordsMutex);
    typedPasswords().remove(key);
    // With the typed password gone and the reason noted, the next mailPassword() skips the keyring
    // and asks, passing the reason on. The reason must not be empty, since an empty one reads as
    // no refusal. The keyring item itself stays until it is replaced or cleared.
    refusals().insert(key, failure);
}

} // namespace platform
