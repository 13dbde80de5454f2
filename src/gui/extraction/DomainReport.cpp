// The report sheet of Check Domains, filled from the check's result.
#include "gui/extraction/DomainReport.h"

#include "gui/platform/Sheet.h"
#include "ui_DomainReport.h"

#include <QHash>
#include <QHeaderView>
#include <QPushButton>

namespace {

// Why a domain takes no mail, as the report gives it.
QString domainVerdictText(extraction::DomainVerdict verdict)
{
    switch (verdict) {
    case extraction::DomainVerdict::NoSuchDomain: return qtTrId("domainReport.noSuchDomain");
    case extraction::DomainVerdict::AcceptsNoMail: return qtTrId("domainReport.acceptsNoMail");
    case extraction::DomainVerdict::NoMailServer: return qtTrId("domainReport.noMailServer");
    case extraction::DomainVerdict::HasMail:
    case extraction::DomainVerdict::NotChecked: break;
    }
    return QString();
}

} // namespace

QDialog* beginDomainReport(const extraction::DomainCheckResult& result, QWidget* window,
                           const std::function<void()>& saveList)
{
    auto* sheet = new QDialog(window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    Ui::DomainReport ui;
    ui.setupUi(sheet);

    const int removed = int(result.removed.size());
    ui.headline_m->setText(removed == 0 ? qtTrId("domainReport.nothingRemoved")
                                        : qtTrId("domainReport.removed", removed));

    // One row per domain, in the order the list first names it, its addresses beneath. Domains
    // differ in letter case only as the addresses spell them: the lookup was the same.
    QHash<QString, QTreeWidgetItem*> domains;
    for (const extraction::RemovedAddress& address : result.removed) {
        QTreeWidgetItem*& domain = domains[address.domain.toLower()];
        if (!domain)
            domain = new QTreeWidgetItem(ui.removed_m, {address.domain, domainVerdictText(address.verdict)});
        new QTreeWidgetItem(domain, {address.address});
    }
    ui.removed_m->expandAll();
    ui.removed_m->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui.removed_m->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui.removed_m->header()->setStretchLastSection(false);
    ui.removed_m->setHidden(removed == 0);

    const int notChecked = int(result.notChecked);
    ui.notChecked_m->setText(result.stopped       ? qtTrId("domainReport.stopped", notChecked)
                                 : notChecked > 0 ? qtTrId("domainReport.notChecked", notChecked)
                                                  : QString());
    ui.notChecked_m->setHidden(ui.notChecked_m->text().isEmpty());

    // Return and Escape both close it; the focus starts on OK, not on a row of the list.
    QPushButton* ok = ui.buttons_m->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setFocus();
    QObject::connect(ui.buttons_m, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    if (removed > 0) {
        QPushButton* save = ui.buttons_m->addButton(qtTrId("saveList"), QDialogButtonBox::ActionRole);
        save->setObjectName("saveList_m");
        save->setAutoDefault(false);
        QObject::connect(save, &QAbstractButton::clicked, sheet, [sheet, saveList] {
            // Off the screen first, so that the save panel can take its place.
            sheet->accept();
            saveList();
        });
    }
    // As tall as the list, up to a screenful of rows, which then scroll.
    sheet->adjustSize();
    platform::beginSheet(sheet, window);
    return sheet;
}
