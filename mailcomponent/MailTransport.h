// Sending a message through an account's transport: SMTP without authentication when the
// account names an SMTP host, its sendmail program otherwise.
#pragma once

#include <memory>

namespace vmime {
class message;
}

namespace platform {

struct MailAccountSettings;

// Throws MailScriptingError when the message cannot be handed over.
void sendThroughAccount(const std::shared_ptr<vmime::message>& message, const MailAccountSettings& account);

} // namespace platform
