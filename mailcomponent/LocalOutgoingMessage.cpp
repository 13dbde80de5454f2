// Outgoing messages: drafts in the sender's account, sending through its transport.
#include "mailcomponent/LocalOutgoingMessage.h"

#include "mailcomponent/LocalMailApplication.h"
#include "mailcomponent/MailTransport.h"
#include "mailcomponent/MaildirStore.h"

#include <QFile>
#include <QHash>

#include <vmime/vmime.hpp>

namespace platform {
namespace {

// Compared letter for letter. The same three constants decide which classes makeObject() accepts
// as recipients and which list a recipient may join.
const QString toRecipient = QStringLiteral("to recipient");
const QString ccRecipient = QStringLiteral("cc recipient");
const QString bccRecipient = QStringLiteral("bcc recipient");

// The texts of the properties the class knows; any other property is refused.
QHash<QString, QString> knownProperties(const QString& scriptingClass, const QVariantMap& properties, const QStringList& names)
{
    QHash<QString, QString> values;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!names.contains(it.key()))
            throw MailScriptingError(QStringLiteral("The class \"%1\" has no property \"%2\"").arg(scriptingClass, it.key()));
        values.insert(it.key(), it.value().toString());
    }
    return values;
}

// Makes the check for one recipient list: a bcc recipient added to the To list is refused, and so
// is null. The class name is captured by value because the check outlives this call.
ElementArray<MailRecipient>::Accept acceptOnly(const QString& scriptingClass)
{
    return [scriptingClass](const std::shared_ptr<MailRecipient>& recipient) {
        if (!recipient || recipient->scriptingClass() != scriptingClass)
            throw MailScriptingError(QStringLiteral("Only a %1 can be added to this list").arg(scriptingClass));
    };
}

QStringList addresses(const ElementArray<MailRecipient>& recipients)
{
    QStringList texts;
    for (const auto& recipient : recipients)
        texts.append(recipient->address());
    return texts;
}

QByteArray maildirBytes(const vmime::message& message)
{
    // Stores hold messages with the line ends of the system.
    return QByteArray::fromStdString(message.generate()).replace("\r\n", "\n");
}

} // namespace

bool LocalRecipient::isRecipientClass(const QString& scriptingClass)
{
    return scriptingClass == toRecipient || scriptingClass == ccRecipient || scriptingClass == bccRecipient;
}

LocalRecipient::LocalRecipient(QString scriptingClass, const QVariantMap& properties)
    : scriptingClass_(std::move(scriptingClass))
    , address_(knownProperties(scriptingClass_, properties, {"address"}).value("address"))
{
}

LocalOutgoingMessage::LocalOutgoingMessage(const QVariantMap& properties)
    : to_(acceptOnly(toRecipient), [this](const auto&) { saveDraftIfVisible(); })
    , cc_(acceptOnly(ccRecipient), [this](const auto&) { saveDraftIfVisible(); })
    , bcc_(acceptOnly(bccRecipient), [this](const auto&) { saveDraftIfVisible(); })
    , draftName_(MaildirStore::newUniqueName())
{
    const QHash<QString, QString> values = knownProperties(QStringLiteral("outgoing message"), properties, {"subject", "content"});
    subject_ = values.value("subject");
    content_ = values.value("content");
}

void LocalOutgoingMessage::setSender(const QString& sender)
{
    sender_ = sender;
    saveDraftIfVisible();
}

void LocalOutgoingMessage::setVisible(bool visible)
{
    visible_ = visible;
    saveDraftIfVisible();
}

void LocalOutgoingMessage::addedToMail()
{
    inMail_ = true;
    saveDraftIfVisible();
}

void LocalOutgoingMessage::send()
{
    if (!inMail_)
        throw MailScriptingError(QStringLiteral("The message is not among Mail's outgoing messages"));
    reportingMailFailures([&] { sendThroughAccount(buildOutgoingMessage(fields()), sendingAccount()); });
    if (!draftPath_.isEmpty()) {
        QFile::remove(draftPath_);
        draftPath_.clear();
    }
}

void LocalOutgoingMessage::saveDraftIfVisible()
{
    if (!visible_ || !inMail_)
        return;
    const MailAccountSettings account = sendingAccount();
    if (account.path.isEmpty())
        throw MailScriptingError(QStringLiteral("The account %1 has no mailbox folder for drafts").arg(account.name));
    const QByteArray bytes = reportingMailFailures([&] { return maildirBytes(*buildOutgoingMessage(fields())); });
    const QString path = MaildirStore(account.path).saveDraft(draftName_, bytes);
    // A new sender may have moved the draft to another account.
    if (!draftPath_.isEmpty() && draftPath_ != path)
        QFile::remove(draftPath_);
    draftPath_ = path;
}

OutgoingFields LocalOutgoingMessage::fields() const
{
    return {subject_, content_, sender_, addresses(to_), addresses(cc_), addresses(bcc_)};
}

MailAccountSettings LocalOutgoingMessage::sendingAccount() const
{
    const QString address = reportingMailFailures([&] { return senderAddress(sender_); });
    const QList<MailAccountSettings> accounts = LocalMailApplication::accountSettings();
    // Points into accounts, which lives until the return has copied the account.
    const MailAccountSettings* first = nullptr;
    for (const MailAccountSettings& account : accounts) {
        if (!account.active)
            continue;
        // The first enabled account that owns the address wins. If A is disabled, B is enabled and
        // C is enabled and owns the address, C is chosen; when no enabled account owns it, or the
        // sender is empty, B is.
        if (!address.isEmpty() && account.owns(address))
            return account;
        if (!first)
            first = &account;
    }
    if (!first)
        throw MailScriptingError(QStringLiteral("Mail has no enabled account"));
    return *first;
}

} // namespace platform
