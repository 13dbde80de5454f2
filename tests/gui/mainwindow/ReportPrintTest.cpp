// Printing the report: the real widths of the print font, separators fitted to the shared page
// layout and changed through the page setup sheet, and the printed PDF read back with pdftotext.
#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/QVController.h"
#include "gui/platform/Printing.h"
#include "support/Interface.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable failure messages for the Qt texts compared below.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Margins are in points, with 90 fixed at the top and bottom. They apply to the page as turned, so
// in landscape left and right come off the long side: 792 - 144 = 648 for Letter.
QPageLayout pageLayout(const QPageSize& paper, QPageLayout::Orientation orientation, qreal left, qreal right)
{
    return QPageLayout(paper, orientation, QMarginsF(left, 90, right, 90), QPageLayout::Point);
}

// The separator expected in the print variant, set between returns. A length of 0 leaves just the
// two returns.
QString rule(int length, char element)
{
    return "\r" + QString(length, QLatin1Char(element)) + "\r";
}

// The words of a text in reading order.
QStringList words(const QString& text)
{
    // Returns, line feeds and wrapped lines all count as white space, so a text and its printed
    // form compare equal wherever the lines break. A rule of dashes counts as one word.
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

struct PrintedWord {
    QString text;
    QRectF box; // in points from the page's top left corner
};
struct PrintedPage {
    QSizeF size;
    QList<PrintedWord> words;
};

// The words of each page of a PDF file with their boxes, as pdftotext (poppler-utils) reads them.
QList<PrintedPage> printedPages(const QString& pdf)
{
    // A program that is missing, takes over 30 seconds, crashes or exits with an error is recorded
    // as a failure. ADD_FAILURE is used because ASSERT cannot return from a function with a
    // result; the caller gets an empty list.
    QProcess process;
    process.start("pdftotext", {"-bbox", pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) failed: " << process.errorString().toStdString();
        return {};
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // One pattern finds both kinds of element: a page fills groups 1 and 2, a word groups 3 to 7.
    static const QRegularExpression element(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PrintedPage> pages;
    // Matches come in document order, so each word belongs to the page opened last.
    for (const QRegularExpressionMatch& m : element.globalMatch(html)) {
        // Group 1 is empty for a word, which tells the two kinds apart.
        if (m.capturedLength(1) > 0) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
            // The text is kept as it stands in the output; character entities are not decoded.
            pages.last().words.append({m.captured(7), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

class ReportPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = showMainInterface();
        // The printer is shared between tests and some of them change its layout, so each test
        // starts again from Letter with a printable width of 612 - 144 = 468 points.
        platform::sharedPrinter().setPageLayout(
            pageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, 72, 72));
    }
    // With an output file set, Print writes straight to it and no dialog is answered. Clearing it
    // lets the print dialog test see its dialog, whatever ran before.
    void TearDown() override { platform::setPrintOutputFile({}); }

    // The sheet is known by its paperSize box. Hidden dialogs are passed over, so a null result
    // also tells that the sheet has closed.
    QDialog* pageSetupSheet()
    {
        for (QDialog* dialog : ui.window->findChildren<QDialog*>())
            if (dialog->isVisible() && dialog->findChild<QComboBox*>("paperSize"))
                return dialog;
        return nullptr;
    }

    // Fills the main pane with cleaned addresses, so that its info line counts them.
    void fillMainPane(const QStringList& addresses)
    {
        ContainerView* main = ui.controller->mainContent();
        main->setArrayOfEmails(addresses);
        main->displayEmails();
        // Cleared after the addresses are shown, since the print heading is expected to count
        // them.
        main->setContentIsDirty(false);
    }

    LoadedInterface ui;
    QTemporaryDir dir;
};

TEST_F(ReportPrintTest, PrintFontHasItsRealWidths)
{
    const QFont helvetica("Helvetica", 10);
    EXPECT_NEAR(platform::textWidth("-", helvetica), 3.33, 0.001);
    EXPECT_NEAR(platform::textWidth(".", helvetica), 2.78, 0.001);
    // Two hyphens and a dot make 2 * 3.33 + 2.78 = 9.44, which the expression gives as three
    // hyphens less the 0.55 by which a dot is narrower. The width is thus the plain sum, with no
    // kerning or rounding to whole points.
    EXPECT_NEAR(platform::textWidth("-.-", helvetica), 3 * 3.33 - 0.55, 0.001);
}

TEST_F(ReportPrintTest, SeparatorsFitThePrintableWidthOfTheSharedPageLayout)
{
    // The layout to set, then the number of dashes and of dots expected to fit it.
    struct Case {
        const char* name;
        QPageLayout layout;
        int rules;
        int dots;
    };
    // A4 is 595 points wide, leaving 451: 135 - 3 dashes and 162 - 3 dots. Unequal margins with
    // the same sum give the same count. The narrow paper leaves 6 points, where 1 - 3 and 2 - 3
    // would be negative, so the count stops at 0.
    const Case cases[] = {
        // 468 points: trunc(468 / 3.33) - 3 and trunc(468 / 2.78) - 3.
        {"letter", pageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, 72, 72), 137, 165},
        {"letter, margins of 36 and 108", pageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, 36, 108), 137,
         165},
        {"A4", pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, 72, 72), 132, 159},
        {"letter landscape", pageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, 72, 72), 191, 230},
        {"narrow paper", pageLayout(QPageSize(QSizeF(150, 400), QPageSize::Point), QPageLayout::Portrait, 72, 72), 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setPageLayout returns false if the printer refuses the layout; the counts would then be
        // measured against the previous case.
        ASSERT_TRUE(platform::sharedPrinter().setPageLayout(c.layout));
        EXPECT_EQ(ui.controller->stringForWidthOfPageWithElemnt("-"), rule(c.rules, '-'));
        EXPECT_EQ(ui.controller->stringForWidthOfPageWithElemnt("."), rule(c.dots, '.'));
    }
}

TEST_F(ReportPrintTest, PrintVariantUsesFittedSeparatorsAndCarriesTheMainInfoLine)
{
    fillMainPane({"a@b.test", "c@d.test"});
    const QString report = ui.controller->stringOfAllContentFor(QVController::reportForPrint);
    // The print heading starts with a return and counts the two addresses in the main pane, which
    // the exported file leaves out.
    const QString heading = "\r" + qtTrId("printInformation") + ": " + qtTrId("numberOfEmails", 2);
    EXPECT_TRUE(
        report.startsWith(heading + rule(137, '-') + qtTrId("mainContent") + rule(137, '-') + "a@b.test\nc@d.test\n\r"))
        << report.toStdString();
    // Dots are narrower than dashes, so 165 fit where 137 dashes do. Nothing follows the rule, as
    // no message body was set.
    EXPECT_TRUE(report.endsWith(rule(165, '.'))) << "an empty body after the dotted line";
}

TEST_F(ReportPrintTest, PageSetupSheetChangesThePaperOnlyWhenConfirmed)
{
    struct Case {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        bool confirmed;
        int rules;
    };
    // The cases build on each other. The cancelled A3 must leave the A4 count of 132; had it been
    // taken, 842 - 144 = 698 points would give 209 - 3 = 206. The last case changes paper and
    // orientation together.
    const Case cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, true, 132},
        {QPageSize::A3, QPageLayout::Portrait, false, 132},
        {QPageSize::Letter, QPageLayout::Landscape, true, 191},
    };
    ASSERT_TRUE(platform::sharedPrinter().setPageLayout(
        pageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, 72, 72)));
    for (const Case& c : cases) {
        SCOPED_TRACE(QPageSize::name(c.paper).toStdString());
        ui.window->findChild<QAction*>("actionPageSetup")->trigger();
        QDialog* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = pageSetupSheet()) != nullptr; }));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        auto* paper = sheet->findChild<QComboBox*>("paperSize");
        // The box lists papers by their QPageSize name, while the orientation is found by the enum
        // value stored as item data.
        paper->setCurrentIndex(paper->findText(QPageSize::name(c.paper)));
        auto* orientation = sheet->findChild<QComboBox*>("orientation");
        orientation->setCurrentIndex(orientation->findData(QVariant::fromValue(c.orientation)));
        c.confirmed ? sheet->accept() : sheet->reject();
        ASSERT_TRUE(waitUntil([&] { return pageSetupSheet() == nullptr; }));
        EXPECT_EQ(ui.controller->stringForWidthOfPageWithElemnt("-"), rule(c.rules, '-'));
        // The sheet offers paper and orientation here; the margins must survive both a confirmed
        // and a cancelled change.
        const QMarginsF margins = platform::sharedPrinter().pageLayout().margins(QPageLayout::Point);
        EXPECT_EQ(margins, QMarginsF(72, 90, 72, 90)) << "the margins stay";
    }
}

TEST_F(ReportPrintTest, PrintedReportIsOneColumnWithinTheMarginsOverSeveralPages)
{
    QStringList addresses;
    // One address to a line, enough to run over several pages.
    for (int i = 0; i < 120; ++i)
        addresses.append(QString("person%1@example.test").arg(i));
    fillMainPane(addresses);
    // One long paragraph in the filter pane, wrapped within the printable width and across a page.
    ui.controller->removeContent()->setString(addresses.mid(0, 80).join(' '));

    const QString pdf = dir.filePath("report.pdf");
    platform::setPrintOutputFile(pdf);
    // Taken from the same panes just before printing, as the text the pages must reproduce.
    const QString report = ui.controller->stringOfAllContentFor(QVController::reportForPrint);
    ui.window->findChild<QAction*>("actionPrint")->trigger();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(pdf).size() > 0; }));

    // Letter paper, 72 points left and right, 90 at the top and bottom.
    const QRectF printable(72, 90, 612 - 2 * 72, 792 - 2 * 90);
    const QList<PrintedPage> pages = printedPages(pdf);
    EXPECT_GE(pages.size(), 3) << "paginated";
    QStringList shown;
    // Start values beyond any real position, so the first word kept replaces them.
    double left = 1e9, right = 0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        EXPECT_EQ(pages[i].size, QSizeF(612, 792));
        double top = 1e9;
        // Only the height of a word's centre decides whether it is skipped, as the tested point
        // takes its x from the middle of the page. A word running past a side margin is therefore
        // still checked, and fails.
        for (const PrintedWord& word : pages[i].words) {
            // A line just outside the page body is drawn clipped, and so is not on the paper.
            if (!printable.contains(QPointF(printable.center().x(), word.box.center().y())))
                continue;
            shown.append(word.text);
            // The whole box must fit, with half a point allowed for rounding.
            EXPECT_TRUE(printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box))
                << word.text.toStdString() << " lies within the margins, no line cut by a page break";
            left = std::min(left, word.box.left());
            right = std::max(right, word.box.right());
            top = std::min(top, word.box.top());
        }
        // The first page is left out because the report opens with a return, which puts a blank
        // line above the heading.
        if (i > 0) {
            EXPECT_NEAR(top, printable.top(), 0.5) << "the text begins at the top margin";
        }
    }
    // The words of all pages are joined in order, so a line lost or printed twice at a page break
    // shows up here.
    EXPECT_EQ(shown, words(report)) << "every word once, in the report's order";
    EXPECT_TRUE(shown.contains(QString(137, '-'))) << "a rule is one unbroken line";
    EXPECT_NEAR(left, printable.left(), 0.5) << "at the left margin, not centred";
    EXPECT_GT(right, printable.right() - 20) << "the wrapped paragraph uses the printable width";
}

TEST_F(ReportPrintTest, PrinterThatCannotStartIsReported)
{
    const QString pdf = dir.filePath("missing-folder/report.pdf");
    // The output file skips the print dialog, so the failure comes from starting the printer in a
    // folder that does not exist.
    platform::setPrintOutputFile(pdf);
    ui.window->findChild<QAction*>("actionPrint")->trigger();
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("printFailedMessage"));
    // Unlike the export alert, this one gives the full path.
    EXPECT_EQ(alert->informativeText(), qtTrId("printFailedInformative").arg(pdf));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ReportPrintTest, PrintDialogIsASheetThatPrintsOnlyWhenConfirmed)
{
    // The shared settings print to a file; the print dialog starts from a copy of them.
    QPrinter& shared = platform::sharedPrinter();
    shared.setOutputFormat(QPrinter::PdfFormat);
    // Each round has a file of its own, so what one leaves behind cannot decide the other.
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
        const QString pdf = dir.filePath(confirmed ? "confirmed.pdf" : "cancelled.pdf");
        // Set before the trigger, since the dialog copies the shared settings when it opens.
        shared.setOutputFileName(pdf);
        ui.window->findChild<QAction*>("actionPrint")->trigger();
        QPrintDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = visibleSheet<QPrintDialog>(ui.window.get())) != nullptr; }));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_NE(dialog->printer(), &shared) << "a printer of its own";
        confirmed ? dialog->accept() : dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QPrintDialog>(ui.window.get()) == nullptr; }));
        // A file that does not exist has size 0, so the cancelled round needs no separate check.
        EXPECT_EQ(QFileInfo(pdf).size() > 0, confirmed);
    }
    // The printer outlives this test, so its file name is cleared for those that follow.
    shared.setOutputFileName({});
}

} // namespace
