// Beginning and ending sheets, window-modal on their window.
#include "gui/platform/Sheet.h"

namespace platform {

void setDialogWindowFlags(QWidget* dialog)
{
    const Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    // Setting the flags hides a window that is up; a sheet begun again keeps its place.
    if (dialog->windowFlags() != flags)
        dialog->setWindowFlags(flags);
}

void beginSheet(QDialog* sheet, QWidget* window, SheetEndHandler didEnd)
{
    if (sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags());
    setDialogWindowFlags(sheet);
    sheet->setWindowModality(Qt::WindowModal);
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
