// Fuzz target: a received message's MIME parsed by vmime, then its sender and plain text read as
// the mail component reads them for the selection.
#include "core/mail/MailScriptingError.h"
#include "core/mail/MessageText.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        platform::reportingMailFailures([&] {
            const platform::ReceivedMessage message(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
            (void)message.sender();
            (void)message.content();
        });
    } catch (const platform::MailScriptingError&) {
        // What the selection reports to its caller.
    }
    return 0;
}
