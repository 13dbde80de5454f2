// The sender addresses of Mail's accounts.
#include "mail/SenderAddresses.h"

#include "mailcomponent/MailPreferences.h"

namespace {

// The aliases the preferences file gives every record of the account's name, read anew.
QStringList aliasesOfAccount(const QString& accountName)
{
    QStringList aliases;
    for (const QVariant& record : platform::mailAccountRecords()) {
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
        for (const auto& account : accounts) {
            if (!account->enabled())
                continue;
            result.addresses.append(account->emailAddresses());
            if (account->accountType() == platform::fourCharCode("etit"))
                result.addresses.append(aliasesOfAccount(account->name()));
        }
    } catch (const platform::MailScriptingError& failure) {
        result.failure = failure.reason();
    }
    return result;
}
