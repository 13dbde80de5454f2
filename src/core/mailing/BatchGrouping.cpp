// Batch texts from an address list.
#include "core/mailing/BatchGrouping.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

// Reads a batch size out of a text and cuts an address list into texts of that many addresses.
// Neither function keeps state, but the order matters: a text without digits gives 0 here, and
// groupedEmails needs at least 1, so a caller must settle that in between.
int wholeNumberValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    // The cap lies one above INT_MAX so that "-2147483648" still gives INT_MIN exactly, and it
    // keeps value * 10 far inside qint64 however many digits follow.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = qMin<qint64>(value * 10 + (text[i].unicode() - u'0'), qint64(INT_MAX) + 1);
    value = negative ? -value : value;
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

QStringList groupedEmails(const QStringList& addresses, int batchSize)
{
    Q_ASSERT(batchSize >= 1);
    QStringList batches;
    // Rounds up: 5 addresses in twos give (5 + 2 - 1) / 2 = 3 batches, the last with one address.
    batches.reserve((addresses.size() + batchSize - 1) / batchSize);
    for (qsizetype first = 0; first < addresses.size(); first += batchSize) {
        const qsizetype end = qMin(addresses.size(), first + batchSize);
        qsizetype length = 0;
        for (qsizetype i = first; i < end; ++i)
            length += addresses[i].size() + 1;
        QString batch;
        batch.reserve(length);
        for (qsizetype i = first; i < end; ++i)
            batch.append(addresses[i]).append(u',');
        batches.append(batch);
    }
    return batches;
}
