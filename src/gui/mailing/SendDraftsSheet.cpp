// The Send Drafts sheet, made from resources/SendDraftsSheet.ui.
#include "gui/mailing/SendDraftsSheet.h"

#include "ui_SendDraftsSheet.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>

// Builds the dialog in which drafts are listed and their sending is confirmed or called off. The
// dialog is a child of the given window and this object becomes a child of the dialog, so it goes
// when the dialog does. setOverview() fills the list and decides whether Send can be pressed; the
// dialog then ends with 1 for Send or 0 for Cancel, and rate() reads the chosen rate.
SendDraftsSheet::SendDraftsSheet(QWidget* window) : ui(std::make_unique<Ui::SendDraftsSheet>())
{
    auto* dialog = new QDialog(window);
    ui->setupUi(dialog);
    setParent(dialog);
    ui->drafts_m->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->drafts_m->header()->setStretchLastSection(false);
    connect(ui->sendButton, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(1); });
    // 0 is also QDialog::Rejected, so Escape ends the sheet with the same result as Cancel.
    connect(ui->cancelButton, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(0); });
}

SendDraftsSheet::~SendDraftsSheet() = default;

QDialog* SendDraftsSheet::sheet() const
{
    // Relies on the parent set in the constructor; under another parent this would be null.
    return qobject_cast<QDialog*>(parent());
}

QString SendDraftsSheet::stateText(DraftState state)
{
    switch (state) {
    case DraftState::Present: return qtTrId("sendDrafts.present");
    case DraftState::Edited: return qtTrId("sendDrafts.edited");
    case DraftState::Deleted: return qtTrId("sendDrafts.deleted");
    case DraftState::Sent: return qtTrId("sendDrafts.sent");
    case DraftState::Uncertain: return qtTrId("sendDrafts.uncertain");
    }
    return {};
}

void SendDraftsSheet::setOverview(const DraftsOverview& overview, int perMinute)
{
    // One arg() call fills both places, so a "%2" within the account text stays as it is.
    ui->account_m->setText(qtTrId("sendDrafts.account").arg(overview.account, overview.submission));
    ui->drafts_m->clear();
    for (const DraftStatus& draft : overview.drafts) {
        const bool there = draft.state == DraftState::Present || draft.state == DraftState::Edited;
        auto* item = new QTreeWidgetItem(ui->drafts_m);
        item->setText(0, draft.subject.isEmpty() ? draft.messageId : draft.subject);
        item->setToolTip(0, draft.messageId);
        item->setText(1, there ? QString::number(draft.recipients) : QString());
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // A problem hides the state: an Edited draft with one reads as sendDrafts.cannotGo, its
        // reason in the tooltip.
        item->setText(2, draft.problem.isEmpty() ? stateText(draft.state) : qtTrId("sendDrafts.cannotGo"));
        item->setToolTip(2, draft.problem);
    }
    ui->drafts_m->resizeColumnToContents(1);
    ui->drafts_m->resizeColumnToContents(2);
    const qsizetype messages = overview.messagesToSend();
    ui->summary_m->setText(
        qtTrId("sendDrafts.summary", int(messages))
            .arg(QString::number(overview.drafts.size()), QString::number(overview.recipientsToSend())));
    ui->rate_m->setValue(perMinute);
    ui->sendButton->setEnabled(messages > 0);
}

int SendDraftsSheet::rate() const
{
    return ui->rate_m->value();
}
