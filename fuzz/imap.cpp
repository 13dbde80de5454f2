// Fuzz target: a server's IMAP answers read one after another by the bounded response reader, as
// a session reads them, each LIST answer taken apart and each name decoded from modified UTF-7,
// each BODYSTRUCTURE planned and its message put together from the sections of the answer.
#include "core/mail/ImapProtocol.h"
#include "core/mail/MailScriptingError.h"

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
            if (response.items.size() == 3 && response.items.at(2).kind == platform::ImapValue::List) {
                const QList<platform::ImapValue>& pairs = response.items.at(2).items;
                QMap<QByteArray, QByteArray> sections;
                for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
                    if (const auto section = platform::fetchSection(pairs.at(i)))
                        sections.insert(*section, pairs.at(i + 1).text);
                for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
                    if (!pairs.at(i).isAtom("BODYSTRUCTURE"))
                        continue;
                    (void)platform::bodyStructureBytes(pairs.at(i + 1));
                    if (const auto plan = platform::planFromBodyStructure(pairs.at(i + 1))) {
                        (void)platform::planFetchItems(*plan);
                        (void)platform::messageFromPlan(*plan, sections);
                    }
                }
            }
        }
    } catch (const platform::MailScriptingError&) {
        // What the session reports to its caller.
    }
    return 0;
}
