// A Maildir++ store, laid out as Dovecot, mutt and mbsync lay it out: the inbox at the root
// (cur/, new/, tmp/) and every other mailbox a dot-folder beside them holding a maildirfolder file.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace platform {

class MaildirStore
{
public:
    // The Drafts mailbox is the dot-folder named by the account's DraftsMailbox key.
    explicit MaildirStore(QString root, QString draftsMailbox = QString());

    // Why the store does not open (its folder is missing, no folder, cannot be read, or holds
    // something but no Maildir); empty when it does: cur/, new/ and tmp/ are folders that can be
    // read, or the folder is still empty and becomes a Maildir with the first draft.
    QString problem() const;
    bool opens() const;
    // Makes the inbox and the Drafts mailbox where they are missing. Throws MailScriptingError
    // naming the folder that cannot be made and why.
    void create() const;
    // The file names in cur/ (the bytes the file system holds) of the inbox messages flagged 'F'
    // and not deleted ('T'), regular files only, in delivery order. Throws MailScriptingError.
    QList<QByteArray> flaggedInboxMessages() const;
    // The first `sizeLimit` bytes of the inbox message of that name; when another program has
    // renamed or moved it since (new flags, back to new/), the message of the same unique name.
    // Links are not followed and only regular files are read. Nothing when it has gone or is no
    // regular file; throws MailScriptingError when it is there but cannot be read. With
    // headerOnly, reading ends after the header's closing empty line.
    std::optional<QByteArray> readInboxMessage(const QByteArray& fileName, qint64 sizeLimit,
                                               bool headerOnly = false) const;
    // A draft for the Drafts mailbox of the store at root; delivering it sets its path, or its
    // error when it fails.
    struct Draft {
        QString root;
        QString draftsMailbox;
        QByteArray message;
        QString path;
        QString error;
    };
    // Delivers each draft (flags D and S) into Drafts under a new unique name: written into tmp/,
    // synced to disk, renamed into cur/. All are written before the first is synced, so that one
    // flush to disk carries them all. A delivered file never changes (IMAP servers index it by
    // name and size): a rewritten draft is delivered anew and the old file removed by the caller.
    static void deliverDrafts(QList<Draft>& drafts);

    // A message file of a mailbox and its bytes.
    struct StoredMessage {
        QString path;
        QByteArray message;
    };
    // The drafts of the Drafts mailbox (cur/ and new/, regular files not flagged 'T') whose
    // Message-IDs are among these, by Message-ID. Throws MailScriptingError when the mailbox is
    // there but cannot be read; a store without Drafts holds none.
    QMap<QString, StoredMessage> draftsWithMessageIds(const QSet<QString>& messageIds) const;
    // Delivers a sent message into the Sent mailbox (".Sent", made when missing), flagged 'S',
    // synced to disk before it is renamed into cur/. Throws MailScriptingError with the reason.
    void fileSent(const QByteArray& message) const;
    // Removes a message file; one already gone is no failure. Throws MailScriptingError.
    static void removeMessage(const QString& path);

    // A new unique message name: delivery time, then what makes it unique on this host.
    static QString newUniqueName();

    // The folder of the Drafts mailbox: ".Drafts" under the root unless the account names another.
    static QString draftsFolder(const QString& root, const QString& draftsMailbox);

private:
    QString root_;
    QString draftsMailbox_;
};

} // namespace platform
