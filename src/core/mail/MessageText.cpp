// Sender and plain text of a received message, read from its MIME structure with vmime.
#include "core/mail/MessageText.h"

#include "core/formats/HtmlText.h"
#include "core/formats/PlainText.h"
#include "core/formats/Windows1252.h"
#include "core/platform/IgnoringExceptions.h"

#include <QSettings>
#include <QStringDecoder>
#include <QStringList>

#include <vmime/contentDisposition.hpp>
#include <vmime/vmime.hpp>

namespace platform {
namespace {

// vmime parses a multipart body by parsing each of its parts, recursively, and overruns the
// stack a few thousand levels deep; it keeps every part it finds. A message is read whole only
// within these bounds, far beyond what mail programs write.
constexpr qsizetype multipartLimit = 64;
constexpr qsizetype partLimit = 10000;
// Each multipart body searches the rest of its range for its boundary, a byte at a time through
// a stream: the multiparts times the size, at some 60 MB a second, bound the time the parse takes.
constexpr qint64 scanLimit = qint64(256) << 20;
// vmime makes an object of some hundred bytes for every header field and copies each field's
// text several times: a header is read up to this size, and a multipart message with more lines
// that could be header fields is read for its header only.
constexpr qsizetype headerLimit = 1 << 20;
constexpr qsizetype fieldLimit = 100000;
// Forwarded messages inside forwarded messages are shown this many levels deep.
constexpr int forwardedDepthLimit = 8;

// Text that should be UTF-8; mail that is not is almost always Windows-1252.
QString fromUtf8OrWindows1252(const std::string& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

QString fromCharset(const std::string& bytes, const std::string& charsetName)
{
    static const QStringList ascii = {"us-ascii", "ascii", "ansi_x3.4-1968", "iso646-us", "us", "cp367", "csascii"};
    // Mail programs write Windows-1252 and label it Latin-1; the code page is Latin-1 but for
    // the printable characters it places in 0x80-0x9F.
    static const QStringList latin1 = {
        "iso-8859-1", "iso8859-1", "iso_8859-1",  "latin1",          "latin-1",      "l1",     "iso-ir-100",
        "cp819",      "ibm819",    "csisolatin1", "iso_8859-1:1987", "windows-1252", "cp1252", "x-cp1252"};
    const QString name = QString::fromStdString(charsetName).trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("utf-8") || name == QLatin1String("utf8") || ascii.contains(name))
        return fromUtf8OrWindows1252(bytes);
    if (latin1.contains(name))
        return fromWindows1252(bytes);
    try {
        std::string converted;
        vmime::charset::convert(bytes, converted, vmime::charset(charsetName), vmime::charset(vmime::charsets::UTF_8));
        return QString::fromUtf8(converted.data(), qsizetype(converted.size()));
    } catch (const vmime::exception&) {
        // A charset nobody knows: show what can be read of it.
        return fromUtf8OrWindows1252(bytes);
    }
}

QString fromText(const vmime::text& text)
{
    QString result;
    for (const auto& word : text.getWordList())
        result += fromCharset(word->getBuffer(), word->getCharset().getName());
    return result;
}

// Header text with its RFC 2047 encoded words decoded.
QString decodedWords(const QString& text)
{
    return fromText(*vmime::text::decodeAndUnfold(text.toStdString()));
}

QString lower(const std::string& text)
{
    return QString::fromStdString(text).toLower();
}

std::string parameterOf(const vmime::bodyPart& part, const char* field, const char* parameter)
{
    const auto found = part.getHeader()->findField<vmime::parameterizedHeaderField>(field);
    const auto value = found ? found->findParameter(parameter) : nullptr;
    return value ? value->getValue().getBuffer() : std::string();
}

// A part the sender attached rather than wrote: so marked, or given a file name and not marked
// to be shown inline.
bool isAttachment(const vmime::bodyPart& part)
{
    QString disposition;
    if (const auto field = part.getHeader()->findField(vmime::fields::CONTENT_DISPOSITION))
        if (const auto value = field->getValue<vmime::contentDisposition>())
            disposition = lower(value->getName());
    if (disposition == QLatin1String("attachment"))
        return true;
    const bool named = !parameterOf(part, vmime::fields::CONTENT_DISPOSITION, "filename").empty() ||
        !parameterOf(part, vmime::fields::CONTENT_TYPE, "name").empty();
    return named && disposition != QLatin1String("inline");
}

std::string bodyBytes(const vmime::bodyPart& part)
{
    std::string bytes;
    vmime::utility::outputStreamStringAdapter out(bytes);
    part.getBody()->getContents()->extract(out);
    out.flush();
    return bytes;
}

// Flowed text (RFC 3676) with its soft line breaks joined: a line ending in a space goes on in
// the next line of the same quotation depth.
QString unflowed(const QString& text, bool deleteSpace)
{
    QStringList lines = text.split('\n');
    if (text.endsWith('\n'))
        lines.removeLast();
    QString result;
    result.reserve(text.size());
    int paragraphDepth = -1;
    for (const QString& line : lines) {
        qsizetype depth = 0;
        while (depth < line.size() && line[depth] == '>')
            ++depth;
        QStringView content = QStringView(line).mid(depth);
        if (content.startsWith(' '))
            content = content.mid(1);
        if (paragraphDepth >= 0 && paragraphDepth != depth) {
            result += '\n';
            paragraphDepth = -1;
        }
        if (paragraphDepth < 0 && depth > 0)
            result += QString(depth, '>') + ' ';
        const bool flowed = content.endsWith(' ') && content != QLatin1String("-- ");
        result += flowed && deleteSpace ? content.chopped(1) : content;
        if (flowed) {
            paragraphDepth = int(depth);
        } else {
            result += '\n';
            paragraphDepth = -1;
        }
    }
    if (paragraphDepth >= 0)
        result += '\n';
    return result;
}

QString decodedText(const vmime::bodyPart& part)
{
    const QString text = platform::withLineFeeds(
        fromCharset(bodyBytes(part), parameterOf(part, vmime::fields::CONTENT_TYPE, "charset")));
    if (lower(parameterOf(part, vmime::fields::CONTENT_TYPE, "format")) == QLatin1String("flowed"))
        return unflowed(text, lower(parameterOf(part, vmime::fields::CONTENT_TYPE, "delsp")) == QLatin1String("yes"));
    return text;
}

bool isText(const QString& major, const QString& minor)
{
    // "text" without a subtype is what some programs write for plain text; vmime reads it as
    // "text/octet-stream", a type nothing else writes.
    return major == QLatin1String("text") &&
        (minor == QLatin1String("plain") || minor.isEmpty() || minor == QLatin1String("octet-stream"));
}

bool isPlainText(const vmime::bodyPart& part)
{
    const vmime::mediaType type = part.getBody()->getContentType();
    return isText(lower(type.getType()), lower(type.getSubType())) && !isAttachment(part);
}

bool isForwardedMessage(const QString& major, const QString& minor)
{
    return major == QLatin1String("message") && (minor == QLatin1String("rfc822") || minor == QLatin1String("global"));
}

// A forwarded message as mail programs show it inline: its main header fields, then its text.
QString forwardedText(const vmime::bodyPart& part, int depth)
{
    if (depth >= forwardedDepthLimit)
        return {};
    const std::string bytes = bodyBytes(part);
    const ReceivedMessage forwarded(QByteArray(bytes.data(), qsizetype(bytes.size())));
    QString text;
    const auto line = [&](const char* label, const QString& value) {
        if (!value.isEmpty())
            text += QLatin1String(label) + ": " + value + '\n';
    };
    line("From", forwarded.sender());
    line("To", displayedAddresses(forwarded.rawField(vmime::fields::TO)));
    line("Cc", displayedAddresses(forwarded.rawField(vmime::fields::CC)));
    line("Subject",
         decodedWords(fromUtf8OrWindows1252(forwarded.rawField(vmime::fields::SUBJECT).toStdString())).simplified());
    line("Date", QString::fromLatin1(forwarded.rawField(vmime::fields::DATE)).simplified());
    const QString body = forwarded.content(depth + 1);
    return text.isEmpty() ? body : text + '\n' + body;
}

QString textOf(const vmime::bodyPart& part, int depth)
{
    const vmime::mediaType type = part.getBody()->getContentType();
    const QString major = lower(type.getType());
    const QString minor = lower(type.getSubType());
    const auto body = part.getBody();

    if (major == QLatin1String("multipart")) {
        const size_t count = body->getPartCount();
        if (minor == QLatin1String("alternative")) {
            for (size_t i = 0; i < count; ++i)
                if (isPlainText(*body->getPartAt(i)))
                    return textOf(*body->getPartAt(i), depth);
            // Alternatives come in increasing faithfulness: the last one that has text.
            for (size_t i = count; i-- > 0;) {
                const QString text = textOf(*body->getPartAt(i), depth);
                if (!text.isEmpty())
                    return text;
            }
            return {};
        }
        QStringList texts;
        for (size_t i = 0; i < count; ++i) {
            const QString text = textOf(*body->getPartAt(i), depth);
            if (!text.isEmpty())
                texts.append(text);
        }
        return texts.join('\n');
    }
    if (isAttachment(part))
        return {};
    if (isForwardedMessage(major, minor))
        return forwardedText(part, depth);
    if (isText(major, minor))
        return decodedText(part);
    if (major == QLatin1String("text") && minor == QLatin1String("html"))
        return htmlToPlainText(decodedText(part));
    return {};
}

bool startsWithCaseless(QByteArrayView text, qsizetype at, QByteArrayView word)
{
    return at + word.size() <= text.size() && qstrnicmp(text.data() + at, word.size(), word.data(), word.size()) == 0;
}

// The number of multipart bodies vmime can make of a message, at most: the Content-Type fields
// anywhere in it whose value vmime reads as a multipart type. Each level of nesting needs one of
// its own, so this bounds the depth too. vmime reads a field's name up to blanks before its colon,
// skips white space (folding included) after it, and takes the type from the first word of the
// value, up to '/' and trimmed: "multipart /mixed" and "multipart" are multipart.
qsizetype multipartFields(QByteArrayView raw)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    qsizetype count = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if ((raw[i] | 0x20) != 'c' || !startsWithCaseless(raw, i, "content-type"))
            continue;
        qsizetype k = i + 12;
        while (k < raw.size() && (raw[k] == ' ' || raw[k] == '\t'))
            ++k;
        if (k >= raw.size() || raw[k] != ':')
            continue;
        while (k < raw.size() && (raw[k] == ':' || isSpace(raw[k])))
            ++k;
        count += startsWithCaseless(raw, k, "multipart");
        i = k - 1;
    }
    return count;
}

// The message's header: up to its first empty line.
QByteArrayView headerOf(QByteArrayView raw)
{
    for (qsizetype at = raw.indexOf('\n'); at >= 0; at = raw.indexOf('\n', at + 1)) {
        const QByteArrayView next = raw.sliced(at + 1);
        if (next.startsWith('\n') || next.startsWith("\r\n"))
            return raw.first(at + 1);
    }
    return raw;
}

// The lines that vmime could read as header fields in a part's header: a name without blanks,
// then blanks and a colon. Which lines begin a part's header depends on its boundaries, so every
// line counts.
qsizetype fieldLines(QByteArrayView raw)
{
    qsizetype count = 0;
    for (qsizetype start = 0; start < raw.size();) {
        qsizetype k = start;
        while (k < raw.size() && raw[k] != ':' && raw[k] != '\n' && raw[k] != ' ' && raw[k] != '\t' && raw[k] != '\r')
            ++k;
        while (k > start && k < raw.size() && (raw[k] == ' ' || raw[k] == '\t'))
            ++k;
        count += k > start && k < raw.size() && raw[k] == ':';
        const qsizetype end = raw.indexOf('\n', k);
        start = end < 0 ? raw.size() : end + 1;
    }
    return count;
}

// Why vmime would not survive the message or would take far more memory than its size, or
// empty. Every boundary vmime finds follows a line feed and "--", and each such line ends a part
// of at most one multipart body, so these lines and the multipart fields bound the number of
// parts.
QString structureRefusal(QByteArrayView raw)
{
    if (headerOf(raw).size() > headerLimit)
        return QStringLiteral("The message's header is larger than %1 MB.").arg(headerLimit >> 20);
    const qsizetype multiparts = multipartFields(raw);
    if (multiparts > multipartLimit)
        return QStringLiteral("The message is made of more than %1 multipart bodies.").arg(multipartLimit);
    if (multiparts * qint64(raw.size()) > scanLimit)
        return QStringLiteral("The message nests %1 multipart bodies in %2 KB, more than can be read in time.")
            .arg(QString::number(multiparts), QString::number(raw.size() >> 10));
    if (multiparts > 0 && raw.count("\n--") > partLimit)
        return QStringLiteral("The message is made of more than %1 parts.").arg(partLimit);
    if (multiparts > 0 && fieldLines(raw) > fieldLimit)
        return QStringLiteral("The message's parts have more than %1 header fields.").arg(fieldLimit);
    return {};
}

} // namespace

ReceivedMessage::ReceivedMessage(QByteArray raw)
    : raw_(std::move(raw)), refusal_(structureRefusal(raw_)), message_(vmime::make_shared<vmime::message>())
{
    // vmime throws and catches as part of its parsing (an unknown charset, a malformed field).
    const IgnoringExceptions muted;
    // vmime makes its platform handler on first use; messages are parsed on several threads at
    // once, so it is made once, before the first.
    static const bool vmimeReady = (vmime::platform::getHandler(), true);
    (void)vmimeReady;
    if (refusal_.isEmpty()) {
        message_->parse(raw_.toStdString());
        return;
    }
    // The header alone, up to the line that passes the limit.
    QByteArrayView header = headerOf(raw_);
    if (header.size() > headerLimit)
        header = header.first(header.first(headerLimit).lastIndexOf('\n') + 1);
    message_->getHeader()->parse(header.toByteArray().toStdString());
}

qint64 maximumMessageSize()
{
    return QSettings().value("maximumMessageSize", 64 << 20).toLongLong();
}

QByteArray ReceivedMessage::rawField(const char* name) const
{
    const auto field = message_->getHeader()->findField(name);
    if (!field)
        return {};
    QByteArray text = raw_.mid(qsizetype(field->getParsedOffset()), qsizetype(field->getParsedLength()));
    const qsizetype colon = text.indexOf(':');
    text = colon < 0 ? QByteArray() : text.mid(colon + 1);
    return text.replace('\r', "").replace('\n', "");
}

QString ReceivedMessage::sender() const
{
    return displayedAddresses(rawField(vmime::fields::FROM));
}

QString ReceivedMessage::content(int depth) const
{
    const IgnoringExceptions muted;
    return refusal_.isEmpty() ? textOf(*message_, depth) : QString();
}

namespace {

// The address of an angle address without the obsolete route before it ("@relay.example:" in
// "<@relay.example:ann@example.org>"): the route's domains hold no colon outside a domain literal.
QString withoutRoute(const QString& angleAddress)
{
    if (!angleAddress.startsWith(u'@'))
        return angleAddress;
    bool inLiteral = false;
    for (qsizetype i = 0; i < angleAddress.size(); ++i) {
        const QChar c = angleAddress[i];
        if (c == u'[' || c == u']')
            inLiteral = c == u'[';
        else if (c == u':' && !inLiteral)
            return angleAddress.sliced(i + 1).trimmed();
    }
    return angleAddress;
}

} // namespace

QString displayedText(const QByteArray& fieldValue)
{
    const IgnoringExceptions muted;
    return decodedWords(fromUtf8OrWindows1252(fieldValue.toStdString())).simplified();
}

QString displayedAddresses(const QByteArray& fieldValue)
{
    const IgnoringExceptions muted;
    const QString value = fromUtf8OrWindows1252(fieldValue.toStdString());
    QStringList shown;
    // The mailbox being read: its display name, its address in angle brackets or, without them,
    // the bare address, and its first comment.
    QString phrase, angleAddress, bare, comment;
    bool inAngle = false, hadAngle = false;
    const auto finish = [&] {
        const QString address = hadAngle ? withoutRoute(angleAddress.trimmed()) : bare.simplified();
        // Words with no "@" and no angle brackets are a name whose address is missing.
        const bool nameOnly = !hadAngle && address.contains(' ') && !address.contains('@');
        if (!address.isEmpty() && !nameOnly) {
            const QString name = decodedWords(hadAngle ? phrase : comment).simplified();
            shown.append(name.isEmpty() ? address : name + " <" + address + '>');
        }
        phrase.clear();
        angleAddress.clear();
        bare.clear();
        comment.clear();
        inAngle = hadAngle = false;
    };
    // The quoted string or comment starting at i, without its delimiters and escapes.
    const auto delimited = [&](qsizetype& i) {
        const bool isComment = value[i] == '(';
        QString content;
        int nesting = 1;
        for (++i; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c == '\\' && i + 1 < value.size()) {
                content += value[++i];
                continue;
            }
            if (isComment && c == '(') {
                ++nesting;
            } else if (c == (isComment ? ')' : '"') && --nesting == 0) {
                break;
            }
            content += c;
        }
        return content;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == '"') {
            const qsizetype start = i;
            const QString quoted = delimited(i);
            if (inAngle) {
                angleAddress += QStringView(value).mid(start, i + 1 - start);
            } else {
                phrase += quoted;
                bare += QStringView(value).mid(start, i + 1 - start);
            }
        } else if (c == '(' && !inAngle) {
            const QString text = delimited(i);
            if (comment.isEmpty())
                comment = text;
            bare += ' ';
        } else if (inAngle) {
            if (c == '>')
                inAngle = false;
            else
                angleAddress += c;
        } else if (c == '<') {
            inAngle = hadAngle = true;
            angleAddress.clear();
        } else if (c == ',' || c == ';') {
            finish();
        } else if (c == ':') {
            // A group's name: its members follow.
            phrase.clear();
            bare.clear();
            comment.clear();
        } else {
            phrase += c;
            bare += c;
        }
    }
    finish();
    return shown.join(QLatin1String(", "));
}

} // namespace platform
