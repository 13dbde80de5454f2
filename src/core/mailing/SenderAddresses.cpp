// The sender addresses of Mail's accounts.
#include "core/mailing/SenderAddresses.h"

#include "core/mail/MailPreferences.h"

#include <QCoreApplication>
#include <QSet>

#include <optional>

namespace {

// The aliases of every preferences record of the account's name.
QStringList aliasesOfAccount(const QVariantList& records, const QString& accountName)
{
    QStringList aliases;
    for (const QVariant& record : records) {
        const QVariantMap fields = record.toMap();
        // Records are matched by name, so two records of the same name both give their aliases.
        if (fields.value("AccountName").toString() == accountName)
            aliases.append(platform::emailAliases(fields));
    }
    return aliases;
}

} // namespace

SenderAddresses senderAddresses(platform::MailApplication& mail)
{
    SenderAddresses result;
    // A failure partway keeps the senders gathered so far and returns them with the reason.
    try {
        const auto accounts = mail.accounts();
        // The preferences file is read anew, once, and only when an account has aliases to give.
        std::optional<QVariantList> records;
        for (const auto& account : accounts) {
            if (!account->enabled())
                continue;
            const QStringList addresses = account->emailAddresses();
            const QString name = account->name();
            const QString fullName = account->fullName();
            const auto append = [&](const QStringList& gathered) {
                for (const QString& address : gathered)
                    result.senders.append({address, name, fullName});
            };
            append(addresses);
            if (account->accountType() == platform::fourCharCode("etit")) {
                // The optional tells "not read yet" from "read, but empty", so an empty file is
                // not read again for the next account.
                if (!records)
                    records = platform::mailAccountRecords();
                // Aliases follow the account's own addresses; duplicates are not removed.
                append(aliasesOfAccount(*records, name));
            }
        }
    } catch (const platform::MailScriptingError& failure) {
        result.failure = failure.reason();
    }
    return result;
}

// Same order and length as senderTitles gives for the same senders, so an index into one fits the
// other.
QStringList SenderAddresses::addresses() const
{
    QStringList list;
    for (const SenderAddress& sender : senders)
        list.append(sender.address);
    return list;
}

QStringList senderTitles(const QList<SenderAddress>& senders)
{
    // Counts distinct account names, not senders: two addresses of "Home" are shown without the
    // account, but one more from "Work" puts the account's name into all three titles.
    QSet<QString> accounts;
    for (const SenderAddress& sender : senders)
        accounts.insert(sender.accountName);
    QStringList titles;
    for (const SenderAddress& sender : senders) {
        const QString named = sender.fullName.isEmpty()
            ? sender.address
            : qtTrId("senderWithFullName").arg(sender.fullName, sender.address);
        titles.append(accounts.size() > 1 ? qtTrId("senderOfAccount").arg(named, sender.accountName) : named);
    }
    return titles;
}
