// An outgoing message as MIME, made with vmime's builders: every address, the subject and the
// body pass through vmime's parsers and encoders, so no text typed into them can add a header.
#pragma once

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
};

// A text/plain message in UTF-8, its lines ending in CR LF whatever ends they had, with From,
// To, Cc, Bcc only where there are addresses for them.
std::shared_ptr<vmime::message> buildOutgoingMessage(const OutgoingFields& fields);

// The bare address of a sender text ("Name <address>" or an address); empty if it holds none.
QString senderAddress(const QString& sender);

} // namespace platform
