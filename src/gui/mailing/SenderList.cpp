// The registered sender list, and the From pop-up filled from a list of senders.
#include "gui/mailing/SenderList.h"

#include "gui/platform/PopUpButton.h"

namespace {
SenderList* sharedList = nullptr;
}

void SenderList::fillSenderPopUp(platform::PopUpButton* popUp, const QList<SenderAddress>& senders)
{
    popUp->removeAllItems();
    const QStringList titles = senderTitles(senders);
    for (qsizetype i = 0; i < senders.size(); ++i)
        popUp->addItemWithTitle(titles[i], senders[i].address);
}

SenderList* SenderList::shared()
{
    return sharedList;
}

void SenderList::setShared(SenderList* list)
{
    sharedList = list;
}
