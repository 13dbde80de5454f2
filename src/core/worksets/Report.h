// The work set as one plain-text report: a heading, the main and filter panes' texts and the
// message's subject and body, each section introduced by separator lines. Lines end in CR; an
// exported file ends them in LF.
#pragma once

#include <QDateTime>
#include <QString>

// What the report shows, as the panes and the message sheet give it.
struct ReportContents {
    QString mainInfo;   // the main pane's info line
    QString mainText;   // the main pane's whole text
    QString filterInfo; // the filter pane's info line
    QString filterText; // the filter pane's whole text
    QString subject;
    QString message;
};

// The separator lines: the rule around section titles and the dots between subject and body,
// each a line break, a run of one character and a line break.
struct ReportSeparators {
    QString rule;
    QString dots;
};

// An exported report's separators: 87 "-" and 87 "." characters.
ReportSeparators exportSeparators();

// A separator fitted to a printable width: the element trunc(printableWidth / elementWidth) - 3
// times, in single precision, and not at all when that is not positive.
QString fittedSeparator(const QString& element, float printableWidth, float elementWidth);

// The moment as "YYYY-MM-DD HH:MM:SS ±HHMM" in its own time zone.
QString reportDate(const QDateTime& moment);

// An exported report is headed by the date, a printed one by the main pane's info line.
QString exportHeading(const QDateTime& moment);
QString printHeading(const QString& mainInfo);

// The whole report below the heading; it ends with the message body, without a line break.
QString reportText(const QString& heading, const ReportSeparators& separators, const ReportContents& contents);

// The report as an exported file holds it: a Linux text file, every line ended by a line feed
// (a carriage return, alone or before a line feed, becomes one line feed).
QString exportFileText(const QString& report);
