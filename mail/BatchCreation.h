// Making the mailing's messages: one visible, unsent outgoing message per batch text, through the
// mail component's scripting interface. Shared by the main window's command and quorvik-extract;
// QtCore and the mail component only.
#pragma once

#include "mailcomponent/MailApplication.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Which field receives the batch: the tags of the main window's recipient cells.
enum class RecipientMode { To = 1, Cc = 2, Bcc = 3 };

struct BatchMessage {
    QString subject;
    QString content;
    // The sender address, one of the accounts' addresses.
    QString sender;
    // The tag of the recipient cell; any other value gives messages without recipients.
    int recipientMode = int(RecipientMode::To);
    // The To recipient in the Cc and Bcc modes, passed on unchanged.
    QString toAddress;
};

struct BatchCreationResult {
    // The messages made, in batch order; each is complete.
    qsizetype created = 0;
    // Why the call into Mail that ended the loop failed; none when every batch got its message.
    std::optional<QString> failure;
};

// Makes one outgoing message per batch, in order, from the sender with the full name of the
// account that holds it where Mail's preferences give one ("FullUserName"). A failing call into
// Mail ends the loop: the messages made before it stay, and the one being made may stay
// incomplete. Failures other than Mail's are passed on. Each message is let go once it is
// complete, so that Mail can finish it.
// beforeBatch, if given, is asked before each batch with the number of messages made so far;
// false ends the loop there, the messages made staying.
BatchCreationResult createBatchMessages(platform::MailApplication& mail, const BatchMessage& message,
                                        const QStringList& batches,
                                        const std::function<bool(qsizetype done)>& beforeBatch = {});

// The name of the enabled account whose Drafts mailbox receives the sender's messages, as Mail's
// preferences file gives it; empty when no account holds the address.
QString senderAccountName(const QString& address);
