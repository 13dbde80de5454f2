// The mail component behind the Mail application object: accounts from Mail's preferences file,
// messages in Maildir++ stores, drafts and sending through vmime.
#pragma once

#include "core/mail/LocalOutgoingMessage.h"
#include "core/mail/MailApplication.h"
#include "core/mail/MailPreferences.h"

namespace platform {

class LocalMailApplication : public MailApplication
{
public:
    LocalMailApplication();
    // Writes the drafts of its outgoing messages that wait for the event loop, all together.
    ~LocalMailApplication() override;

    // Mail runs while the store of every enabled account opens.
    bool isRunning() override;
    // Why it does not: a text for each enabled account whose store does not open, naming the
    // account, its folder and what is wrong; or why the accounts cannot be read.
    static QStringList storeProblems();
    // The flagged messages in the inbox of each enabled account, in account order, then in
    // delivery order.
    QList<std::shared_ptr<MailMessage>> selection() override;
    QList<std::shared_ptr<MailAccount>> accounts() override;
    ElementArray<MailOutgoingMessage>& outgoingMessages() override;
    QStringList saveOutgoingMessages(const QList<std::shared_ptr<MailOutgoingMessage>>& messages) override;
    std::shared_ptr<ScriptingObject> makeObject(const QString& scriptingClass, const QVariantMap& properties) override;

    // The accounts of Mail's preferences file. On first use, when there is no file, it is written
    // with one local account, whose store is made with it.
    static QList<MailAccountSettings> accountSettings();
    // Opens the account's store as reading its messages would: logs in to its IMAP server, or
    // opens its Maildir folder. Throws MailScriptingError with what failed.
    static void openStore(const MailAccountSettings& account);

private:
    // Declared first, so that it goes last: the drafts written as the application goes still use
    // the open logins.
    LocalOutgoingMessage::ImapSessionsKept imapSessions_;
    ElementArray<MailOutgoingMessage> outgoingMessages_;
};

} // namespace platform
