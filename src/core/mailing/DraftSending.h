// Sending the drafts of a run of Create Messages: found again in the sender account's Drafts
// mailbox by their Message-IDs, each sent as it now stands there (Bcc left out of the message,
// its recipients in the envelope), then filed in Sent and removed from Drafts, at a chosen rate.
// A send log in the state folder, synced to disk before the next message goes, makes a run that
// was stopped, failed or killed resume with the rest and never send a message twice.
#pragma once

#include "core/mail/MailPreferences.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

// The drafts one Create Messages made, as the work set keeps them.
struct DraftRun {
    QString sender;         // the address they were made from
    QStringList messageIds; // in batch order, without angle brackets
    QStringList digests;    // of each draft as it was made (platform::draftDigest); may be missing

    bool isEmpty() const { return messageIds.isEmpty(); }
    bool operator==(const DraftRun&) const = default;
};

// The setting of the rate, in messages per minute.
inline constexpr const char* sendingRateKey = "sendDraftsPerMinute";
inline constexpr int defaultSendingRate = 20;
// The rate the settings give, at least 1.
int sendingRate();

// The log of what a run has sent: a line "sending ID" before a message goes, "sent ID" once the
// server has taken it, "failed ID" when it refused it; each synced to disk as it is written. Its
// file in the state folder is named after the run's first Message-ID.
class SendLog
{
public:
    explicit SendLog(const DraftRun& run);
    // What the log says of a message.
    enum class State { NotTried, Sending, Sent, Failed };
    State state(const QString& messageId) const { return states_.value(messageId, State::NotTried); }
    // Appends the line and syncs it; throws platform::MailScriptingError when it cannot.
    void record(const QString& messageId, State state);
    const QString& path() const { return path_; }

private:
    QString path_;
    QHash<QString, State> states_;
    bool folderSynced_ = false;
};

// Where a draft of the run stands.
enum class DraftState {
    Present,   // in Drafts as it was made
    Edited,    // in Drafts, changed since it was made
    Deleted,   // no longer in Drafts (and not sent by a run)
    Sent,      // sent by an earlier run
    Uncertain, // a run was ended while it went: it may have been sent, and is not sent again
};
struct DraftStatus {
    QString messageId;
    DraftState state = DraftState::Deleted;
    qsizetype recipients = 0;
    QString subject;
    QString problem; // why a draft that is there cannot be sent (no recipient, a bad address)

    // Whether a run sends it: in Drafts, and readable as a message to send.
    bool sendable() const;
};

struct DraftsOverview {
    QString account;    // the sending account's name
    QString submission; // "host:port" of its SMTP server, or its sendmail program
    QList<DraftStatus> drafts;

    // The drafts a run would send, and their recipients.
    qsizetype messagesToSend() const;
    qsizetype recipientsToSend() const;
};

// The enabled account that holds the run's sender. Throws platform::MailScriptingError when none does.
platform::MailAccountSettings sendingAccountOf(const DraftRun& run);

// Reads the Drafts mailbox for the run. Throws platform::MailScriptingError naming the account.
DraftsOverview lookUpDrafts(const DraftRun& run);

struct SendingOptions {
    int perMinute = defaultSendingRate;
    // Drafts the user chose to leave out after a failure.
    QSet<QString> skipped;
};

struct SendingResult {
    qsizetype sent = 0;
    bool stopped = false;
    // Why the run ended early, naming the account and its server, with the server's answer;
    // the draft it concerns.
    std::optional<QString> failure;
    QString failedMessageId;
    // Whether the failed message was sent (its copy or its removal failed): Retry does not send it again.
    bool failedAfterSending = false;
};

// Sends the drafts of the run the log has not seen go, in order, one every 60/perMinute seconds
// (start to start). sent(status) is called after each message the server took; stop ends the
// run after the message in flight (the wait between messages ends at once). Drafts deleted, left
// uncertain by a run that was ended, or skipped are left out. A message refused, or a draft that
// cannot be filed in Sent or removed, ends the run with the reason.
SendingResult sendDrafts(const DraftRun& run, const SendingOptions& options, std::stop_token stop,
                         const std::function<void(const DraftStatus& sent)>& sent);
