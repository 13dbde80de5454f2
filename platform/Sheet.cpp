/*
 * Turns a dialog into a window-modal sheet whose end, by endSheet() or by the user, arrives
 * through QDialog::finished.
 */
#include "platform/Sheet.h"

namespace platform {

void beginSheet(QDialog* sheet, QWidget* window, SheetEndHandler didEnd)
{
    if (sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    // Single-shot, so a dialog shown again does not call an earlier handler.
    if (didEnd)
        QObject::connect(sheet, &QDialog::finished, sheet, std::move(didEnd), Qt::SingleShotConnection);
    sheet->open();
}

void endSheet(QDialog* sheet, int returnCode)
{
    if (sheet->isVisible())
        sheet->done(returnCode);
}

} // namespace platform
