// Fuzz target: a draft as a Drafts mailbox gives it back (any bytes another mail program or the
// server left there), read for sending: its Message-ID, envelope and the message without Bcc.
#include "core/mail/MailScriptingError.h"
#include "core/mail/StoredDraft.h"
#include "core/platform/IgnoringExceptions.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const platform::IgnoringExceptions muted;
    const QByteArray draft(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const platform::StoredDraft stored =
            platform::reportingMailFailures([&] { return platform::readStoredDraft(draft); });
        // Sending takes out the Bcc lines and nothing else of the header.
        if (stored.outgoing.size() > draft.size() + draft.count('\n') + 2)
            __builtin_trap();
    } catch (const platform::MailScriptingError&) {
        // A draft without recipients, or with one that is no address, is refused.
    }
    (void)platform::draftDigest(draft);
    return 0;
}
