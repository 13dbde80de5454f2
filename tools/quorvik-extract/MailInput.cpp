// Reading Mail's selection for quorvik-extract through the mail component, as the window does.
#include "MailInput.h"

#include "platform/mail/MailPreferences.h"
#include "platform/mail/MailScriptingError.h"
#include "platform/mail/MaildirStore.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// The enabled account whose mail does not read: its store does not open, or a flagged message
// of it cannot be read. Empty when none can be told, as when the preferences file is at fault.
QString failingAccount()
{
    try {
        for (const platform::MailAccountSettings& account : platform::readMailAccounts()) {
            if (!account.active || account.path.isEmpty())
                continue;
            try {
                for (const QString& message : platform::MaildirStore(account.path).flaggedInboxMessages())
                    if (!QFileInfo(message).isReadable())
                        return account.name;
            } catch (const platform::MailScriptingError&) {
                return account.name;
            }
        }
    } catch (const platform::MailScriptingError&) {
    }
    return {};
}

} // namespace

std::optional<extraction::MailHarvest> mailHarvestNamed(const QByteArray& word)
{
    if (word == "senders")
        return extraction::MailHarvest::Senders;
    if (word == "bodies")
        return extraction::MailHarvest::Bodies;
    return std::nullopt;
}

bool readMailSelection(extraction::MailHarvest what, std::vector<Input>& inputs, std::size_t& totalBytes)
{
    try {
        Input input{QStringLiteral("Mail's selection"), extraction::harvestedMailText(what).toUtf8(), {}, {}};
        totalBytes += std::size_t(input.bytes.size());
        inputs.push_back(std::move(input));
        return true;
    } catch (const platform::MailScriptingError& failure) {
        const QString account = failingAccount();
        const QByteArray reason = failure.reason().toLocal8Bit();
        if (account.isEmpty())
            std::fprintf(stderr, "quorvik-extract: cannot read Mail's selection: %s\n", reason.constData());
        else
            std::fprintf(stderr, "quorvik-extract: cannot read the mail of account \"%s\": %s\n",
                         account.toLocal8Bit().constData(), reason.constData());
        return false;
    }
}
