// A draft as it lies in a Drafts mailbox, read for sending: its Message-ID, the SMTP envelope its
// From, To, Cc and Bcc give, and the message that goes out, which is the draft's bytes as they are
// with the Bcc field left out (Bcc recipients are in the envelope alone). A fingerprint of the
// draft's bytes tells a draft edited since it was made from one that was not.
#pragma once

#include "core/mail/OutgoingMime.h"

#include <QByteArray>
#include <QString>

namespace platform {

struct StoredDraft {
    QString messageId; // without its angle brackets; empty when the draft has none
    QString subject;   // decoded, for lists
    MailEnvelope envelope;
    QByteArray outgoing; // CR LF line ends, without Bcc
};

// Reads the draft's header. Throws MailScriptingError when its From is not one address or a
// recipient is no address (the reason names it), or it has no recipient at all.
StoredDraft readStoredDraft(const QByteArray& draft);

// The Message-ID of a message's header, without its angle brackets; empty when it has none.
QString messageIdOf(const QByteArray& header);

// The message with every line ending in CR LF, whatever ends it had.
QByteArray withCrLf(const QByteArray& message);

// The message without its Bcc fields (with their continuation lines), every line ending in CR LF.
QByteArray withoutBcc(const QByteArray& message);

// The fingerprint of a draft's bytes, whatever its line ends: the same for the bytes written and
// for those a store gives back.
QString draftDigest(const QByteArray& draft);

} // namespace platform
