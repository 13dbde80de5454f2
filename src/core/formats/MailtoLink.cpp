// The addresses behind mailto: links.
#include "core/formats/MailtoLink.h"

#include <QList>
#include <QUrl>

#include <algorithm>

namespace platform {

QString mailtoAddresses(QStringView url)
{
    url = url.trimmed();
    constexpr QLatin1StringView scheme("mailto:");
    if (!url.startsWith(scheme, Qt::CaseInsensitive))
        return {};
    QStringView addresses = url.sliced(scheme.size());
    const qsizetype end = addresses.indexOf(u'?');
    if (end >= 0)
        addresses.truncate(end);
    return QUrl::fromPercentEncoding(addresses.toUtf8()).trimmed();
}

QString hyperlinkFieldTarget(QStringView instruction)
{
    instruction = instruction.trimmed();
    constexpr QLatin1StringView name("HYPERLINK");
    if (!instruction.startsWith(name, Qt::CaseInsensitive))
        return {};
    QStringView rest = instruction.sliced(name.size());
    if (rest.isEmpty() || !rest.front().isSpace())
        return {};
    rest = rest.trimmed();
    if (rest.startsWith(u'"')) {
        rest = rest.sliced(1);
        const qsizetype close = rest.indexOf(u'"');
        return (close < 0 ? rest : rest.first(close)).toString();
    }
    const qsizetype space = rest.indexOf(u' ');
    return (space < 0 ? rest : rest.first(space)).toString();
}

namespace {

// A character that can be part of an address, so that an address beside it is part of a longer one.
bool continuesAddress(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || QStringView(u"!#$%&'*+-/=?^_`{|}~.@").contains(c);
}

// Whether text shows address whole, not as a part of a longer address: neither neighbour continues
// it, except a full stop that ends a sentence. Letter case does not count.
bool showsWhole(QStringView text, QStringView address)
{
    for (qsizetype at = text.indexOf(address, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(address, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + address.size();
        const auto continuesAt = [&](qsizetype i) { return i >= 0 && i < text.size() && continuesAddress(text[i]); };
        if (!continuesAt(at - 1) && (!continuesAt(end) || (text[end] == u'.' && !continuesAt(end + 1))))
            return true;
    }
    return false;
}

} // namespace

void appendLinkAddress(QString& text, qsizetype linkStart, QStringView url)
{
    const QString addresses = mailtoAddresses(url);
    if (addresses.isEmpty())
        return;
    linkStart = qBound(qsizetype(0), linkStart, text.size());
    const QStringView shown = QStringView(text).sliced(linkStart);
    const auto isShown = [&](QStringView address) { return address.isEmpty() || showsWhole(shown, address); };
    const QList<QStringView> each = QStringView(addresses).split(u',');
    if (std::all_of(each.begin(), each.end(), [&](QStringView a) { return isShown(a.trimmed()); }))
        return;
    if (!text.isEmpty() && !text.back().isSpace())
        text += u' ';
    text += u'<' + addresses + u'>';
}

} // namespace platform
