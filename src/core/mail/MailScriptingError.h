// The one failure the mail component reports: a call into Mail that could not be carried out.
#pragma once

#include "core/platform/Exception.h"
#include "core/platform/IgnoringExceptions.h"

#include <exception>

namespace platform {

class MailScriptingError : public Exception
{
public:
    explicit MailScriptingError(QString reason) : Exception(QStringLiteral("MailScriptingError"), std::move(reason)) {}
};

// Runs a call into the mail machinery and reports whatever fails in it as MailScriptingError. The
// machinery (vmime, the keyring, the stores) throws and catches as part of its work, and the
// failure is an answer, not a crash: the crash reporter is muted on this thread meanwhile.
template <typename Call>
auto reportingMailFailures(Call&& call) -> decltype(call())
{
    const IgnoringExceptions muted;
    try {
        return call();
    } catch (const MailScriptingError&) {
        throw;
    } catch (const std::exception& failure) {
        throw MailScriptingError(QString::fromUtf8(failure.what()));
    }
}

} // namespace platform
