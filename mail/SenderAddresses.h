// The sender-address list: the addresses of Mail's enabled accounts in Mail's order, with the
// aliases that Mail's preferences file gives its .Mac accounts, repeats kept. Pure logic on QtCore
// and the mail component, shared by the main window and quorvik-extract.
#pragma once

#include "mailcomponent/MailApplication.h"

#include <QStringList>

#include <optional>

struct SenderAddresses {
    // The addresses gathered; those before the failure when one ended the walk.
    QStringList addresses;
    // Why the call into Mail that ended the walk failed; none when every account was read.
    std::optional<QString> failure;
};

// Walks Mail's accounts. A failing call into Mail ends the walk; other failures are passed on.
SenderAddresses senderAddresses(platform::MailApplication& mail);
