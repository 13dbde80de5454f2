// What a mail program shows of a received message: who sent it and its text.
#pragma once

#include <QString>

namespace vmime {
class message;
}

namespace platform {

// "Name <address>" with the name decoded, the bare address when there is no name, empty without
// a sender.
QString displayedSender(const vmime::message& message);

// The message's text as plain text: text parts decoded from their transfer encoding and charset;
// of alternatives the plain one, else the richest; HTML reduced to its text; attachments left
// out. Lines end with a line feed.
QString plainTextContent(const vmime::message& message);

} // namespace platform
