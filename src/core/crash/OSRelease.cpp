// Parsing os-release records, shell quoting included.
#include "core/crash/OSRelease.h"

#include <QStringView>

namespace crash {

namespace {

// Shell-style: single quotes keep everything, double quotes keep everything but \" \\ \$ \`,
// and outside quotes a backslash keeps the next character.
QString unquoted(QStringView value)
{
    QString text;
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const bool escapes =
            quote.isNull() || (quote == u'"' && i + 1 < value.size() && QStringView(u"\"\\$`").contains(value[i + 1]));
        if (c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == u'"' || c == u'\''))
            quote = c;
        else if (c == u'\\' && escapes && i + 1 < value.size())
            text += value[++i];
        else
            text += c;
    }
    return text;
}

} // namespace

QHash<QString, QString> parseOSRelease(const QByteArray& text)
{
    QHash<QString, QString> values;
    const QString record = QString::fromUtf8(text);
    for (QStringView line : QStringView(record).split(u'\n')) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        values.insert(line.first(equals).trimmed().toString(), unquoted(line.sliced(equals + 1)));
    }
    return values;
}

} // namespace crash
