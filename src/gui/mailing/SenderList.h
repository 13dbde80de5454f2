// What windows other than the main one need of the mail accounts: the senders to offer in a From
// pop-up. The main controller provides them and registers itself; a window asks the registered one.
#pragma once

#include "core/mailing/SenderAddresses.h"

#include <QList>

namespace platform {
class PopUpButton;
}

class SenderList
{
public:
    // The senders of the enabled accounts, each with its account.
    virtual QList<SenderAddress> senders() = 0;

    // Fills a pop-up with the senders, titled as the user knows them, each item standing for its
    // address.
    static void fillSenderPopUp(platform::PopUpButton* popUp, const QList<SenderAddress>& senders);

    // The registered list; null while none is.
    static SenderList* shared();
    static void setShared(SenderList* list);

protected:
    ~SenderList() = default;
};
