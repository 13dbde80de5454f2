// Building outgoing messages with vmime.
#include "mailcomponent/OutgoingMime.h"

#include <vmime/contentTypeField.hpp>
#include <vmime/vmime.hpp>

namespace platform {
namespace {

// Typed text is UTF-8, never the C locale's ASCII.
const vmime::parsingContext& typedText()
{
    static const vmime::parsingContext context = [] {
        vmime::parsingContext c;
        c.setInternationalizedEmailSupport(true);
        return c;
    }();
    return context;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The mailboxes of an address text; group names and empty entries drop out.
void appendMailboxes(vmime::addressList& list, const QString& text)
{
    vmime::addressList parsed;
    parsed.parse(typedText(), utf8(text));
    for (const auto& mailbox : parsed.toMailboxList()->getMailboxList())
        if (!mailbox->getEmail().isEmpty())
            list.appendAddress(mailbox);
}

void setAddresses(vmime::header& header, const char* fieldName, const QStringList& texts)
{
    vmime::addressList list;
    for (const QString& text : texts)
        appendMailboxes(list, text);
    if (!list.isEmpty())
        header.getField(fieldName)->setValue(list);
}

std::shared_ptr<vmime::mailbox> parsedSender(const QString& sender)
{
    auto mailbox = vmime::make_shared<vmime::mailbox>();
    mailbox->parse(typedText(), utf8(sender));
    if (mailbox->getEmail().isEmpty())
        return nullptr;
    // The name again as UTF-8 text, so that it is encoded as such.
    mailbox->setName(*vmime::text::newFromString(mailbox->getName().getWholeBuffer(), vmime::charsets::UTF_8));
    return mailbox;
}

QString withCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    return text.replace('\n', QLatin1String("\r\n"));
}

} // namespace

std::shared_ptr<vmime::message> buildOutgoingMessage(const OutgoingFields& fields)
{
    auto message = vmime::make_shared<vmime::message>();
    vmime::header& header = *message->getHeader();
    if (const auto sender = parsedSender(fields.sender))
        header.From()->setValue(sender);
    setAddresses(header, vmime::fields::TO, fields.toAddresses);
    setAddresses(header, vmime::fields::CC, fields.ccAddresses);
    setAddresses(header, vmime::fields::BCC, fields.bccAddresses);
    header.Subject()->setValue(vmime::text::newFromString(utf8(fields.subject), vmime::charsets::UTF_8));
    header.Date()->setValue(vmime::datetime::now());
    header.MessageId()->setValue(vmime::messageId::generateId());
    header.MimeVersion()->setValue(std::string("1.0"));
    header.ContentType()->setValue(vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_PLAIN));
    vmime::dynamicCast<vmime::contentTypeField>(header.ContentType())->setCharset(vmime::charset(vmime::charsets::UTF_8));
    header.ContentTransferEncoding()->setValue(vmime::encoding(vmime::encodingTypes::QUOTED_PRINTABLE));
    message->getBody()->setContents(vmime::make_shared<vmime::stringContentHandler>(utf8(withCrLf(fields.content))));
    return message;
}

QString senderAddress(const QString& sender)
{
    const auto mailbox = parsedSender(sender);
    return mailbox ? QString::fromStdString(mailbox->getEmail().toString()) : QString();
}

} // namespace platform
