// An IMAP account's mailboxes on vmime's IMAP store: the flagged messages of the inbox, read
// without changing a flag, and drafts appended to the Drafts mailbox. TLS as the account asks
// (implicit on port 993, else STARTTLS, then required), its certificate checked as every TLS
// connection of the component is; the password from MailPasswords.
#pragma once

#include "mailcomponent/MailPreferences.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace vmime::net {
class folder;
}

namespace platform {

class ImapStore
{
public:
    explicit ImapStore(MailAccountSettings account);
    ~ImapStore();
    ImapStore(const ImapStore&) = delete;
    ImapStore& operator=(const ImapStore&) = delete;

    // Logs in (once; later calls reuse the connection). Throws MailScriptingError naming the
    // server and what failed.
    void connect();
    // The first `sizeLimit` bytes of each message of the inbox flagged \Flagged and not \Deleted,
    // in mailbox order. The inbox is opened read-only and read with PEEK: no flag changes.
    QList<QByteArray> flaggedInboxMessages(qint64 sizeLimit);

    struct Draft {
        QByteArray message; // CR LF line ends
        QString replaces;   // the earlier draft of the message this one takes the place of
        QString delivered;  // set on success: what identifies it in the mailbox
        QString error;      // set on failure
    };
    // Appends each draft, flags \Draft and \Seen, to the Drafts mailbox: the one the server
    // marks \Drafts, else the account's DraftsMailbox, else "Drafts", made when missing. An
    // earlier draft the new one replaces is marked \Deleted.
    void appendDrafts(QList<Draft>& drafts);
    // Marks a draft appended earlier \Deleted, as a sent message is no longer a draft.
    void deleteDraft(const QString& uid);

private:
    struct Session;
    // The Drafts mailbox, selected for writing.
    std::shared_ptr<vmime::net::folder> openDraftsMailbox();
    // The message of that UID marked \Deleted; nothing for a draft whose UID the server did not give.
    static void markDeleted(vmime::net::folder& mailbox, const QString& uid);
    // Runs a call to the server; what fails is reported with the account's server.
    template <typename Call>
    auto talking(const QString& what, Call&& call) -> decltype(call());

    MailAccountSettings account_;
    std::unique_ptr<Session> session_;
};

} // namespace platform
