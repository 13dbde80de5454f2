// What a mail program shows of a received message: who sent it and its text.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace vmime {
class message;
}

namespace platform {

// A received message, parsed by vmime. vmime parses nested multiparts recursively and overruns
// the stack a few thousand levels deep, so a message that could hold more multiparts or parts
// than any real one does is read for its header only, and refusal() says why. The raw header is
// kept: vmime's address parser fills in a host name or "invalid@invalid" where the header has
// none, so addresses are read from it.
class ReceivedMessage
{
public:
    explicit ReceivedMessage(QByteArray raw);

    // The From header as it stands, decoded: each address as "Name <address>" (the name taken
    // from a comment where the address has no other), or the bare address, joined by ", "; an
    // obsolete route before an address is left out. Empty when the header holds no address.
    QString sender() const;
    // The text a mail program shows as the body: text parts decoded from their transfer encoding
    // and charset, flowed text unwrapped; of alternatives the plain one, else the richest; HTML
    // reduced to its text; forwarded messages with their From, To, Cc, Subject and Date;
    // attachments left out. Lines end with a line feed. `depth` counts the messages this one is
    // forwarded inside.
    QString content(int depth = 0) const;
    // The raw value of the first header field of this name, unfolded; empty when there is none.
    QByteArray rawField(const char* name) const;
    // Why the body was not read (content() is empty then); empty when it was.
    const QString& refusal() const { return refusal_; }

private:
    QByteArray raw_;
    QString refusal_;
    std::shared_ptr<vmime::message> message_;
};

// The size up to which a message is read (the setting "maximumMessageSize", 64 MB unless set):
// of a larger one, only its first part.
qint64 maximumMessageSize();

// The addresses of an address-list header value (From, To, Cc) as sender() gives them.
QString displayedAddresses(const QByteArray& fieldValue);
// The text of an unstructured header value (Subject), its encoded words decoded and its spaces
// simplified.
QString displayedText(const QByteArray& fieldValue);

} // namespace platform
