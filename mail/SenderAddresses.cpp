// The sender addresses of Mail's accounts.
#include "mail/SenderAddresses.h"

#include "mailcomponent/MailPreferences.h"

#include <optional>

namespace {

// The aliases of every preferences record of the account's name.
QStringList aliasesOfAccount(const QVariantList& records, const QString& accountName)
{
    QStringList aliases;
    for (const QVariant& record : records) {
        const QVariantMap fields = record.toMap();
        if (fields.value("AccountName").toString() == accountName)
            aliases.append(platform::emailAliases(fields));
    }
    return aliases;
}

} // namespace

SenderAddresses senderAddresses(platform::MailApplication& mail)
{
    SenderAddresses result;
    try {
        const auto accounts = mail.accounts();
        // The preferences file is read anew, once, and only when an account has aliases to give.
        std::optional<QVariantList> records;
        for (const auto& account : accounts) {
            if (!account->enabled())
                continue;
            result.addresses.append(account->emailAddresses());
            if (account->accountType() == platform::fourCharCode("etit")) {
                if (!records)
                    records = platform::mailAccountRecords();
                result.addresses.append(aliasesOfAccount(*records, account->name()));
            }
        }
    } catch (const platform::MailScriptingError& failure) {
        result.failure = failure.reason();
    }
    return result;
}
