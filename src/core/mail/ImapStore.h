// An IMAP account's mailboxes over the component's own small IMAP client: the flagged messages
// of the inbox, read in UID batches without changing a flag, and drafts appended (pipelined where
// the server takes literals without a go-ahead) to the Drafts mailbox, each counted only on the
// server's tagged OK. TLS as the account asks (implicit on port 993, else STARTTLS, then required),
// its certificate checked as every TLS connection of the component is; the password from
// MailPasswords.
#pragma once

#include "core/mail/ImapProtocol.h"
#include "core/mail/MailConnection.h"
#include "core/mail/MailPreferences.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

namespace platform {

class ImapStore
{
public:
    explicit ImapStore(MailAccountSettings account);
    ~ImapStore();
    ImapStore(const ImapStore&) = delete;
    ImapStore& operator=(const ImapStore&) = delete;

    // Logs in (once; later calls reuse the connection). Throws MailScriptingError naming the
    // account, the server and what failed, with the server's own answer.
    void connect();
    // How many messages of the inbox are flagged \Flagged and not \Deleted; they are then read
    // by their index, in mailbox order. The inbox is opened read-only (EXAMINE) and read with PEEK.
    qsizetype flaggedInboxMessages();
    enum class Part {
        Sender, // the From and Sender fields of the header
        Whole,  // the message for its text: of a multipart one, the header and the parts that can
                // hold text, attachments left empty; else the first maximumMessageSize bytes
    };
    // The part of the flagged message; nothing when another client has removed it since. Sender
    // fields are fetched for a thousand messages at once; messages in pipelined commands, a few
    // MB at a time, each handed over as it is asked for, so that memory holds those, not the
    // mailbox.
    std::optional<QByteArray> flaggedInboxMessage(qsizetype index, Part part);

    struct Draft {
        QByteArray message; // CR LF line ends
        QString replaces;   // the earlier draft of the message this one takes the place of
        QString delivered;  // set on the server's tagged OK: the draft's UID, else "appended"
        QString error;      // set on failure, with the server's answer
    };
    // Appends each draft, flags \Draft and \Seen, to the Drafts mailbox: the one the server
    // marks \Drafts, else the account's DraftsMailbox (levels split by "/"), else "Drafts", made
    // level by level when missing. An earlier draft the new one replaces is marked \Deleted.
    void appendDrafts(QList<Draft>& drafts);
    // Marks a draft appended earlier \Deleted, as a sent message is no longer a draft.
    void deleteDraft(const QString& uid);

    // A message of a mailbox by its UID.
    struct StoredMessage {
        quint32 uid = 0;
        QByteArray message;
    };
    // The drafts of the Drafts mailbox not marked \Deleted whose Message-IDs are among these, by
    // Message-ID, read whole with PEEK from the mailbox opened read-only.
    QMap<QString, StoredMessage> draftsWithMessageIds(const QSet<QString>& messageIds);
    // Appends a sent message, flagged \Seen, to the mailbox the server marks \Sent, else to the
    // one named Sent (any letter case), made when missing.
    void fileSent(const QByteArray& message);
    // Removes a draft: marked \Deleted, then expunged by its UID alone where the server offers
    // UIDPLUS. Without UIDPLUS it stays marked: a plain EXPUNGE would also remove the other
    // messages the user has marked \Deleted.
    void removeDraft(quint32 uid);

private:
    class Session;
    // Runs a call over the session; one that fails drops the connection.
    template <typename Call>
    auto guarded(Call&& call) -> decltype(call());
    // The logged-in session for a new job (one call of the store), with its deadlines.
    Session& session();
    // The Drafts mailbox's name as the server writes it, made when missing.
    QByteArray draftsMailbox();
    void markDeleted(const QByteArray& mailbox, const QStringList& uids);
    // The mailboxes of LIST, or of LIST (SPECIAL-USE) with their special uses.
    QList<ImapMailbox> listMailboxes(bool specialUse);
    // The Sent mailbox's name as the server writes it, made when missing.
    QByteArray sentMailbox();
    // Reads the answers of the messages asked for up to the message of the UID.
    std::optional<QByteArray> streamedMessage(quint32 uid);
    // Sends the FETCH commands of the next messages of the batch while the window has room.
    void sendFetches();

    MailAccountSettings account_;
    MailDeadlines job_;
    std::unique_ptr<Session> session_;
    QList<quint32> flagged_;
    // The header fields of the current batch, by UID.
    QMap<quint32, std::optional<QByteArray>> senders_;
    // The FETCH commands of messages sent and not yet read, in the order sent; the sections that
    // have come for them; the messages of the batch not yet asked for.
    struct Pending {
        QByteArray tag;
        quint32 uid;
        std::optional<ImapPartPlan> plan; // the parts asked for; the whole message when none
        qint64 bytes;                     // how many the structure says will come
        bool done = false;                // its tagged answer has come
    };
    std::deque<Pending> pending_;
    QMap<quint32, QMap<QByteArray, QByteArray>> arrived_;
    QList<quint32> unsent_;
    // The plan of each message of the batch not yet asked for, and the size of its body.
    QMap<quint32, std::pair<std::optional<ImapPartPlan>, qint64>> plans_;
};

} // namespace platform
