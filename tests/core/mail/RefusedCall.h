// A call that a refused login, an untrusted certificate or a missing TLS must fail: it throws
// MailScriptingError, whose text says what the case asks and none of the secrets.
#pragma once

#include "core/mail/MailScriptingError.h"
#include "support/MailFixtures.h"

#include <gtest/gtest.h>

namespace mailtest {

template <typename Call>
void expectRefused(const RefusedConnection& refused, Call call, const QStringList& secrets)
{
    try {
        call();
        ADD_FAILURE() << "the call did not fail";
    } catch (const platform::MailScriptingError& failure) {
        refused.check(failure.reason(), secrets);
    }
}

} // namespace mailtest
