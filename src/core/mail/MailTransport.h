// Sending a message through an account's transport: SMTP when the account names an SMTP host
// (TLS and login as its SMTPSSLEnabled and SMTPUsername ask), its sendmail program otherwise. The bytes of the message go as
// built, and every exchange ends by its deadlines: each SMTP command with its reply within the
// "mailCommandTimeout" setting, the whole message within "mailMessageTimeout" (seconds; 30 and
// 300 when unset), a sendmail program that outlives it killed.
#pragma once

#include <QByteArray>

namespace platform {

struct MailAccountSettings;
struct MailEnvelope;

// The message with CR LF line ends. Throws MailScriptingError when it cannot be handed over.
void sendThroughAccount(const QByteArray& message, const MailEnvelope& envelope, const MailAccountSettings& account);

// Connects to the account's SMTP server, starts TLS and logs in as a sending would, then leaves.
// Throws MailScriptingError with what failed.
void testSmtpLogin(const MailAccountSettings& account);
// Checks that the account's sendmail program is there and can be run, without sending anything.
// Throws MailScriptingError saying what is wrong with it.
void testSendmailProgram(const MailAccountSettings& account);

} // namespace platform
