// Fuzz target: a server's IMAP answers read one after another by the bounded response reader, as
// a session reads them, each LIST answer taken apart and each name decoded from modified UTF-7.
#include "mailcomponent/ImapProtocol.h"
#include "mailcomponent/MailScriptingError.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ImapBytesInput input(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    platform::ImapLimits limits;
    limits.literal = 1 << 20;
    limits.keepFetchLiterals = true;
    try {
        while (!input.atEnd()) {
            const platform::ImapResponse response = platform::readImapResponse(input, limits);
            platform::ImapMailbox mailbox;
            if (platform::parseListResponse(response, &mailbox))
                (void)platform::toModifiedUtf7(mailbox.name);
            (void)response.serverText();
        }
    } catch (const platform::MailScriptingError&) {
        // What the session reports to its caller.
    }
    return 0;
}
