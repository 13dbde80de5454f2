// Building outgoing messages with vmime. vmime's own address parser and writer lose or mangle
// addresses whose local part needs quoting, and its text writer drops spaces next to encoded
// words; so addresses are split here and written as quoted addr-specs, and a subject or name that
// plain text would not carry exactly is written whole as encoded words.
#include "core/mail/OutgoingMime.h"

#include "core/formats/PlainText.h"
#include "core/mail/MailScriptingError.h"

#include <vmime/contentTypeField.hpp>
#include <vmime/vmime.hpp>

#include <algorithm>
#include <optional>

namespace platform {
namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Typed text as a header may hold it: line breaks become spaces; other control characters but
// TAB are dropped.
QString headerText(const QString& text)
{
    const auto kept = [](char16_t c) { return c == '\t' || (c >= 0x20 && c != 0x7f && (c < 0x80 || c > 0x9f)); };
    if (std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return kept(c.unicode()); }))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QLatin1Char(' ');
        } else if (kept(c)) {
            result += QChar(c);
        }
    }
    return result;
}

// Printable ASCII that a reader gives back exactly as written: no encoded-word look-alike, no
// space at either end or twice in a row (readers fold those).
bool isPlainText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; }) &&
        !text.contains(QLatin1String("=?")) && !text.startsWith(' ') && !text.endsWith(' ') &&
        !text.contains(QLatin1String("  "));
}

bool isAtext(QChar c)
{
    static const QLatin1String specials("!#$%&'*+-/=?^_`{|}~");
    const char16_t u = c.unicode();
    return u > 0x7f || (u < 0x80 && c.isLetterOrNumber()) || specials.contains(c);
}

bool isDotAtom(const QString& text)
{
    const QStringList atoms = text.split('.');
    return std::all_of(atoms.begin(), atoms.end(), [](const QString& atom) {
        return !atom.isEmpty() && std::all_of(atom.begin(), atom.end(), isAtext);
    });
}

QString quotedString(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

QString unquoted(const QString& text)
{
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
        return text;
    QString result;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text.at(i) == '\\' && i + 2 < text.size())
            ++i;
        result += text.at(i);
    }
    return result;
}

// One mailbox of an address text: an optional name and the address split at its last "@".
struct Mailbox {
    QString name;
    QString local;
    QString domain;
    // Whether the address as typed had space outside a quoted local part: it is not one address.
    bool spaced = false;

    QString address() const { return local + '@' + domain; }
    QString addrSpec() const { return (isDotAtom(local) ? local : quotedString(local)) + '@' + domain; }
};

// The entries of an address text: split at commas outside quotes and angle brackets.
QStringList entries(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    bool quoted = false;
    int angle = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted && c == '\\' && i + 1 < text.size()) {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '<') {
            ++angle;
        } else if (!quoted && c == '>' && angle > 0) {
            --angle;
        } else if (!quoted && angle == 0 && c == ',') {
            result.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    result.append(text.sliced(start));
    return result;
}

// An entry as "Name <address>", "<address>" or the bare address; nothing when it holds no "@"
// with text on both sides.
std::optional<Mailbox> parsedMailbox(const QString& entry)
{
    const QString text = headerText(entry).trimmed();
    Mailbox mailbox;
    QString spec = text;
    const qsizetype open = text.lastIndexOf('<');
    if (open >= 0 && text.endsWith('>')) {
        mailbox.name = unquoted(text.left(open).trimmed());
        spec = text.mid(open + 1, text.size() - open - 2).trimmed();
    }
    const qsizetype at = spec.lastIndexOf('@');
    if (at <= 0 || at == spec.size() - 1)
        return std::nullopt;
    const QString local = spec.left(at);
    const bool quotedLocal = local.size() >= 2 && local.startsWith('"') && local.endsWith('"');
    mailbox.local = quotedLocal ? unquoted(local) : local;
    mailbox.domain = spec.mid(at + 1);
    mailbox.spaced = mailbox.domain.contains(' ') || mailbox.domain.contains('\t') ||
        (!quotedLocal && (local.contains(' ') || local.contains('\t')));
    mailbox.domain.remove(' ').remove('\t');
    return mailbox;
}

// The mailboxes of address texts; an empty entry (the one after a batch's last comma) is none.
// Throws MailScriptingError naming an entry that is no address, which would otherwise be left
// out of the message in silence.
QList<Mailbox> mailboxesOf(const QStringList& texts)
{
    QList<Mailbox> mailboxes;
    for (const QString& text : texts)
        for (const QString& entry : entries(text)) {
            if (headerText(entry).trimmed().isEmpty())
                continue;
            const auto mailbox = parsedMailbox(entry);
            if (!mailbox)
                throw MailScriptingError(
                    QStringLiteral("The recipient \"%1\" is not an e-mail address").arg(entry.trimmed()));
            mailboxes.append(*mailbox);
        }
    return mailboxes;
}

// The sender: no mailbox for an empty text, else exactly one address.
std::optional<Mailbox> parsedSender(const QString& sender)
{
    QStringList given = entries(sender);
    given.removeIf([](const QString& entry) { return headerText(entry).trimmed().isEmpty(); });
    if (given.isEmpty())
        return std::nullopt;
    const auto mailbox = given.size() == 1 ? parsedMailbox(given.first()) : std::nullopt;
    if (!mailbox || mailbox->spaced)
        throw MailScriptingError(QStringLiteral("The sender \"%1\" is not one e-mail address").arg(sender));
    return mailbox;
}

// Text written whole as encoded words, or as plain text folded at its spaces.
void generateText(const QString& text, bool encoded, const vmime::generationContext& context,
                  vmime::utility::outputStream& os, size_t linePosition, size_t* newLinePosition)
{
    vmime::word(utf8(text), vmime::charsets::UTF_8)
        .generate(context, os, linePosition, newLinePosition,
                  encoded ? vmime::text::FORCE_ENCODING : vmime::text::FORCE_NO_ENCODING, nullptr);
}

// Starts a new line first when the text would not fit on this one.
void generateFolded(const std::string& text, const vmime::generationContext& context, vmime::utility::outputStream& os,
                    size_t& linePosition)
{
    if (linePosition > 1 && linePosition + text.size() > context.getMaxLineLength()) {
        os << vmime::NEW_LINE_SEQUENCE;
        linePosition = vmime::NEW_LINE_SEQUENCE_LENGTH;
    }
    os << text;
    linePosition += text.size();
}

// A subject: plain where plain text reads back exactly, else encoded words.
class SubjectText : public vmime::text
{
public:
    explicit SubjectText(QString text) : vmime::text(utf8(text), vmime::charsets::UTF_8), text_(std::move(text)) {}
    std::shared_ptr<vmime::component> clone() const override { return std::make_shared<SubjectText>(text_); }

protected:
    void generateImpl(const vmime::generationContext& context, vmime::utility::outputStream& os,
                      const size_t linePosition, size_t* newLinePosition) const override
    {
        if (text_.isEmpty()) {
            if (newLinePosition)
                *newLinePosition = linePosition;
            return;
        }
        generateText(text_, !isPlainText(text_), context, os, linePosition, newLinePosition);
    }

private:
    QString text_;
};

// A mailbox written as the bare addr-spec, or as the name and the addr-spec in angle brackets.
// It writes itself from its own fields: vmime's name and address in it stay empty.
class AddrSpecMailbox : public vmime::mailbox
{
public:
    explicit AddrSpecMailbox(Mailbox mailbox) : mailbox_(std::move(mailbox)) {}
    std::shared_ptr<vmime::component> clone() const override { return std::make_shared<AddrSpecMailbox>(mailbox_); }

protected:
    void generateImpl(const vmime::generationContext& context, vmime::utility::outputStream& os,
                      const size_t linePosition, size_t* newLinePosition) const override
    {
        size_t position = linePosition;
        std::string spec = utf8(mailbox_.addrSpec());
        const QString& name = mailbox_.name;
        if (!name.isEmpty()) {
            const QStringList words = name.split(' ');
            const bool atoms =
                !name.contains(QLatin1String("=?")) && std::all_of(words.begin(), words.end(), [](const QString& word) {
                    return !word.isEmpty() &&
                        std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80 && isAtext(c); });
                });
            if (atoms)
                generateFolded(utf8(name), context, os, position);
            else if (isPlainText(name))
                generateFolded(utf8(quotedString(name)), context, os, position);
            else
                generateText(name, true, context, os, position, &position);
            os << " ";
            ++position;
            spec = '<' + spec + '>';
        }
        generateFolded(spec, context, os, position);
        if (newLinePosition)
            *newLinePosition = position;
    }

private:
    Mailbox mailbox_;
};

void setAddresses(vmime::header& header, const char* fieldName, const QStringList& texts)
{
    auto list = vmime::make_shared<vmime::addressList>();
    for (const Mailbox& mailbox : mailboxesOf(texts))
        list->appendAddress(vmime::make_shared<AddrSpecMailbox>(mailbox));
    if (!list->isEmpty())
        header.getField(fieldName)->setValue(list);
}

QString withCrLf(QString text)
{
    return platform::withLineFeeds(std::move(text)).replace('\n', QLatin1String("\r\n"));
}

vmime::datetime vmimeDate(const QDateTime& date)
{
    const QDate day = date.date();
    const QTime time = date.time();
    return vmime::datetime(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second(),
                           date.offsetFromUtc() / 60);
}

} // namespace

std::shared_ptr<vmime::message> buildOutgoingMessage(const OutgoingFields& fields)
{
    auto message = vmime::make_shared<vmime::message>();
    vmime::header& header = *message->getHeader();
    if (const auto sender = parsedSender(fields.sender))
        header.From()->setValue(vmime::make_shared<AddrSpecMailbox>(*sender));
    setAddresses(header, vmime::fields::TO, fields.toAddresses);
    setAddresses(header, vmime::fields::CC, fields.ccAddresses);
    setAddresses(header, vmime::fields::BCC, fields.bccAddresses);
    header.Subject()->setValue(vmime::make_shared<SubjectText>(headerText(fields.subject)));
    header.Date()->setValue(vmimeDate(fields.date.isValid() ? fields.date : QDateTime::currentDateTime()));
    const QString id = fields.messageId.isEmpty() ? newMessageId() : fields.messageId;
    const qsizetype at = id.lastIndexOf('@');
    header.MessageId()->setValue(vmime::messageId(utf8(id.left(at)), utf8(id.mid(at + 1))));
    header.MimeVersion()->setValue(std::string("1.0"));
    header.ContentType()->setValue(vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN));
    vmime::dynamicCast<vmime::contentTypeField>(header.ContentType())
        ->setCharset(vmime::charset(vmime::charsets::UTF_8));
    header.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::QUOTED_PRINTABLE));
    message->getBody()->setContents(vmime::make_shared<vmime::stringContentHandler>(utf8(withCrLf(fields.content))));
    return message;
}

MailEnvelope envelopeOf(const OutgoingFields& fields)
{
    MailEnvelope envelope;
    if (const auto sender = parsedSender(fields.sender))
        envelope.sender = sender->addrSpec().toUtf8();
    for (const QStringList* texts : {&fields.toAddresses, &fields.ccAddresses, &fields.bccAddresses})
        for (const Mailbox& mailbox : mailboxesOf(*texts))
            envelope.recipients.append(mailbox.addrSpec().toUtf8());
    const auto needsUtf8 = [](const QByteArray& address) {
        return std::any_of(address.begin(), address.end(), [](char c) { return quint8(c) >= 0x80; });
    };
    envelope.international =
        needsUtf8(envelope.sender) || std::any_of(envelope.recipients.begin(), envelope.recipients.end(), needsUtf8);
    return envelope;
}

void checkRecipients(const QString& text)
{
    mailboxesOf({text});
}

QString senderAddress(const QString& sender)
{
    const auto mailbox = parsedSender(sender);
    return mailbox ? mailbox->address() : QString();
}

QString newMessageId()
{
    return QString::fromStdString(vmime::messageId::generateId().getId());
}

} // namespace platform
