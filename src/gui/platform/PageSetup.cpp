// The page setup sheet, built on the shared printer's page layout. Qt's own page setup dialog
// takes over its choices only when run with exec(), so the sheet is ours.
#include "gui/platform/PageSetup.h"

#include "gui/platform/Printing.h"
#include "gui/platform/Sheet.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPageLayout>
#include <QPrinter>

namespace platform {
namespace {

// The papers the sheet offers, in the order they are listed. The list need not be complete, since
// paperSizeChoice appends a current paper that matches none of them.
const QPageSize::PageSizeId offeredSizes[] = {QPageSize::A3,        QPageSize::A4,     QPageSize::A5,
                                              QPageSize::B5,        QPageSize::Letter, QPageSize::Legal,
                                              QPageSize::Executive, QPageSize::Tabloid};

// Each item carries its QPageSize as item data, which is what OK reads back; the item's text is
// only for display.
QComboBox* paperSizeChoice(QWidget* parent, const QPageSize& current)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName("paperSize");
    for (QPageSize::PageSizeId id : offeredSizes)
        choice->addItem(QPageSize::name(id), QVariant::fromValue(QPageSize(id)));
    // -1 stands for no match yet and also ends the loop at the first match. Equivalence compares
    // the dimensions and ignores the name, so a renamed A4 still selects A4.
    int selected = -1;
    for (int i = 0; i < choice->count() && selected < 0; ++i)
        if (choice->itemData(i).value<QPageSize>().isEquivalentTo(current))
            selected = i;
    if (selected < 0) {
        // A paper the printer chose that is not among the usual ones stays available.
        choice->addItem(current.name(), QVariant::fromValue(current));
        // With the eight usual papers at 0 to 7, the added one is selected at index 8.
        selected = choice->count() - 1;
    }
    choice->setCurrentIndex(selected);
    return choice;
}

QComboBox* orientationChoice(QWidget* parent, QPageLayout::Orientation current)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName("orientation");
    choice->addItem(qtTrId("pageSetup.portrait"), QVariant::fromValue(QPageLayout::Portrait));
    choice->addItem(qtTrId("pageSetup.landscape"), QVariant::fromValue(QPageLayout::Landscape));
    // The indexes follow the order of the two addItem calls above: 0 is portrait, 1 landscape.
    choice->setCurrentIndex(current == QPageLayout::Landscape ? 1 : 0);
    return choice;
}

} // namespace

QDialog* beginPageSetup(QWidget* window)
{
    const QPageLayout current = sharedPrinter().pageLayout();
    auto* sheet = new QDialog(window);
    // The sheet deletes itself once closed, so a caller that keeps the returned pointer must not
    // use it after that.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(qtTrId("pageSetup.title"));
    QComboBox* paper = paperSizeChoice(sheet, current.pageSize());
    QComboBox* orientation = orientationChoice(sheet, current.orientation());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);

    auto* form = new QFormLayout(sheet);
    form->addRow(qtTrId("pageSetup.paperSize"), paper);
    form->addRow(qtTrId("pageSetup.orientation"), orientation);
    form->addRow(buttons);

    // The combo boxes are children of the sheet, so this handler must run before the sheet is
    // deleted.
    beginSheet(sheet, window, [paper, orientation](int returnCode) {
        if (returnCode != QDialog::Accepted)
            return;
        QPrinter& printer = sharedPrinter();
        // Read afresh instead of reusing the layout from the opening, so that margins changed
        // meanwhile are kept. This is a copy: the printer changes only with setPageLayout.
        QPageLayout layout = printer.pageLayout();
        layout.setPageSize(paper->currentData().value<QPageSize>());
        layout.setOrientation(orientation->currentData().value<QPageLayout::Orientation>());
        printer.setPageLayout(layout);
    });
    return sheet;
}

} // namespace platform
