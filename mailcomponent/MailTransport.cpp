// Sending through vmime's SMTP and sendmail transports.
#include "mailcomponent/MailTransport.h"

#include "platform/SigpipeGuard.h"
#include "mailcomponent/MailPreferences.h"
#include "mailcomponent/MailScriptingError.h"

#include <vmime/vmime.hpp>

#include <chrono>

namespace platform {
namespace {

// A server that stops answering ends the exchange after half a minute instead of hanging it.
class TransferTimeout : public vmime::net::timeoutHandler
{
public:
    bool isTimeOut() override { return std::chrono::steady_clock::now() - start_ > std::chrono::seconds(30); }
    void resetTimeOut() override { start_ = std::chrono::steady_clock::now(); }
    bool handleTimeOut() override { return false; }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class TransferTimeoutFactory : public vmime::net::timeoutHandlerFactory
{
public:
    std::shared_ptr<vmime::net::timeoutHandler> create() override { return std::make_shared<TransferTimeout>(); }
};

} // namespace

void sendThroughAccount(const std::shared_ptr<vmime::message>& message, const MailAccountSettings& account)
{
    reportingMailFailures([&] {
        auto session = vmime::net::session::create();
        vmime::propertySet& properties = session->getProperties();
        std::string protocol;
        if (!account.smtpHostname.isEmpty()) {
            protocol = "smtp";
            properties["transport.smtp.server.address"] = account.smtpHostname.toStdString();
            properties["transport.smtp.server.port"] = account.smtpPortNumber;
            properties["transport.smtp.options.need-authentication"] = false;
            properties["transport.smtp.connection.tls"] = false;
        } else {
            protocol = "sendmail";
            const QString program = account.sendmailPath.isEmpty() ? QStringLiteral("/usr/sbin/sendmail") : account.sendmailPath;
            properties["transport.sendmail.binpath"] = program.toStdString();
        }
        // A sendmail program or server that goes away mid-message is a failure to send, not the
        // end of the program.
        const SigpipeGuard guard;
        auto transport = session->getTransport(protocol);
        transport->setTimeoutHandlerFactory(std::make_shared<TransferTimeoutFactory>());
        transport->connect();
        try {
            transport->send(message);
        } catch (...) {
            // The failure to send is what matters; a failing goodbye adds nothing to it.
            try {
                transport->disconnect();
            } catch (const vmime::exception&) {
            }
            throw;
        }
        transport->disconnect();
    });
}

} // namespace platform
