// The report text: the exported file of an empty work set byte for byte, its line feeds, the order of the
// sections and their separators, the headings, the date form and the fitted separator length.
#include "core/worksets/Report.h"

#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Report texts are built from fixed contents and compared with exact strings, so a change in
// wording, order, separators or line ends shows. reportText joins a heading, a pair of separators
// and the contents, with CR around its separators; exportFileText then turns the line ends into LF
// for the file. The date and separator helpers are checked alone, from tables. The moment here
// carries its own offset of -03:30, so it is the same in whatever time zone the tests run.
const QDateTime fixedMoment(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(-(3 * 3600 + 30 * 60)));

TEST(ReportTest, EmptyWorkSetExportsAsTheFixtureByteForByte)
{
    // Opened without the Text flag, so the line ends are compared as stored.
    QFile fixture(QV_FIXTURES "/report/empty-export.txt");
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString report = reportText(exportHeading(fixedMoment), exportSeparators(), ReportContents{});
    EXPECT_EQ(exportFileText(report).toUtf8(), fixture.readAll());
    EXPECT_TRUE(report.endsWith('\r' + QString(87, '.') + '\r')) << "the report itself ends its lines in CR";
}

TEST(ReportTest, ExportedFileEndsEveryLineInOneLineFeed)
{
    // CR LF is one line end, so the last case gives three line feeds: CR, then CR LF, then LF.
    // Replacing each CR by itself would give four.
    const std::pair<QString, QString> cases[] = {
        {"a\rb\r", "a\nb\n"}, {"a\r\nb", "a\nb"}, {"a\nb\n", "a\nb\n"}, {"\r\r\n\n", "\n\n\n"}};
    for (const auto& [report, file] : cases)
        EXPECT_EQ(exportFileText(report), file) << report.toStdString();
}

TEST(ReportTest, SectionsFollowInOrderWithTheTextsAsTheyAre)
{
    ReportContents contents;
    contents.mainInfo = "2 addresses";
    contents.mainText = "a@b.test\nc@d.test\n";
    contents.filterInfo = ""; // no info line: the title stands alone
    // The percent signs would be altered if the sections were put together by QString::arg on text
    // already filled in.
    contents.filterText = "100% %1 %2";
    contents.subject = QString::fromUtf8("R\u00e9union %1");
    contents.message = "Hello,\rsee you.";
    // Two different short separators show which goes where: dashes around the titles, dots between
    // subject and message.
    const ReportSeparators separators{"\r--\r", "\r..\r"};

    // The main text keeps its own final line feed and still gets a CR before the next separator;
    // CR and LF inside the texts are not converted at this stage.
    const QString expected = "\r" + qtTrId("printInformation") + ": 2 addresses" + "\r--\r" + qtTrId("mainContent") +
        "\r--\r" + "a@b.test\nc@d.test\n" + "\r" + "\r--\r" + qtTrId("filterContent") + "\r--\r" + "100% %1 %2" + "\r" +
        "\r--\r" + qtTrId("emailText") + "\r--\r" + QString::fromUtf8("R\u00e9union %1") + "\r..\r" +
        "Hello,\rsee you.";
    EXPECT_EQ(reportText(printHeading(contents.mainInfo), separators, contents), expected);
}

TEST(ReportTest, InfoLinesAreSetApartFromTheirTitlesSoThatNoCountReadsAsNegative)
{
    struct Case {
        const char* mainInfo;
        const char* filterInfo;
        const char* heading;
        const char* filterTitle;
    };
    // An info line follows its title after a colon and a space; an empty one leaves no colon
    // behind.
    const Case cases[] = {
        {"5 addresses", "3 addresses", "Quorvik work set: 5 addresses", "Filter list: 3 addresses"},
        {"Needs cleaning", "", "Quorvik work set: Needs cleaning", "Filter list"},
        {"", "1 address", "Quorvik work set", "Filter list: 1 address"},
    };
    const ReportSeparators separators{"\r--\r", "\r..\r"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        ReportContents contents;
        contents.mainInfo = c.mainInfo;
        contents.filterInfo = c.filterInfo;
        const QString report = reportText(printHeading(contents.mainInfo), separators, contents);
        EXPECT_TRUE(report.startsWith(QString("\r") + c.heading + "\r--\r")) << report.toStdString();
        EXPECT_TRUE(report.contains(QString("\r--\r") + c.filterTitle + "\r--\r")) << report.toStdString();
    }
}

TEST(ReportTest, DateIsWrittenWithItsOwnOffset)
{
    struct Case {
        QDateTime moment;
        const char* written;
    };
    // Offsets with minutes below zero are the delicate ones: -34200 seconds must give -0930, where
    // rounding the hours down would give -10.
    const Case cases[] = {
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), QTimeZone::utc()), "2026-12-31 23:59:59 +0000"},
        {QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0), QTimeZone(5 * 3600 + 45 * 60)), "2026-01-02 00:00:00 +0545"},
        {QDateTime(QDate(2026, 7, 8), QTime(9, 5, 3), QTimeZone(-(9 * 3600 + 30 * 60))), "2026-07-08 09:05:03 -0930"},
        {QDateTime(QDate(2026, 7, 8), QTime(13, 0, 0), QTimeZone(14 * 3600)), "2026-07-08 13:00:00 +1400"},
        {QDateTime(QDate(2026, 7, 8), QTime(13, 0, 0), QTimeZone(-12 * 3600)), "2026-07-08 13:00:00 -1200"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportDate(c.moment), c.written);
}

TEST(ReportTest, FittedSeparatorLength)
{
    struct Case {
        // Widths stay in single precision; a quotient taken in double would make the last case 9 -
        // 3 = 6 repetitions instead of 7.
        float printableWidth;
        float elementWidth;
        int repetitions;
    };
    const Case cases[] = {
        {468, 3.33f, 137}, // trunc(140.54) - 3
        {468, 2.78f, 165}, // trunc(168.35) - 3
        {12, 3, 1},        // an exact fit counts whole
        {9, 3, 0},         // nothing left after the slack of three
        {5, 3, 0},         // fewer than three fit
        {-20, 3, 0},       // margins wider than the paper
        {468, 0, 0},       // an element without width
        {1, 0.1f, 7},      // in single precision 1 / 0.1 is 10, in double just under
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.printableWidth << " / " << c.elementWidth);
        // With no repetitions the two CRs remain, so the result is never an empty string.
        EXPECT_EQ(fittedSeparator("-", c.printableWidth, c.elementWidth), "\r" + QString(c.repetitions, '-') + "\r");
    }
    // 40 / 10 gives 4, less the slack of 3 leaves one "ab".
    EXPECT_EQ(fittedSeparator("ab", 40, 10), "\rab\r") << "the element is repeated whole";
}

} // namespace
