// Saved messages (.eml) and mailboxes (.mbox) to plain text, through the mail component's parser.
#pragma once

#include "core/documents/DocumentText.h"

#include <QByteArray>

class QIODevice;

namespace platform {

// Each message as its From, To, Cc, Reply-To and Sender addresses, one header a line, then an
// empty line and its text as ReceivedMessage::content() gives it; messages are separated by an
// empty line. A message that cannot be parsed is left out; one whose structure is beyond the
// parser's bounds is refused.
DocumentText readMailMessage(const QByteArray& raw);

// The messages of an mbox file (mboxo or mboxrd: a "From " line starts each message, ">From "
// lines are unquoted; text before the first "From " line is read as a message), read in one pass
// from the device, a batch of messages in memory at a time, parsed on every core and joined in
// mailbox order.
// Of a message beyond the parser's bounds only the addresses are read. In both, a message larger
// than maximumMessageSize() is read for its first part only.
DocumentText readMailbox(QIODevice& device);
// The same, handing the text over a batch of messages at a time instead of holding it all.
void readMailbox(QIODevice& device, const TextPieces& pieces);

} // namespace platform
