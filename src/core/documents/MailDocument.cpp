// Saved messages and mailboxes: each message goes through ReceivedMessage, as a message of the
// mail component's selection does.
#include "core/documents/MailDocument.h"

#include "core/mail/MessageText.h"

#include <QIODevice>

#include <vmime/constants.hpp>

#include <algorithm>
#include <exception>
#include <utility>

namespace platform {

namespace {

// Appends the message's addresses and text; gives why its body was not read, or nothing.
QString appendMessage(QString& text, QByteArray raw)
{
    // The empty line before the next "From " line separates the messages.
    if (raw.endsWith("\n\n") || raw.endsWith("\r\n\r\n"))
        raw.chop(raw.endsWith("\r\n") ? 2 : 1);
    QString message, refusal;
    try {
        const ReceivedMessage parsed(raw);
        refusal = parsed.refusal();
        const std::pair<const char*, const char*> fields[] = {{"From", vmime::fields::FROM},
                                                              {"To", vmime::fields::TO},
                                                              {"Cc", vmime::fields::CC},
                                                              {"Reply-To", vmime::fields::REPLY_TO},
                                                              {"Sender", vmime::fields::SENDER}};
        for (const auto& [label, field] : fields) {
            const QString addresses = displayedAddresses(parsed.rawField(field));
            if (!addresses.isEmpty())
                message += QLatin1StringView(label) + QLatin1StringView(": ") + addresses + u'\n';
        }
        const QString content = parsed.content();
        if (!content.isEmpty())
            message += u'\n' + content;
    } catch (const std::exception&) {
        // vmime refused the message: the others are still read.
        return {};
    }
    if (message.isEmpty())
        return refusal;
    if (!text.isEmpty())
        text += u'\n';
    text += message;
    if (!text.endsWith(u'\n'))
        text += u'\n';
    return refusal;
}

bool isSeparator(const QByteArray& line)
{
    return line.startsWith("From ");
}

} // namespace

DocumentText readMailMessage(const QByteArray& raw)
{
    QString text;
    // A message saved from a mailbox may keep its "From " line.
    const QByteArray message = isSeparator(raw) ? raw.mid(raw.indexOf('\n') + 1) : raw;
    const QString refusal = appendMessage(text, message.left(maximumMessageSize()));
    if (!refusal.isEmpty())
        return DocumentText::refused(refusal);
    return {text, QString()};
}

DocumentText readMailbox(QIODevice& device)
{
    // Lines are read in pieces, so that one endless line costs no more than a message; of a
    // message larger than the limit only the first part is kept.
    constexpr qint64 pieceSize = 1 << 16;
    const qint64 sizeLimit = maximumMessageSize();
    QString text;
    QByteArray message;
    bool afterEmptyLine = true;
    bool atLineStart = true;
    bool inSeparator = false;
    while (!device.atEnd()) {
        QByteArray piece = device.readLine(pieceSize);
        if (piece.isEmpty() && device.atEnd())
            break;
        const bool lineStart = std::exchange(atLineStart, piece.endsWith('\n'));
        if (!lineStart && inSeparator)
            continue;
        inSeparator = false;
        if (lineStart) {
            // A "From " line at the start or after an empty line begins the next message.
            if (afterEmptyLine && isSeparator(piece)) {
                if (!message.trimmed().isEmpty())
                    appendMessage(text, message);
                message.clear();
                afterEmptyLine = false;
                inSeparator = true;
                continue;
            }
            const QByteArrayView content = QByteArrayView(piece).chopped(atLineStart ? 1 : 0);
            afterEmptyLine = atLineStart && (content.isEmpty() || content == "\r");
            qsizetype quotes = 0;
            while (quotes < piece.size() && piece[quotes] == '>')
                ++quotes;
            if (quotes > 0 && QByteArrayView(piece).sliced(quotes).startsWith("From "))
                piece.remove(0, 1);
        } else {
            afterEmptyLine = false;
        }
        if (message.size() < sizeLimit)
            message += QByteArrayView(piece).first(std::min<qsizetype>(piece.size(), sizeLimit - message.size()));
    }
    if (!message.trimmed().isEmpty())
        appendMessage(text, message);
    return {text, QString()};
}

} // namespace platform
