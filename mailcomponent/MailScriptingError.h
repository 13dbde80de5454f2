// The one failure the mail component reports: a call into Mail that could not be carried out.
#pragma once

#include "platform/Exception.h"

#include <exception>

namespace platform {

class MailScriptingError : public Exception
{
public:
    explicit MailScriptingError(QString reason) : Exception(QStringLiteral("MailScriptingError"), std::move(reason)) {}
};

// Runs a call into the mail machinery and reports whatever fails in it as MailScriptingError.
template <typename Call>
auto reportingMailFailures(Call&& call) -> decltype(call())
{
    try {
        return call();
    } catch (const MailScriptingError&) {
        throw;
    } catch (const std::exception& failure) {
        throw MailScriptingError(QString::fromUtf8(failure.what()));
    }
}

} // namespace platform
