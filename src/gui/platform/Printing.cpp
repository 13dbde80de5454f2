// The shared print settings, design-metric text widths, and printing a text document in one
// column through the print dialog or straight into a PDF file.
#include "gui/platform/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QRawFont>
#include <QTextDocument>
#include <QTextOption>

namespace platform {
namespace {

QPrinter* sharedPrinter_s = nullptr;
QString printOutputFile_s;

void releaseSharedPrinter()
{
    delete sharedPrinter_s;
    sharedPrinter_s = nullptr;
}

// A printer of its own for one print job, set up as the shared settings are; with an output file
// it writes a PDF file there instead of printing.
std::unique_ptr<QPrinter> copyOfSharedPrinter(const QString& outputFile)
{
    const QPrinter& shared = sharedPrinter();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!outputFile.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(outputFile);
    } else if (shared.outputFormat() == QPrinter::NativeFormat) {
        printer->setPrinterName(shared.printerName());
    } else {
        printer->setOutputFormat(shared.outputFormat());
        printer->setOutputFileName(shared.outputFileName());
    }
    // Last: choosing a printer or an output format resets the page layout.
    printer->setPageLayout(shared.pageLayout());
    return printer;
}

// False if the printer could not start.
bool printDocument(QTextDocument& document, QPrinter& printer)
{
    if (!printer.isValid())
        return false;
    // Laid out on the printer itself, at its resolution, the page is the printable area exactly
    // and the document prints at a scale of one, with no page numbers added.
    document.documentLayout()->setPaintDevice(&printer);
    QTextOption option = document.defaultTextOption();
    option.setUseDesignMetrics(true);
    document.setDefaultTextOption(option);
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(printer.width(), printer.height()));
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

void print(QTextDocument& document, QPrinter& printer, const PrintFailureHandler& didFail)
{
    if (printDocument(document, printer) || !didFail)
        return;
    didFail(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
}

} // namespace

QPrinter& sharedPrinter()
{
    if (!sharedPrinter_s) {
        sharedPrinter_s = new QPrinter(QPrinter::HighResolution);
        sharedPrinter_s->setPageMargins(QMarginsF(72, 90, 72, 90), QPageLayout::Point);
        // The printer belongs to the application: it goes before the application does.
        qAddPostRoutine(releaseSharedPrinter);
    }
    return *sharedPrinter_s;
}

float textWidth(const QString& text, const QFont& font)
{
    // At one pixel per font unit the advances are the design widths exactly, free of the
    // rounding that glyph advances get at small sizes.
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return 0;
    const qreal unitsPerEm = raw.unitsPerEm();
    raw.setPixelSize(unitsPerEm);
    const QList<QPointF> advances =
        raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text),
                                    QRawFont::SeparateAdvances | QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    qreal units = 0;
    for (const QPointF& advance : advances)
        units += advance.x();
    return float(units * font.pointSizeF() / unitsPerEm);
}

QPrintDialog* beginPrintOperation(QWidget* window, std::unique_ptr<QTextDocument> document, PrintFailureHandler didFail)
{
    std::shared_ptr<QPrinter> printer = copyOfSharedPrinter(printOutputFile_s);
    if (!printOutputFile_s.isEmpty()) {
        print(*document, *printer, didFail);
        return nullptr;
    }
    auto* dialog = new QPrintDialog(printer.get(), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QTextDocument* job = document.release();
    job->setParent(dialog);
    // The connection keeps the printer until the dialog has been destroyed.
    QObject::connect(dialog, &QDialog::finished, dialog, [job, printer, didFail](int result) {
        if (result == QDialog::Accepted)
            print(*job, *printer, didFail);
    });
    dialog->open();
    return dialog;
}

void setPrintOutputFile(const QString& pdfPath)
{
    printOutputFile_s = pdfPath;
}

} // namespace platform
