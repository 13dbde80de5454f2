// Saved messages and mailboxes: each message goes through ReceivedMessage, as a message of the
// mail component's selection does.
#include "core/documents/MailDocument.h"

#include "core/mail/MessageText.h"
#include "core/platform/IgnoringExceptions.h"
#include "core/platform/Workers.h"

#include <QIODevice>

#include <vmime/constants.hpp>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct ParsedMessage {
    QString text;    // the addresses and text, or empty
    QString refusal; // why the body was not read, or empty
};

// The message's addresses and text. Runs on any thread.
ParsedMessage parsedMessage(QByteArray raw)
{
    const IgnoringExceptions muted;
    // The empty line before the next "From " line separates the messages.
    if (raw.endsWith("\n\n") || raw.endsWith("\r\n\r\n"))
        raw.chop(raw.endsWith("\r\n") ? 2 : 1);
    ParsedMessage parsed;
    try {
        const ReceivedMessage message(raw);
        parsed.refusal = message.refusal();
        const std::pair<const char*, const char*> fields[] = {{"From", vmime::fields::FROM},
                                                              {"To", vmime::fields::TO},
                                                              {"Cc", vmime::fields::CC},
                                                              {"Reply-To", vmime::fields::REPLY_TO},
                                                              {"Sender", vmime::fields::SENDER}};
        for (const auto& [label, field] : fields) {
            const QString addresses = displayedAddresses(message.rawField(field));
            if (!addresses.isEmpty())
                parsed.text += QLatin1StringView(label) + QLatin1StringView(": ") + addresses + u'\n';
        }
        const QString content = message.content();
        if (!content.isEmpty())
            parsed.text += u'\n' + content;
    } catch (const std::exception&) {
        // vmime refused the message: the others are still read.
        return {};
    }
    return parsed;
}

// Appends a message's text, an empty line between messages; started tells whether a message came
// before (in an earlier piece of the text too).
void appendMessage(QString& text, const QString& message, bool& started)
{
    if (message.isEmpty())
        return;
    if (std::exchange(started, true))
        text += u'\n';
    text += message;
    if (!text.endsWith(u'\n'))
        text += u'\n';
}

bool isSeparator(QByteArrayView line)
{
    return line.startsWith("From ");
}

} // namespace

DocumentText readMailMessage(const QByteArray& raw)
{
    QString text;
    // A message saved from a mailbox may keep its "From " line.
    const QByteArray message = isSeparator(raw) ? raw.mid(raw.indexOf('\n') + 1) : raw;
    const ParsedMessage parsed = parsedMessage(message.left(maximumMessageSize()));
    if (!parsed.refusal.isEmpty())
        return DocumentText::refused(parsed.refusal);
    bool started = false;
    appendMessage(text, parsed.text, started);
    return {text, QString()};
}

DocumentText readMailbox(QIODevice& device)
{
    QString text;
    readMailbox(device, [&](QString piece) { text += piece; });
    return {text, QString()};
}

void readMailbox(QIODevice& device, const TextPieces& pieces)
{
    // The device is read in large blocks and cut into lines of at most pieceSize bytes, so that
    // one endless line costs no more than a message; of a message larger than the limit only the
    // first part is kept.
    constexpr qsizetype pieceSize = (1 << 16) - 1;
    constexpr qint64 blockSize = 4 << 20;
    const qint64 sizeLimit = maximumMessageSize();
    QByteArray data;
    qsizetype at = 0;
    // The next line, or as much of it as a piece holds; empty at the end.
    const auto nextPiece = [&]() -> QByteArrayView {
        for (;;) {
            const QByteArrayView rest = QByteArrayView(data).sliced(at);
            const qsizetype lineFeed = rest.first(std::min(rest.size(), pieceSize)).indexOf('\n');
            if (lineFeed < 0 && rest.size() < pieceSize) {
                data.remove(0, at);
                at = 0;
                const QByteArray more = device.read(blockSize);
                if (!more.isEmpty()) {
                    data += more;
                    continue;
                }
            }
            const QByteArrayView piece = rest.first(lineFeed >= 0 ? lineFeed + 1 : std::min(rest.size(), pieceSize));
            at += piece.size();
            return piece;
        }
    };

    // Messages are parsed a batch at a time on every core, their texts handed over in order, a
    // batch each.
    platform::Workers workers(0);
    const std::size_t batchCount = workers.count() * 16;
    constexpr qsizetype batchBytes = 64 << 20;
    std::vector<QByteArray> batch;
    std::vector<ParsedMessage> parsed;
    qsizetype batched = 0;
    bool started = false;
    const auto parseBatch = [&] {
        parsed.assign(batch.size(), {});
        workers.forEach(batch.size(),
                        [&](std::size_t i, unsigned) { parsed[i] = parsedMessage(std::exchange(batch[i], {})); });
        QString text;
        for (const ParsedMessage& message : parsed)
            appendMessage(text, message.text, started);
        if (!text.isEmpty())
            pieces(std::move(text));
        batch.clear();
        batched = 0;
    };
    const auto finish = [&](QByteArray& message) {
        if (!message.trimmed().isEmpty()) {
            batched += message.size();
            batch.push_back(std::exchange(message, {}));
            if (batch.size() >= batchCount || batched >= batchBytes)
                parseBatch();
        }
        message.clear();
    };

    QByteArray message;
    bool afterEmptyLine = true;
    bool atLineStart = true;
    bool inSeparator = false;
    for (QByteArrayView piece; !(piece = nextPiece()).isEmpty();) {
        const bool lineStart = std::exchange(atLineStart, piece.endsWith('\n'));
        if (!lineStart && inSeparator)
            continue;
        inSeparator = false;
        if (lineStart) {
            // A "From " line at the start or after an empty line begins the next message.
            if (afterEmptyLine && isSeparator(piece)) {
                finish(message);
                afterEmptyLine = false;
                inSeparator = true;
                continue;
            }
            const QByteArrayView content = piece.chopped(atLineStart ? 1 : 0);
            afterEmptyLine = atLineStart && (content.isEmpty() || content == "\r");
            qsizetype quotes = 0;
            while (quotes < piece.size() && piece[quotes] == '>')
                ++quotes;
            if (quotes > 0 && piece.sliced(quotes).startsWith("From "))
                piece = piece.sliced(1);
        } else {
            afterEmptyLine = false;
        }
        if (message.size() < sizeLimit)
            message += piece.first(std::min<qsizetype>(piece.size(), sizeLimit - message.size()));
    }
    finish(message);
    parseBatch();
}

} // namespace platform
