// The creation loop of a mailing, in the order Mail expects its calls for each message.
#include "core/mailing/BatchCreation.h"

#include "core/mail/MailPreferences.h"

#include <utility>

namespace {

const QString toRecipient = QStringLiteral("to recipient");
const QString ccRecipient = QStringLiteral("cc recipient");
const QString bccRecipient = QStringLiteral("bcc recipient");
// How many drafts are made before they are saved together: enough to deliver them in one flush
// to disk, or for the server's work on them to outweigh the round trip of the exchange (a server
// takes a few ms per draft), few enough for Stop and the progress to follow closely.
constexpr qsizetype draftsSavedTogether = 50;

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
    qsizetype next = 0;
    bool stopped = false;
    while (next < batches.size() && !result.failure && !stopped) {
        // The drafts of a run of batches are delivered together: one flush to disk, one exchange
        // with the server.
        const qsizetype first = next;
        QList<std::shared_ptr<platform::MailOutgoingMessage>> made;
        std::shared_ptr<platform::MailOutgoingMessage> outgoing;
        try {
            for (; next < batches.size() && next - first < draftsSavedTogether; ++next) {
                if (beforeBatch && !beforeBatch(result.created)) {
                    stopped = true;
                    break;
                }
                outgoing = mail.make<platform::MailOutgoingMessage>(QStringLiteral("outgoing message"), properties);
                mail.outgoingMessages().add(outgoing);
                outgoing->setSender(sender);
                outgoing->setVisible(true);
                addRecipients(mail, *outgoing, message, batches.at(next));
                made.append(std::exchange(outgoing, nullptr));
            }
        } catch (const platform::MailScriptingError& failure) {
            // An invisible message has no draft.
            if (outgoing)
                outgoing->setVisible(false);
            result.failure = failure.reason();
        }
        const QStringList errors = mail.saveOutgoingMessages(made);
        std::optional<QString> refused;
        for (qsizetype i = 0; i < made.size(); ++i) {
            if (errors.value(i).isEmpty()) {
                ++result.created;
                result.messageIds.append(made.at(i)->messageId());
                result.digests.append(made.at(i)->draftDigest());
            } else {
                result.notCreated.append(first + i + 1);
                refused = refused.value_or(errors.at(i));
            }
        }
        // A refused draft comes before the batch whose making failed.
        if (refused)
            result.failure = refused;
    }
    if (result.failure)
        for (; next < batches.size(); ++next)
            result.notCreated.append(next + 1);
    return result;
}

QString batchRanges(const QList<qsizetype>& numbers)
{
    QStringList runs;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype last = i;
        while (last + 1 < numbers.size() && numbers.at(last + 1) == numbers.at(last) + 1)
            ++last;
        runs.append(last == i ? QString::number(numbers.at(i))
                              : QStringLiteral("%1–%2").arg(numbers.at(i)).arg(numbers.at(last)));
        i = last + 1;
    }
    return runs.join(QLatin1String(", "));
}

QString senderAccountName(const QString& address)
{
    return senderAccountRecord(address).value("AccountName").toString();
}

QString draftsAccountShown(const QString& address)
{
    const QString account = senderAccountName(address);
    return account.isEmpty() ? address : account;
}
