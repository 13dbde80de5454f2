// A draft made the way batch creation makes it: the message, its sender, visible, then one To
// recipient at a time (each address followed by a comma), and a turn of the event loop to write it.
#pragma once

#include "core/mail/MailApplication.h"

#include <QStringList>
#include <QTest>

#include <memory>

namespace mailtest {

// Mail's application object is let go after the wait, as at the end of a command.
inline std::shared_ptr<platform::MailOutgoingMessage> makeBatchDraft(const QString& subject, const QString& content,
                                                                     const QString& sender,
                                                                     const QStringList& recipients, int waitMs)
{
    const auto mail = platform::MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
    auto message =
        mail->make<platform::MailOutgoingMessage>("outgoing message", {{"subject", subject}, {"content", content}});
    mail->outgoingMessages().add(message);
    message->setSender(sender);
    message->setVisible(true);
    for (const QString& address : recipients)
        message->toRecipients().add(mail->make<platform::MailRecipient>("to recipient", {{"address", address + ','}}));
    QTest::qWait(waitMs);
    return message;
}

} // namespace mailtest
