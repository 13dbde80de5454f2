// The mail component: accounts, the selection, stores and starting the desktop mail program.
#include "core/mail/LocalMailApplication.h"

#include "core/mail/ImapStore.h"
#include "core/mail/LocalOutgoingMessage.h"
#include "core/mail/MaildirStore.h"
#include "core/mail/MessageText.h"

#include <QFileInfo>
#include <QSettings>

#include <vmime/vmime.hpp>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
namespace {

FourCharCode accountTypeCode(const QString& type)
{
    if (type == QLatin1String("DotMacAccount") || type == QLatin1String("iToolsAccount"))
        return fourCharCode("etit");
    if (type == QLatin1String("IMAPAccount"))
        return fourCharCode("etim");
    if (type == QLatin1String("POPAccount"))
        return fourCharCode("etpo");
    return fourCharCode("etun");
}

class LocalMailAccount : public MailAccount
{
public:
    explicit LocalMailAccount(MailAccountSettings settings) : settings_(std::move(settings)) {}
    bool enabled() const override { return settings_.active; }
    QStringList emailAddresses() const override { return settings_.addresses; }
    FourCharCode accountType() const override { return accountTypeCode(settings_.type); }
    QString name() const override { return settings_.name; }
    QString fullName() const override { return settings_.fullName; }

private:
    MailAccountSettings settings_;
};

// Runs a call that reads an account's store; what fails in it is reported with the account's name,
// so that the user knows which account to check.
template <typename Call>
auto readingAccount(const QString& account, Call&& call) -> decltype(call())
{
    const IgnoringExceptions muted;
    try {
        return reportingMailFailures(std::forward<Call>(call));
    } catch (const MailScriptingError& failure) {
        throw MailScriptingError(
            QStringLiteral("The mail of the account \"%1\" cannot be read: %2").arg(account, failure.reason()));
    }
}

// A message of a store, read each time it is asked about and not kept: its sender from its header
// alone, its content from the whole message. One that another program has deleted since the
// selection was taken, or that is no regular file, has neither sender nor content. Messages of
// different files can be read on several threads at once.
class LocalMailMessage : public MailMessage
{
public:
    // The loader gives the message's bytes (with headerOnly, its header and the empty line after
    // it), or nothing when it has gone.
    using Loader = std::function<std::optional<QByteArray>(bool headerOnly)>;
    LocalMailMessage(QString account, Loader load) : account_(std::move(account)), load_(std::move(load)) {}
    QString sender() const override
    {
        return readingAccount(account_, [&] {
            std::optional<QByteArray> header = load_(true);
            return header ? ReceivedMessage(std::move(*header)).sender() : QString();
        });
    }
    QString content() const override
    {
        return readingAccount(account_, [&] {
            std::optional<QByteArray> raw = load_(false);
            return raw ? ReceivedMessage(std::move(*raw)).content() : QString();
        });
    }
    bool readableInParallel() const override { return true; }

private:
    QString account_;
    Loader load_;
};

// A flagged message of an IMAP inbox: its sender from the header fields alone, its content from
// the whole message, each fetched when asked for, with the messages around it.
class ImapMailMessage : public MailMessage
{
public:
    ImapMailMessage(QString account, std::shared_ptr<ImapStore> store, qsizetype index)
        : account_(std::move(account)), store_(std::move(store)), index_(index)
    {}
    QString sender() const override
    {
        if (!sender_)
            sender_ = readingAccount(account_, [&] {
                const auto fields = store_->flaggedInboxMessage(index_, ImapStore::Part::Sender);
                return fields ? ReceivedMessage(*fields).sender() : QString();
            });
        return *sender_;
    }
    QString content() const override
    {
        return readingAccount(account_, [&] {
            const auto raw = store_->flaggedInboxMessage(index_, ImapStore::Part::Whole);
            return raw ? ReceivedMessage(*raw).content() : QString();
        });
    }

private:
    QString account_;
    std::shared_ptr<ImapStore> store_;
    qsizetype index_;
    mutable std::optional<QString> sender_;
};

} // namespace

LocalMailApplication::LocalMailApplication()
    : outgoingMessages_(
          [](const std::shared_ptr<MailOutgoingMessage>& message) {
              if (!std::dynamic_pointer_cast<LocalOutgoingMessage>(message))
                  throw MailScriptingError(QStringLiteral("Only outgoing messages made by Mail can be added to it"));
          },
          [](const std::shared_ptr<MailOutgoingMessage>& message) {
              std::static_pointer_cast<LocalOutgoingMessage>(message)->addedToMail();
          })
{
    // vmime makes its platform handler on first use; make it once, before any two threads can.
    static std::once_flag vmimeReady;
    std::call_once(vmimeReady, [] { vmime::platform::getHandler(); });
}

LocalMailApplication::~LocalMailApplication()
{
    std::vector<std::shared_ptr<LocalOutgoingMessage>> messages;
    for (const auto& message : outgoingMessages_)
        messages.push_back(std::static_pointer_cast<LocalOutgoingMessage>(message));
    LocalOutgoingMessage::writeDraftsLogging(messages);
}

QList<MailAccountSettings> LocalMailApplication::accountSettings()
{
    if (!QFileInfo::exists(mailPreferencesPath())) {
        const MailAccountSettings local = writeDefaultMailPreferences();
        MaildirStore(local.path).create();
    }
    return readMailAccounts();
}

void LocalMailApplication::openStore(const MailAccountSettings& account)
{
    if (account.isImap()) {
        ImapStore(account).connect();
        return;
    }
    if (const QString problem = MaildirStore(account.path, account.draftsMailbox).problem(); !problem.isEmpty())
        throw MailScriptingError(problem);
}

QStringList LocalMailApplication::storeProblems()
{
    QStringList problems;
    try {
        for (const MailAccountSettings& account : accountSettings()) {
            if (!account.active || account.isImap())
                continue;
            const QString problem = MaildirStore(account.path, account.draftsMailbox).problem();
            if (!problem.isEmpty())
                problems.append(QStringLiteral("The account \"%1\": %2").arg(account.name, problem));
        }
    } catch (const MailScriptingError& failure) {
        problems.append(failure.reason());
    }
    return problems;
}

bool LocalMailApplication::isRunning()
{
    return storeProblems().isEmpty();
}

QList<std::shared_ptr<MailMessage>> LocalMailApplication::selection()
{
    // Larger messages are read for their first part only (the header and the start of the text).
    const qint64 sizeLimit = maximumMessageSize();
    QList<std::shared_ptr<MailMessage>> messages;
    for (const MailAccountSettings& account : accountSettings()) {
        if (!account.active)
            continue;
        if (account.isImap()) {
            // One connection for the account's messages, read in batches as the job asks for them.
            const auto store = std::make_shared<ImapStore>(account);
            const qsizetype count = readingAccount(account.name, [&] { return store->flaggedInboxMessages(); });
            for (qsizetype i = 0; i < count; ++i)
                messages.append(std::make_shared<ImapMailMessage>(account.name, store, i));
            continue;
        }
        if (account.path.isEmpty())
            continue;
        const MaildirStore store(account.path);
        const QList<QByteArray> fileNames = readingAccount(account.name, [&] { return store.flaggedInboxMessages(); });
        for (const QByteArray& fileName : fileNames)
            messages.append(
                std::make_shared<LocalMailMessage>(account.name, [store, fileName, sizeLimit](bool headerOnly) {
                    return store.readInboxMessage(fileName, sizeLimit, headerOnly);
                }));
    }
    return messages;
}

QList<std::shared_ptr<MailAccount>> LocalMailApplication::accounts()
{
    QList<std::shared_ptr<MailAccount>> accounts;
    for (const MailAccountSettings& settings : accountSettings())
        accounts.append(std::make_shared<LocalMailAccount>(settings));
    return accounts;
}

ElementArray<MailOutgoingMessage>& LocalMailApplication::outgoingMessages()
{
    return outgoingMessages_;
}

QStringList LocalMailApplication::saveOutgoingMessages(const QList<std::shared_ptr<MailOutgoingMessage>>& messages)
{
    std::vector<std::shared_ptr<LocalOutgoingMessage>> local;
    for (const auto& message : messages) {
        auto ours = std::dynamic_pointer_cast<LocalOutgoingMessage>(message);
        if (!ours)
            throw MailScriptingError(QStringLiteral("Only outgoing messages made by Mail can be saved"));
        local.push_back(std::move(ours));
    }
    return LocalOutgoingMessage::writeDrafts(local);
}

std::shared_ptr<ScriptingObject> LocalMailApplication::makeObject(const QString& scriptingClass,
                                                                  const QVariantMap& properties)
{
    if (scriptingClass == QLatin1String("outgoing message"))
        return std::make_shared<LocalOutgoingMessage>(properties);
    if (LocalRecipient::isRecipientClass(scriptingClass))
        return std::make_shared<LocalRecipient>(scriptingClass, properties);
    throw MailScriptingError(QStringLiteral("Mail has no scripting class \"%1\"").arg(scriptingClass));
}

} // namespace platform
