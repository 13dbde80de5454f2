#include "main/FilterMatch.h"

#include <QSet>
#include <QStringView>

QStringList filterAddresses(const QStringList& mainList, const QStringList& filterList, FilterMode mode)
{
    QStringList result;
    if (mode == FilterMode::Remove) {
        QSet<QStringView> drop;
        drop.reserve(filterList.size());
        for (const QString& address : filterList)
            drop.insert(address);
        result.reserve(mainList.size());
        for (const QString& address : mainList)
            if (!drop.contains(address))
                result.append(address);
        return result;
    }
    QSet<QStringView> present;
    present.reserve(mainList.size());
    for (const QString& address : mainList)
        present.insert(address);
    for (const QString& address : filterList)
        if (present.remove(address))
            result.append(address);
    return result;
}
