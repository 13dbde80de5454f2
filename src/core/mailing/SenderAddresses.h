// The sender-address list: the addresses of Mail's enabled accounts in Mail's order, with the
// aliases that Mail's preferences file gives its .Mac accounts, repeats kept, each with the account
// it belongs to. Pure logic on QtCore and the mail component, shared by the main window and
// quorvik-extract.
#pragma once

#include "core/mail/MailApplication.h"

#include <QList>
#include <QStringList>

#include <optional>

struct SenderAddress {
    QString address;
    QString accountName;
    // The account's full name, shown beside the address; empty if it has none.
    QString fullName;
};

struct SenderAddresses {
    // The senders gathered; those before the failure when one ended the walk.
    QList<SenderAddress> senders;
    // Why the call into Mail that ended the walk failed; none when every account was read.
    std::optional<QString> failure;

    QStringList addresses() const;
};

// Walks Mail's accounts. A failing call into Mail ends the walk; other failures are passed on.
SenderAddresses senderAddresses(platform::MailApplication& mail);

// How the From pop-up names each sender: "Full Name <address>" (the bare address when the account
// has no full name), followed by the account's name when the senders come from several accounts.
QStringList senderTitles(const QList<SenderAddress>& senders);
