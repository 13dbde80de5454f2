// Printing: the shared print settings (one printer setup for the whole run, whose paper and
// margins size everything printed), the width of text in a font, and the print operation.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QFont;
class QPrintDialog;
class QPrinter;
class QTextDocument;
class QWidget;

namespace platform {

// The application's printer setup: printer, paper, orientation and margins, kept for the run.
// It starts on the default printer and paper with margins of 72 points left and right and 90 at
// the top and bottom.
QPrinter& sharedPrinter();

// The width, in points, of the text drawn in the font, from the font's design metrics (the
// metrics printed text is laid out with).
float textWidth(const QString& text, const QFont& font);

// The print operation: the print dialog as a sheet on the window, for a printer of its own that
// starts as a copy of the shared settings, so that choices made in it stay with this job. OK
// prints the document laid out in one column as wide as the printable area, in pages of its
// height, neither centred nor scaled; Cancel does nothing. The document goes with the dialog.
// When the printer cannot start (an output file that cannot be created, a printer that has gone),
// didFail, if given, receives what was printed to: the output file, or else the printer's name.
// Returns the dialog, or null when the output goes to the file set with setPrintOutputFile().
using PrintFailureHandler = std::function<void(const QString& destination)>;
QPrintDialog* beginPrintOperation(QWidget* window, std::unique_ptr<QTextDocument> document,
                                  PrintFailureHandler didFail = {});

// For unattended runs and tests: with a path set, the print operation writes a PDF file there at
// once instead of asking in the print dialog. An empty path brings the dialog back.
void setPrintOutputFile(const QString& pdfPath);

} // namespace platform
