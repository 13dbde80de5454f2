// Reading stored drafts for sending. The header is split by hand where bytes must stay as they are
// (the message that goes out is the draft's own, less its Bcc lines); its fields are read through
// the received-message parser and the outgoing message's address rules, so that a draft made here
// reads back to the envelope it was made for.
#include "core/mail/StoredDraft.h"

#include "core/mail/MailScriptingError.h"
#include "core/mail/MessageText.h"

#include <QCryptographicHash>

namespace platform {

QByteArray withCrLf(const QByteArray& message)
{
    QByteArray lines;
    lines.reserve(message.size() + message.size() / 32 + 2);
    for (qsizetype i = 0; i < message.size(); ++i) {
        const char c = message.at(i);
        if (c == '\r' && i + 1 < message.size() && message.at(i + 1) == '\n')
            continue;
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    return lines;
}

namespace {

// Whether the line starts the field of that name (letter case aside).
bool startsField(QByteArrayView line, QByteArrayView name)
{
    if (line.size() <= name.size() || line.at(name.size()) != ':')
        return false;
    return line.first(name.size()).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray withoutBcc(const QByteArray& message)
{
    const QByteArray lines = withCrLf(message);
    QByteArray kept;
    kept.reserve(lines.size());
    qsizetype start = 0;
    bool dropping = false;
    while (start < lines.size()) {
        qsizetype end = lines.indexOf("\r\n", start);
        end = end < 0 ? lines.size() : end + 2;
        const QByteArrayView line = QByteArrayView(lines).sliced(start, end - start);
        if (line == "\r\n") {
            // The empty line ends the header: the body goes as it is.
            kept += QByteArrayView(lines).sliced(start);
            break;
        }
        const bool continuation = line.startsWith(' ') || line.startsWith('\t');
        if (!continuation)
            dropping = startsField(line, "Bcc");
        if (!dropping)
            kept += line;
        start = end;
    }
    return kept;
}

namespace {

// A Message-ID field's value without its angle brackets.
QString messageIdIn(QByteArray value)
{
    value = value.trimmed();
    const qsizetype open = value.indexOf('<');
    const qsizetype close = value.indexOf('>', open + 1);
    if (open >= 0 && close > open)
        return QString::fromUtf8(value.sliced(open + 1, close - open - 1)).trimmed();
    return QString::fromUtf8(value);
}

} // namespace

QString messageIdOf(const QByteArray& header)
{
    return messageIdIn(ReceivedMessage(header).rawField("Message-ID"));
}

StoredDraft readStoredDraft(const QByteArray& draft)
{
    const ReceivedMessage parsed(draft);
    StoredDraft stored;
    const QString id = messageIdIn(parsed.rawField("Message-ID"));
    stored.messageId = id;
    stored.subject = displayedText(parsed.rawField("Subject"));
    OutgoingFields fields;
    fields.sender = QString::fromUtf8(parsed.rawField("From"));
    fields.toAddresses = {QString::fromUtf8(parsed.rawField("To"))};
    fields.ccAddresses = {QString::fromUtf8(parsed.rawField("Cc"))};
    fields.bccAddresses = {QString::fromUtf8(parsed.rawField("Bcc"))};
    stored.envelope = envelopeOf(fields);
    if (stored.envelope.recipients.isEmpty())
        throw MailScriptingError(QStringLiteral("The draft %1 has no recipient").arg(id));
    stored.outgoing = withoutBcc(draft);
    return stored;
}

QString draftDigest(const QByteArray& draft)
{
    QByteArray lines = draft;
    lines.replace("\r\n", "\n");
    // A store may end the last line; the draft's text is the same.
    while (lines.endsWith('\n'))
        lines.chop(1);
    return QString::fromLatin1(QCryptographicHash::hash(lines, QCryptographicHash::Sha256).toHex().left(32));
}

} // namespace platform
