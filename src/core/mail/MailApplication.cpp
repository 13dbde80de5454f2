// Finding Mail by bundle identifier: the mail component, or what a test stood in for it.
#include "core/mail/MailApplication.h"

#include "core/mail/LocalMailApplication.h"

#include <mutex>

namespace platform {
namespace {

std::mutex factoryMutex;
MailApplication::Factory& factory()
{
    static MailApplication::Factory current;
    return current;
}

} // namespace

std::shared_ptr<MailApplication> MailApplication::applicationWithBundleIdentifier(const QString& identifier)
{
    if (identifier != QLatin1String(bundleIdentifier))
        return nullptr;
    Factory make;
    {
        std::lock_guard lock(factoryMutex);
        make = factory();
    }
    return make ? make() : std::make_shared<LocalMailApplication>();
}

void MailApplication::setFactory(Factory replacement)
{
    std::lock_guard lock(factoryMutex);
    factory() = std::move(replacement);
}

} // namespace platform
