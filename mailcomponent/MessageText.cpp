// Sender and plain text of a received message, read from its MIME structure with vmime.
#include "mailcomponent/MessageText.h"

#include "mailcomponent/HtmlText.h"

#include <QStringList>

#include <vmime/contentDisposition.hpp>
#include <vmime/contentTypeField.hpp>
#include <vmime/vmime.hpp>

namespace platform {
namespace {

constexpr qsizetype multipartLimit = 100;

QString fromCharset(const std::string& bytes, const std::string& charsetName)
{
    const std::string name = vmime::utility::stringUtils::toLower(charsetName);
    if (name.empty() || name == "utf-8" || name == "us-ascii")
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    try {
        std::string converted;
        vmime::charset::convert(bytes, converted, vmime::charset(name), vmime::charset(vmime::charsets::UTF_8));
        return QString::fromUtf8(converted.data(), qsizetype(converted.size()));
    } catch (const vmime::exception&) {
        // A charset nobody knows: show what can be read of it.
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
}

QString fromText(const vmime::text& text)
{
    QString result;
    for (const auto& word : text.getWordList())
        result += fromCharset(word->getBuffer(), word->getCharset().getName());
    return result;
}

QString lower(const std::string& text)
{
    return QString::fromStdString(text).toLower();
}

bool isAttachment(const vmime::bodyPart& part)
{
    const auto field = part.getHeader()->findField(vmime::fields::CONTENT_DISPOSITION);
    if (!field)
        return false;
    const auto disposition = field->getValue<vmime::contentDisposition>();
    return disposition && lower(disposition->getName()) == QLatin1String("attachment");
}

std::string charsetOf(const vmime::bodyPart& part)
{
    const auto field = part.getHeader()->findField<vmime::contentTypeField>(vmime::fields::CONTENT_TYPE);
    if (!field)
        return {};
    const auto parameter = field->findParameter("charset");
    return parameter ? parameter->getValue().getBuffer() : std::string();
}

QString decodedText(const vmime::bodyPart& part)
{
    std::string bytes;
    vmime::utility::outputStreamStringAdapter out(bytes);
    part.getBody()->getContents()->extract(out);
    out.flush();
    QString text = fromCharset(bytes, charsetOf(part));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    return text;
}

bool isPlainText(const vmime::bodyPart& part)
{
    const vmime::mediaType type = part.getBody()->getContentType();
    return lower(type.getType()) == QLatin1String("text") && lower(type.getSubType()) == QLatin1String("plain")
           && !isAttachment(part);
}

QString textOf(const vmime::bodyPart& part)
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
                    return textOf(*body->getPartAt(i));
            // Alternatives come in increasing faithfulness: the last one that has text.
            for (size_t i = count; i-- > 0;) {
                const QString text = textOf(*body->getPartAt(i));
                if (!text.isEmpty())
                    return text;
            }
            return {};
        }
        QStringList texts;
        for (size_t i = 0; i < count; ++i) {
            const QString text = textOf(*body->getPartAt(i));
            if (!text.isEmpty())
                texts.append(text);
        }
        return texts.join('\n');
    }
    if (major != QLatin1String("text") || isAttachment(part))
        return {};
    if (minor == QLatin1String("plain"))
        return decodedText(part);
    if (minor == QLatin1String("html"))
        return htmlToPlainText(decodedText(part));
    return {};
}

} // namespace

std::shared_ptr<vmime::message> parseReceivedMessage(const QByteArray& raw)
{
    auto message = vmime::make_shared<vmime::message>();
    if (raw.toLower().count("multipart/") > multipartLimit)
        message->getHeader()->parse(raw.toStdString());
    else
        message->parse(raw.toStdString());
    return message;
}

QString displayedSender(const vmime::message& message)
{
    const auto field = message.getHeader()->findField(vmime::fields::FROM);
    if (!field)
        return {};
    const auto from = field->getValue<vmime::mailbox>();
    if (!from)
        return {};
    const QString name = fromText(from->getName()).simplified();
    const vmime::emailAddress& email = from->getEmail();
    QString address = fromCharset(email.getLocalName().getBuffer(), email.getLocalName().getCharset().getName());
    const QString domain = fromCharset(email.getDomainName().getBuffer(), email.getDomainName().getCharset().getName());
    if (!domain.isEmpty())
        address += '@' + domain;
    if (address.isEmpty())
        return name;
    return name.isEmpty() ? address : name + " <" + address + '>';
}

QString plainTextContent(const vmime::message& message)
{
    return textOf(message);
}

} // namespace platform
