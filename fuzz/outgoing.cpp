// Fuzz target: an outgoing message built from typed and scanned text (sender, subject, recipient
// texts, body: the input's lines), generated, and its envelope taken, as drafts and sending do.
#include "core/mail/MailScriptingError.h"
#include "core/mail/OutgoingMime.h"

#include <QByteArray>
#include <QString>

#include <vmime/vmime.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split('\n');
    platform::OutgoingFields fields;
    fields.sender = lines.value(0);
    fields.subject = lines.value(1);
    fields.toAddresses = {lines.value(2)};
    fields.ccAddresses = {lines.value(3)};
    fields.bccAddresses = {lines.value(4)};
    fields.content = lines.mid(5).join('\r');
    try {
        platform::reportingMailFailures([&] {
            (void)platform::buildOutgoingMessage(fields)->generate();
            (void)platform::envelopeOf(fields);
        });
    } catch (const platform::MailScriptingError&) {
        // A sender that is not one address is refused.
    }
    return 0;
}
