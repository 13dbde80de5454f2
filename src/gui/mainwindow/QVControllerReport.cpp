// The main controller's share of the report: the work set as one text, printed in one column
// fitted to the shared print settings, or exported to a text file chosen in the save panel.
#include "gui/mainwindow/QVController.h"

#include "core/platform/TextFile.h"
#include "core/worksets/Report.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/platform/Alert.h"
#include "gui/platform/FilePanel.h"
#include "gui/platform/PageSetup.h"
#include "gui/platform/Printing.h"
#include "ui_MainWindow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QTextDocument>

QString QVController::stringOfAllContentFor(int purpose)
{
    ReportContents contents;
    contents.mainInfo = ui->mainContent_m->emailInfoString();
    contents.mainText = ui->mainContent_m->contentString();
    contents.filterInfo = ui->removeContent_m->emailInfoString();
    contents.filterText = ui->removeContent_m->contentString();
    // Without the message sheet there is no subject and no body yet.
    if (auto* message = windows_.message) {
        contents.subject = message->subjectString();
        contents.message = message->messageString();
    }
    if (purpose == reportForExport)
        return reportText(exportHeading(QDateTime::currentDateTime()), exportSeparators(), contents);
    const ReportSeparators fitted{stringForWidthOfPageWithElemnt("-"), stringForWidthOfPageWithElemnt(".")};
    return reportText(printHeading(contents.mainInfo), fitted, contents);
}

QString QVController::stringForWidthOfPageWithElemnt(const QString& element)
{
    const QPageLayout layout = platform::sharedPrinter().pageLayout();
    const float paperWidth = float(layout.fullRect(QPageLayout::Point).width());
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const float printableWidth = paperWidth - (float(margins.right()) + float(margins.left()));
    return fittedSeparator(element, printableWidth, platform::textWidth(element, printFont_m));
}

void QVController::pageSetup(QObject*)
{
    platform::beginPageSetup(window());
}

void QVController::print(QObject*)
{
    auto report = std::make_unique<QTextDocument>();
    report->setDefaultFont(printFont_m);
    report->setPlainText(stringOfAllContentFor(reportForPrint));
    platform::beginPrintOperation(window(), std::move(report), [this](const QString& destination) {
        platform::Alert::showFailure(window(), qtTrId("printFailedMessage"),
                                     qtTrId("printFailedInformative").arg(destination));
    });
}

void QVController::exportReport(QObject*)
{
    platform::beginSavePanel(window(), "export", qtTrId("exportFileName"), platform::textFiles(),
                             [this](QFileDialog* panel, int returnCode) { exportDidEnd(panel, returnCode, nullptr); });
}

void QVController::exportDidEnd(QFileDialog* panel, int returnCode, void*)
{
    if (returnCode != 1 || panel->selectedFiles().isEmpty())
        return;
    const QString path = panel->selectedFiles().constFirst();
    const QString error = platform::writeTextFile(path, exportFileText(stringOfAllContentFor(reportForExport)));
    if (error.isEmpty())
        return;
    platform::Alert::showFailure(window(), qtTrId("saveFailedMessage").arg(QFileInfo(path).fileName()), error);
}
