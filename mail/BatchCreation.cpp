// The creation loop of a mailing, in the order Mail expects its calls for each message.
#include "mail/BatchCreation.h"

#include "mailcomponent/MailPreferences.h"

namespace {

const QString toRecipient = QStringLiteral("to recipient");
const QString ccRecipient = QStringLiteral("cc recipient");
const QString bccRecipient = QStringLiteral("bcc recipient");

// The preferences record of the first enabled account that has the address among its addresses
// or aliases (letter case aside), as the mail component chooses the account of a sender.
QVariantMap senderAccountRecord(const QString& address)
{
    for (const QVariant& entry : platform::mailAccountRecords()) {
        const QVariantMap record = entry.toMap();
        const platform::MailAccountSettings account = platform::mailAccountFromRecord(record);
        if (account.active && account.owns(address))
            return record;
    }
    return {};
}

// "Full Name" <address>, the name a quoted string so that commas, angle brackets and quotes in it
// stay part of the name; the bare address when the account gives no full name.
QString senderWithFullName(const QString& address)
{
    QString name = senderAccountRecord(address).value("FullUserName").toString();
    if (name.isEmpty())
        return address;
    name.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return QStringLiteral("\"%1\" <%2>").arg(name, address);
}

void addRecipients(platform::MailApplication& mail, platform::MailOutgoingMessage& outgoing,
                   const BatchMessage& message, const QString& batch)
{
    const auto recipient = [&mail](const QString& scriptingClass, const QString& address) {
        return mail.make<platform::MailRecipient>(scriptingClass, {{"address", address}});
    };
    switch (RecipientMode(message.recipientMode)) {
    case RecipientMode::To: outgoing.toRecipients().add(recipient(toRecipient, batch)); break;
    case RecipientMode::Cc:
    case RecipientMode::Bcc: {
        const bool cc = RecipientMode(message.recipientMode) == RecipientMode::Cc;
        const auto to = recipient(toRecipient, message.toAddress);
        const auto copy = recipient(cc ? ccRecipient : bccRecipient, batch);
        outgoing.toRecipients().add(to);
        (cc ? outgoing.ccRecipients() : outgoing.bccRecipients()).add(copy);
        break;
    }
    default: break;
    }
}

} // namespace

BatchCreationResult createBatchMessages(platform::MailApplication& mail, const BatchMessage& message,
                                        const QStringList& batches,
                                        const std::function<bool(qsizetype done)>& beforeBatch)
{
    BatchCreationResult result;
    if (batches.isEmpty())
        return result;
    const QString sender = senderWithFullName(message.sender);
    const QVariantMap properties{{"subject", message.subject}, {"content", message.content}};
    try {
        for (const QString& batch : batches) {
            if (beforeBatch && !beforeBatch(result.created))
                break;
            // The message is let go at the end of each round.
            const auto outgoing =
                mail.make<platform::MailOutgoingMessage>(QStringLiteral("outgoing message"), properties);
            mail.outgoingMessages().add(outgoing);
            outgoing->setSender(sender);
            outgoing->setVisible(true);
            addRecipients(mail, *outgoing, message, batch);
            ++result.created;
        }
    } catch (const platform::MailScriptingError& failure) {
        result.failure = failure.reason();
    }
    return result;
}

QString senderAccountName(const QString& address)
{
    return senderAccountRecord(address).value("AccountName").toString();
}
