// Outgoing messages and their recipients in the mail component. A visible message lives as a
// draft in the Drafts mailbox of its sender's account, written once a run of changes is over
// (at the end of the event-loop turn, when the message is released, at quit); send() hands it to
// that account's transport.
#pragma once

#include "core/mail/MailApplication.h"
#include "core/mail/MailPreferences.h"
#include "core/mail/MaildirStore.h"
#include "core/mail/OutgoingMime.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class LocalRecipient : public MailRecipient
{
public:
    // "to recipient", "cc recipient" or "bcc recipient"
    static bool isRecipientClass(const QString& scriptingClass);

    // Properties: "address", one or more e-mail addresses separated by commas. Throws
    // MailScriptingError for any other property, and for an entry that is no e-mail address.
    LocalRecipient(QString scriptingClass, const QVariantMap& properties);

    QString scriptingClass() const override { return scriptingClass_; }
    QString address() const override { return address_; }

private:
    QString scriptingClass_;
    QString address_;
};

class LocalOutgoingMessage : public MailOutgoingMessage, public std::enable_shared_from_this<LocalOutgoingMessage>
{
public:
    // Properties: "subject", "content". Throws MailScriptingError for any other.
    explicit LocalOutgoingMessage(const QVariantMap& properties);
    LocalOutgoingMessage(const LocalOutgoingMessage&) = delete;
    LocalOutgoingMessage& operator=(const LocalOutgoingMessage&) = delete;
    // Writes a draft whose changes are still waiting.
    ~LocalOutgoingMessage() override;

    QString sender() const override { return sender_; }
    void setSender(const QString& sender) override;
    bool visible() const override { return visible_; }
    void setVisible(bool visible) override;
    ElementArray<MailRecipient>& toRecipients() override { return to_; }
    ElementArray<MailRecipient>& ccRecipients() override { return cc_; }
    ElementArray<MailRecipient>& bccRecipients() override { return bcc_; }
    // Sends through the sender's account; a draft of the message goes.
    void send() override;
    QString messageId() const override { return messageId_; }
    QString draftDigest() const override { return draftDigest_; }

    // Called once the message is among Mail's outgoing messages.
    void addedToMail();
    // Writes the draft now if changes wait for it: delivered under a new name, the earlier file
    // removed after. Throws MailScriptingError.
    void writeDraft();
    // Writes the drafts of the messages whose changes wait, delivered together, and gives for each
    // message why its draft is not stored (empty once its store confirmed it, or when nothing waited).
    static QStringList writeDrafts(const std::vector<std::shared_ptr<LocalOutgoingMessage>>& messages);
    // The same where no caller waits for the outcome (the end of an event-loop turn, the
    // application object let go): a draft not stored goes to the system log.
    static void writeDraftsLogging(const std::vector<std::shared_ptr<LocalOutgoingMessage>>& messages);
    // A draft to write, and what writing it gave.
    struct PendingDraft {
        MailAccountSettings account;
        QByteArray message; // CR LF line ends
        QString replaces;   // the IMAP UID of the draft this one takes the place of
        QString delivered;  // the Maildir file, or the IMAP UID
        QString error;
    };
    // The same in two steps, so that many drafts can be delivered together: the draft to write
    // if changes wait for it (none for a message made invisible: it has no draft), then what its
    // delivery gave.
    std::optional<PendingDraft> draftToWrite();
    void draftDelivered(const PendingDraft& draft);
    // Delivers the drafts: into their Maildir stores together, and by IMAP APPEND over one
    // connection per account (the one draftChanged() opened, when it is still there).
    static void deliverDrafts(QList<PendingDraft>& drafts);
    // While one of these lives on a thread, the IMAP logins its drafts made stay open for the
    // next drafts; they close with the last one.
    class ImapSessionsKept
    {
    public:
        ImapSessionsKept();
        ~ImapSessionsKept();
        ImapSessionsKept(const ImapSessionsKept&) = delete;
        ImapSessionsKept& operator=(const ImapSessionsKept&) = delete;
    };

private:
    // Marks the draft of a visible message for writing at the end of this event-loop turn.
    void draftChanged();
    OutgoingFields fields() const;
    // The enabled account of these that has the sender's address, else the first enabled one.
    MailAccountSettings sendingAccount(const QList<MailAccountSettings>& accounts) const;
    // The sending account, with its Drafts mailbox made, or logged in to when it is on IMAP.
    // Throws MailScriptingError.
    MailAccountSettings draftAccount() const;

    QString subject_;
    QString content_;
    QString sender_;
    bool visible_ = false;
    bool inMail_ = false;
    ElementArray<MailRecipient> to_;
    ElementArray<MailRecipient> cc_;
    ElementArray<MailRecipient> bcc_;
    // Kept across rewrites of the draft.
    const QDateTime date_;
    const QString messageId_;
    bool draftPending_ = false;
    // The account the pending draft goes to, found when the changes began or the sender changed.
    MailAccountSettings draftAccount_;
    QString draftPath_; // in a Maildir store
    QString draftUid_;  // on an IMAP server
    QString draftDigest_;
};

} // namespace platform
