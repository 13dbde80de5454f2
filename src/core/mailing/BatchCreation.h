// Making the mailing's messages: one visible, unsent outgoing message per batch text, through the
// mail component's scripting interface. Shared by the main window's command and quorvik-extract;
// QtCore and the mail component only.
#pragma once

#include "core/mail/MailApplication.h"

#include <QList>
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
    // The drafts their store confirmed, in batch order.
    qsizetype created = 0;
    // The batches, numbered from 1, that have no stored draft: those their store refused, and
    // every batch after the failure that ended the loop.
    QList<qsizetype> notCreated;
    // Why the first of them failed; none when every batch got its draft.
    std::optional<QString> failure;
    // The Message-IDs and fingerprints of the stored drafts, in batch order: how they are found
    // again to be sent.
    QStringList messageIds;
    QStringList digests;
};

// Makes one outgoing message per batch, in order, from the sender with the full name of the
// account that holds it where Mail's preferences give one ("FullUserName"), and saves their drafts
// a run of batches at a time. A failing call into Mail, or a draft its store refuses, ends the
// loop: the drafts stored before it stay, and a message whose making failed is put away unsaved,
// so that no half-made draft is stored. Failures other than Mail's are passed on.
// beforeBatch, if given, is asked before each batch with the number of drafts stored so far;
// false ends the loop there, the drafts made before it saved and counted.
BatchCreationResult createBatchMessages(platform::MailApplication& mail, const BatchMessage& message,
                                        const QStringList& batches,
                                        const std::function<bool(qsizetype done)>& beforeBatch = {});

// Batch numbers as the user reads them: runs of consecutive numbers joined, "3, 5, 11–20".
QString batchRanges(const QList<qsizetype>& numbers);

// The name of the enabled account whose Drafts mailbox receives the sender's messages, as Mail's
// preferences file gives it; empty when no account holds the address.
QString senderAccountName(const QString& address);
// Where the user reads the sender's drafts go ("Home" in "Home ▸ Drafts"): that account's name, or
// the address itself when no account holds it.
QString draftsAccountShown(const QString& address);
