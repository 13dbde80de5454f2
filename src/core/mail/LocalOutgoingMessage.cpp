// Outgoing messages: drafts in the sender's account, sending through its transport.
#include "core/mail/LocalOutgoingMessage.h"

#include "core/mail/ImapStore.h"
#include "core/mail/LocalMailApplication.h"
#include "core/mail/MailTransport.h"
#include "core/mail/MaildirStore.h"
#include "core/mail/StoredDraft.h"
#include "core/platform/SystemLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <vmime/vmime.hpp>

#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
namespace {

const QString toRecipient = QStringLiteral("to recipient");
const QString ccRecipient = QStringLiteral("cc recipient");
const QString bccRecipient = QStringLiteral("bcc recipient");

// The texts of the properties the class knows; any other property is refused.
QHash<QString, QString> knownProperties(const QString& scriptingClass, const QVariantMap& properties,
                                        const QStringList& names)
{
    QHash<QString, QString> values;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!names.contains(it.key()))
            throw MailScriptingError(
                QStringLiteral("The class \"%1\" has no property \"%2\"").arg(scriptingClass, it.key()));
        values.insert(it.key(), it.value().toString());
    }
    return values;
}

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

// IMAP stores of this thread logged in to while drafts for them wait, so that a wrong password
// or an untrusted server fails the call that made the draft, and the draft then goes over the
// same connection. They stay logged in while an application object of this thread lives, so that
// the drafts of a whole mailing go over one login, and close with the last.
thread_local std::map<QString, std::shared_ptr<ImapStore>> openImapStores;
thread_local int imapSessionsKeepers = 0;

std::shared_ptr<ImapStore> imapStore(const MailAccountSettings& account)
{
    std::shared_ptr<ImapStore>& store = openImapStores[account.name];
    if (!store)
        store = std::make_shared<ImapStore>(account);
    return store;
}

// What the drafts of this thread that wait to be delivered together share: the mail accounts read
// for the first of them and the Drafts folders made for them. Forgotten once they are delivered,
// so that each run of drafts sees the accounts and folders as they are then.
struct WaitingDrafts {
    std::optional<QList<MailAccountSettings>> accounts;
    QSet<QString> madeFolders;
};
thread_local WaitingDrafts waitingDrafts;

// Drafts of this thread with changes not yet written. They are written when the event loop gets
// control back, so that the run of calls that makes a message (subject and content, sender,
// recipients one by one) ends in one file, delivered whole.
thread_local std::vector<std::weak_ptr<LocalOutgoingMessage>> pendingDrafts;

} // namespace

QStringList LocalOutgoingMessage::writeDrafts(const std::vector<std::shared_ptr<LocalOutgoingMessage>>& messages)
{
    QStringList errors(qsizetype(messages.size()));
    std::vector<size_t> writing;
    QList<PendingDraft> drafts;
    for (size_t i = 0; i < messages.size(); ++i) {
        try {
            if (auto draft = messages[i]->draftToWrite()) {
                writing.push_back(i);
                drafts.append(std::move(*draft));
            }
        } catch (const MailScriptingError& failure) {
            errors[qsizetype(i)] = failure.reason();
        }
    }
    deliverDrafts(drafts);
    for (size_t j = 0; j < writing.size(); ++j) {
        try {
            messages[writing[j]]->draftDelivered(drafts[qsizetype(j)]);
        } catch (const MailScriptingError& failure) {
            errors[qsizetype(writing[j])] = failure.reason();
        }
    }
    return errors;
}

void LocalOutgoingMessage::writeDraftsLogging(const std::vector<std::shared_ptr<LocalOutgoingMessage>>& messages)
{
    for (const QString& error : writeDrafts(messages))
        if (!error.isEmpty())
            systemLog(error);
}

void LocalOutgoingMessage::deliverDrafts(QList<PendingDraft>& drafts)
{
    QList<MaildirStore::Draft> maildir;
    QList<qsizetype> maildirDrafts;
    std::map<QString, QList<qsizetype>> imapDrafts;
    for (qsizetype i = 0; i < drafts.size(); ++i) {
        const PendingDraft& draft = drafts.at(i);
        if (draft.account.isImap()) {
            imapDrafts[draft.account.name].append(i);
        } else {
            // Stores hold messages with the line ends of the system.
            maildir.append({draft.account.path,
                            draft.account.draftsMailbox,
                            QByteArray(draft.message).replace("\r\n", "\n"),
                            {},
                            {}});
            maildirDrafts.append(i);
        }
    }
    MaildirStore::deliverDrafts(maildir);
    for (qsizetype i = 0; i < maildir.size(); ++i) {
        drafts[maildirDrafts.at(i)].delivered = maildir.at(i).path;
        drafts[maildirDrafts.at(i)].error = maildir.at(i).error;
    }
    for (const auto& [account, indexes] : imapDrafts) {
        QList<ImapStore::Draft> appended;
        for (qsizetype i : indexes)
            appended.append({drafts.at(i).message, drafts.at(i).replaces, {}, {}});
        imapStore(drafts.at(indexes.first()).account)->appendDrafts(appended);
        for (qsizetype j = 0; j < indexes.size(); ++j) {
            drafts[indexes.at(j)].delivered = appended.at(j).delivered;
            drafts[indexes.at(j)].error = appended.at(j).error;
        }
    }
    if (imapSessionsKeepers == 0)
        openImapStores.clear();
    waitingDrafts = {};
}

LocalOutgoingMessage::ImapSessionsKept::ImapSessionsKept()
{
    ++imapSessionsKeepers;
}

LocalOutgoingMessage::ImapSessionsKept::~ImapSessionsKept()
{
    if (--imapSessionsKeepers == 0)
        openImapStores.clear();
}

namespace {

void writePendingDrafts()
{
    std::vector<std::shared_ptr<LocalOutgoingMessage>> messages;
    for (const auto& pending : std::exchange(pendingDrafts, {}))
        if (auto message = pending.lock())
            messages.push_back(std::move(message));
    LocalOutgoingMessage::writeDraftsLogging(messages);
}

void scheduleDraft(std::weak_ptr<LocalOutgoingMessage> message)
{
    if (pendingDrafts.empty()) {
        QTimer::singleShot(0, writePendingDrafts);
        static std::once_flag atQuit;
        if (auto* application = QCoreApplication::instance())
            std::call_once(atQuit, [application] {
                QObject::connect(application, &QCoreApplication::aboutToQuit, application, writePendingDrafts);
            });
    }
    pendingDrafts.push_back(std::move(message));
}

} // namespace

bool LocalRecipient::isRecipientClass(const QString& scriptingClass)
{
    return scriptingClass == toRecipient || scriptingClass == ccRecipient || scriptingClass == bccRecipient;
}

LocalRecipient::LocalRecipient(QString scriptingClass, const QVariantMap& properties)
    : scriptingClass_(std::move(scriptingClass)),
      address_(knownProperties(scriptingClass_, properties, {"address"}).value("address"))
{
    // A recipient the message could not carry fails here, not in the draft written later.
    checkRecipients(address_);
}

LocalOutgoingMessage::LocalOutgoingMessage(const QVariantMap& properties)
    : to_(acceptOnly(toRecipient), [this](const auto&) { draftChanged(); }),
      cc_(acceptOnly(ccRecipient), [this](const auto&) { draftChanged(); }),
      bcc_(acceptOnly(bccRecipient), [this](const auto&) { draftChanged(); }),
      date_(QDateTime::currentDateTime()),
      messageId_(reportingMailFailures(newMessageId))
{
    const QHash<QString, QString> values =
        knownProperties(QStringLiteral("outgoing message"), properties, {"subject", "content"});
    subject_ = values.value("subject");
    content_ = values.value("content");
}

LocalOutgoingMessage::~LocalOutgoingMessage()
{
    try {
        writeDraft();
    } catch (const MailScriptingError& failure) {
        systemLog(failure.reason());
    }
}

void LocalOutgoingMessage::setSender(const QString& sender)
{
    // A sender that is not one address is refused before it reaches the message.
    reportingMailFailures([&] { senderAddress(sender); });
    sender_ = sender;
    // The draft goes to the new sender's account: that account is checked now, too.
    if (draftPending_)
        draftAccount_ = draftAccount();
    draftChanged();
}

void LocalOutgoingMessage::setVisible(bool visible)
{
    visible_ = visible;
    draftChanged();
}

void LocalOutgoingMessage::addedToMail()
{
    inMail_ = true;
    draftChanged();
}

void LocalOutgoingMessage::send()
{
    if (!inMail_)
        throw MailScriptingError(QStringLiteral("The message is not among the outgoing messages"));
    MailAccountSettings account;
    reportingMailFailures([&] {
        OutgoingFields sent = fields();
        const MailEnvelope envelope = envelopeOf(sent);
        // Bcc recipients are in the envelope only.
        sent.bccAddresses.clear();
        const QByteArray bytes = QByteArray::fromStdString(buildOutgoingMessage(sent)->generate());
        account = sendingAccount(LocalMailApplication::accountSettings());
        sendThroughAccount(bytes, envelope, account);
    });
    draftPending_ = false;
    if (!draftPath_.isEmpty()) {
        QFile::remove(draftPath_);
        draftPath_.clear();
    }
    if (!draftUid_.isEmpty()) {
        // Sent, it is no longer a draft; one that cannot be removed stays for the user to delete.
        try {
            ImapStore(account).deleteDraft(std::exchange(draftUid_, QString()));
        } catch (const MailScriptingError& failure) {
            systemLog(failure.reason());
        }
    }
}

void LocalOutgoingMessage::draftChanged()
{
    if (!visible_ || !inMail_)
        return;
    if (!draftPending_) {
        // What can be checked now fails the call that made the change, not the later write; the
        // account found is the one the draft is written to.
        draftAccount_ = draftAccount();
        draftPending_ = true;
        scheduleDraft(weak_from_this());
    }
}

void LocalOutgoingMessage::writeDraft()
{
    if (auto draft = draftToWrite()) {
        QList<PendingDraft> drafts{std::move(*draft)};
        deliverDrafts(drafts);
        draftDelivered(drafts.first());
    }
}

std::optional<LocalOutgoingMessage::PendingDraft> LocalOutgoingMessage::draftToWrite()
{
    if (!std::exchange(draftPending_, false) || !visible_)
        return std::nullopt;
    const MailAccountSettings account = draftAccount_;
    const QByteArray message =
        reportingMailFailures([&] { return QByteArray::fromStdString(buildOutgoingMessage(fields())->generate()); });
    return PendingDraft{account, message, draftUid_, {}, {}};
}

void LocalOutgoingMessage::draftDelivered(const PendingDraft& draft)
{
    if (!draft.error.isEmpty())
        throw MailScriptingError(draft.error);
    if (!draftPath_.isEmpty())
        QFile::remove(draftPath_);
    draftPath_.clear();
    draftUid_.clear();
    (draft.account.isImap() ? draftUid_ : draftPath_) = draft.delivered;
    draftDigest_ = platform::draftDigest(draft.message);
}

MailAccountSettings LocalOutgoingMessage::draftAccount() const
{
    if (!waitingDrafts.accounts)
        waitingDrafts.accounts = LocalMailApplication::accountSettings();
    const MailAccountSettings account = sendingAccount(*waitingDrafts.accounts);
    if (account.isImap()) {
        imapStore(account)->connect();
        return account;
    }
    const QString folder = account.path + QLatin1Char('\n') + account.draftsMailbox;
    try {
        if (!waitingDrafts.madeFolders.contains(folder)) {
            MaildirStore(account.path, account.draftsMailbox).create();
            waitingDrafts.madeFolders.insert(folder);
        }
    } catch (const MailScriptingError& failure) {
        throw MailScriptingError(
            QStringLiteral("The account \"%1\" cannot take drafts: %2").arg(account.name, failure.reason()));
    }
    return account;
}

OutgoingFields LocalOutgoingMessage::fields() const
{
    return {subject_, content_, sender_, addresses(to_), addresses(cc_), addresses(bcc_), date_, messageId_};
}

MailAccountSettings LocalOutgoingMessage::sendingAccount(const QList<MailAccountSettings>& accounts) const
{
    const QString address = reportingMailFailures([&] { return senderAddress(sender_); });
    const MailAccountSettings* first = nullptr;
    for (const MailAccountSettings& account : accounts) {
        if (!account.active)
            continue;
        if (!address.isEmpty() && account.owns(address))
            return account;
        if (!first)
            first = &account;
    }
    if (!first)
        throw MailScriptingError(QStringLiteral("No mail account is enabled"));
    return *first;
}

} // namespace platform
