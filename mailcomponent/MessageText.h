// What a mail program shows of a received message: who sent it and its text.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace vmime {
class message;
}

namespace platform {

// A received message parsed by vmime. vmime parses nested multiparts recursively and overruns
// the stack a few thousand levels deep, so a message declaring more multiparts than any real one
// does is read for its header only.
std::shared_ptr<vmime::message> parseReceivedMessage(const QByteArray& raw);

// "Name <address>" with the name decoded, the bare address when there is no name, empty without
// a sender.
QString displayedSender(const vmime::message& message);

// The message's text as plain text: text parts decoded from their transfer encoding and charset;
// of alternatives the plain one, else the richest; HTML reduced to its text; attachments left
// out. Lines end with a line feed.
QString plainTextContent(const vmime::message& message);

} // namespace platform
