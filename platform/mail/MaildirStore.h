// A Maildir++ store, laid out as Dovecot, mutt and mbsync lay it out: the inbox at the root
// (cur/, new/, tmp/) and every other mailbox a dot-folder beside them holding a maildirfolder file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

class MaildirStore
{
public:
    explicit MaildirStore(QString root);

    // Whether the inbox opens: cur/, new/ and tmp/ are folders that can be read.
    bool opens() const;
    // Makes the inbox and the Drafts mailbox where they are missing. Throws MailScriptingError.
    void create() const;
    // The paths of the inbox messages flagged 'F', in delivery order. Throws MailScriptingError.
    QStringList flaggedInboxMessages() const;
    // Delivers a draft (flags D and S) into Drafts under a new unique name and returns its path.
    // A delivered file never changes (IMAP servers index it by name and size): a rewritten draft
    // is delivered anew and the old file removed. Throws MailScriptingError.
    QString deliverDraft(const QByteArray& message) const;

    // A new unique message name: delivery time, then what makes it unique on this host.
    static QString newUniqueName();

private:
    QString root_;
};

} // namespace platform
