// An outgoing message as MIME, made with vmime's builders: every address is written as a quoted
// addr-spec, names and the subject as encoded words where plain text would not read back the same,
// so no text typed into them can add a header or lose a recipient.
#pragma once

#include <QByteArrayList>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace vmime {
class message;
}

namespace platform {

struct OutgoingFields {
    QString subject;
    QString content;
    QString sender;
    // Each text may hold several addresses separated by commas.
    QStringList toAddresses;
    QStringList ccAddresses;
    QStringList bccAddresses;
    // Kept by the message across rewrites of its draft; now and a new identifier when left empty.
    QDateTime date;
    QString messageId;
};

// A text/plain message in UTF-8, its lines ending in CR LF whatever ends they had, with From,
// To, Cc, Bcc only where there are addresses for them. Addresses with non-ASCII characters are
// written as they are, in UTF-8 (internationalized mail).
std::shared_ptr<vmime::message> buildOutgoingMessage(const OutgoingFields& fields);

// The addr-specs of the SMTP envelope: the sender's and every To, Cc and Bcc recipient's.
struct MailEnvelope {
    QByteArray sender;
    QByteArrayList recipients;
    // Whether an address needs UTF-8 (SMTPUTF8) on the way.
    bool international = false;
};
MailEnvelope envelopeOf(const OutgoingFields& fields);

// Throws MailScriptingError naming the first entry of a recipient text (addresses separated by
// commas) that is not an e-mail address.
void checkRecipients(const QString& text);

// The bare address of a sender text ("Name <address>" or an address); empty for an empty text.
// Throws MailScriptingError when the text is not one address.
QString senderAddress(const QString& sender);

// A new Message-ID without its angle brackets.
QString newMessageId();

} // namespace platform
