// Builds the report text from the panes' and the message's texts; they go in as they are.
#include "core/worksets/Report.h"

#include "core/formats/PlainText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr QChar lineBreak = u'\r';
constexpr int exportSeparatorLength = 87;
// A fitted separator stays this many elements short of the printable width.
constexpr int fittedSeparatorSlack = 3;

QString separatorLine(const QString& run)
{
    return lineBreak + run + lineBreak;
}

// A section title followed by the info line of its pane, set apart so that a count does not read
// as a negative number; the title alone when the pane has no info line.
QString titleWithInfo(const QString& title, const QString& info)
{
    return info.isEmpty() ? title : qtTrId("reportTitleWithInfo").arg(title, info);
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

ReportSeparators exportSeparators()
{
    return {separatorLine(QString(exportSeparatorLength, u'-')), separatorLine(QString(exportSeparatorLength, u'.'))};
}

QString fittedSeparator(const QString& element, float printableWidth, float elementWidth)
{
    // An element without width, the empty text, fills no width however often it is repeated.
    const int count = elementWidth > 0 ? static_cast<int>(printableWidth / elementWidth) - fittedSeparatorSlack : 0;
    return separatorLine(element.repeated(std::max(count, 0)));
}

QString reportDate(const QDateTime& moment)
{
    const int offsetMinutes = moment.offsetFromUtc() / 60;
    const int magnitude = std::abs(offsetMinutes);
    return QString("%1 %2%3%4")
        .arg(moment.toString(u"yyyy-MM-dd HH:mm:ss"), offsetMinutes < 0 ? QString("-") : QString("+"),
             twoDigits(magnitude / 60), twoDigits(magnitude % 60));
}

QString exportHeading(const QDateTime& moment)
{
    return lineBreak + qtTrId("exportInfo").arg(reportDate(moment));
}

QString printHeading(const QString& mainInfo)
{
    return lineBreak + titleWithInfo(qtTrId("printInformation"), mainInfo);
}

QString reportText(const QString& heading, const ReportSeparators& separators, const ReportContents& contents)
{
    const QString& rule = separators.rule;
    return heading + rule + qtTrId("mainContent") + rule + contents.mainText + lineBreak + rule +
        titleWithInfo(qtTrId("filterContent"), contents.filterInfo) + rule + contents.filterText + lineBreak + rule +
        qtTrId("emailText") + rule + contents.subject + separators.dots + contents.message;
}

QString exportFileText(const QString& report)
{
    return platform::withLineFeeds(report);
}
