// The addresses behind mailto: links.
#include "platform/MailtoLink.h"

#include <QUrl>

namespace platform {

// Finds the address behind a link and puts it beside the link's text. A field instruction is first
// reduced to its URL by hyperlinkFieldTarget; appendLinkAddress takes a URL, and an empty answer
// from mailtoAddresses leaves the text untouched.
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
    // Decoded after the cut at '?', so an encoded %3F does not end the addresses.
    return QUrl::fromPercentEncoding(addresses.toUtf8()).trimmed();
}

QString hyperlinkFieldTarget(QStringView instruction)
{
    instruction = instruction.trimmed();
    constexpr QLatin1StringView name("HYPERLINK");
    if (!instruction.startsWith(name, Qt::CaseInsensitive))
        return {};
    QStringView rest = instruction.sliced(name.size());
    // A longer word such as HYPERLINKS is another field.
    if (rest.isEmpty() || !rest.front().isSpace())
        return {};
    rest = rest.trimmed();
    if (rest.startsWith(u'"')) {
        rest = rest.sliced(1);
        const qsizetype close = rest.indexOf(u'"');
        // Without a closing quote, the rest is the target.
        return (close < 0 ? rest : rest.first(close)).toString();
    }
    const qsizetype space = rest.indexOf(u' ');
    return (space < 0 ? rest : rest.first(space)).toString();
}

void appendLinkAddress(QString& text, qsizetype linkStart, QStringView url)
{
    const QString addresses = mailtoAddresses(url);
    if (addresses.isEmpty())
        return;
    // Clamped because sliced() needs a position within the text.
    linkStart = qBound(qsizetype(0), linkStart, text.size());
    if (QStringView(text).sliced(linkStart).contains(addresses, Qt::CaseInsensitive))
        return;
    if (!text.isEmpty() && !text.back().isSpace())
        text += u' ';
    text += u'<' + addresses + u'>';
}

} // namespace platform
