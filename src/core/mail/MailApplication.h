// Mail as the program drives it: an application object found by bundle identifier, its accounts,
// the selected messages, and outgoing messages made by scripting-class name. Every failing call
// throws MailScriptingError.
#pragma once

#include "core/mail/ElementArray.h"
#include "core/mail/MailScriptingError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace platform {

// A four-character code as the scripting interface gives enumerated values.
using FourCharCode = quint32;
constexpr FourCharCode fourCharCode(const char (&code)[5])
{
    return FourCharCode(quint8(code[0])) << 24 | FourCharCode(quint8(code[1])) << 16 |
        FourCharCode(quint8(code[2])) << 8 | FourCharCode(quint8(code[3]));
}

class ScriptingObject
{
public:
    virtual ~ScriptingObject() = default;
};

class MailAccount : public ScriptingObject
{
public:
    virtual bool enabled() const = 0;
    virtual QStringList emailAddresses() const = 0;
    // 'etit' for the .Mac type, 'etim' IMAP, 'etpo' POP, 'etun' anything else.
    virtual FourCharCode accountType() const = 0;
    virtual QString name() const = 0;
    // The user's name as the From line of the account's messages shows it; empty if none.
    virtual QString fullName() const = 0;
};

// A message in one of Mail's mailboxes.
class MailMessage : public ScriptingObject
{
public:
    // As Mail shows it: "Name <address>", or the bare address.
    virtual QString sender() const = 0;
    // The body as plain text.
    virtual QString content() const = 0;
    // Whether sender() and content() of different messages may run on several threads at once.
    virtual bool readableInParallel() const { return false; }
};

// A "to recipient", "cc recipient" or "bcc recipient". Its address may hold several addresses,
// each followed by a comma; each becomes a recipient of the message.
class MailRecipient : public ScriptingObject
{
public:
    virtual QString scriptingClass() const = 0;
    virtual QString address() const = 0;
};

class MailOutgoingMessage : public ScriptingObject
{
public:
    virtual QString sender() const = 0;
    virtual void setSender(const QString& sender) = 0;
    // A visible message is shown to the user, unsent, to check and send.
    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual ElementArray<MailRecipient>& toRecipients() = 0;
    virtual ElementArray<MailRecipient>& ccRecipients() = 0;
    virtual ElementArray<MailRecipient>& bccRecipients() = 0;
    virtual void send() = 0;
    // The Message-ID the message's draft carries, without angle brackets; empty when unknown.
    virtual QString messageId() const { return {}; }
    // The fingerprint of the draft last stored (draftDigest()); empty when none is.
    virtual QString draftDigest() const { return {}; }
};

class MailApplication : public ScriptingObject
{
public:
    static constexpr const char* bundleIdentifier = "com.apple.Mail";

    // A new application object for "com.apple.Mail"; null for any other identifier.
    static std::shared_ptr<MailApplication> applicationWithBundleIdentifier(const QString& identifier);
    // Stands another implementation in for Mail (tests use a failing one); an empty factory
    // brings the mail component back.
    using Factory = std::function<std::shared_ptr<MailApplication>()>;
    static void setFactory(Factory factory);

    // Never throws: a Mail that cannot be reached does not run.
    virtual bool isRunning() = 0;
    // The selected messages, copied into the list at once.
    virtual QList<std::shared_ptr<MailMessage>> selection() = 0;
    virtual QList<std::shared_ptr<MailAccount>> accounts() = 0;
    virtual ElementArray<MailOutgoingMessage>& outgoingMessages() = 0;
    // Saves the drafts of these outgoing messages now, delivered together, and gives for each
    // message why its draft is not stored: an empty text once its store confirmed it (or when it
    // had nothing to save). A failing store fails its drafts, not the call.
    virtual QStringList saveOutgoingMessages(const QList<std::shared_ptr<MailOutgoingMessage>>& messages) = 0;
    // An object of the scripting class ("outgoing message", "to recipient", "cc recipient",
    // "bcc recipient") with the properties given at creation.
    virtual std::shared_ptr<ScriptingObject> makeObject(const QString& scriptingClass,
                                                        const QVariantMap& properties) = 0;

    // makeObject() as the type the caller expects.
    template <typename T>
    std::shared_ptr<T> make(const QString& scriptingClass, const QVariantMap& properties)
    {
        auto object = std::dynamic_pointer_cast<T>(makeObject(scriptingClass, properties));
        if (!object)
            throw MailScriptingError(QStringLiteral("\"%1\" is not of the class asked for").arg(scriptingClass));
        return object;
    }
};

} // namespace platform
