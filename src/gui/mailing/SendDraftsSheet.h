// The Send Drafts sheet: lists the drafts of the last Create Messages as the account's Drafts
// mailbox now holds them (their recipients, present, edited, deleted, sent), names the account and
// its submission server and takes the rate. Send ends it with 1 and the rate chosen; what is sent
// is asked once more by the caller, naming the messages and recipients.
#pragma once

#include "core/mailing/DraftSending.h"

#include <QObject>

#include <memory>

class QDialog;

namespace Ui {
class SendDraftsSheet;
}

class SendDraftsSheet : public QObject
{
    Q_OBJECT
public:
    // The sheet's dialog is a child of the window; the controller, of the dialog.
    explicit SendDraftsSheet(QWidget* window);
    ~SendDraftsSheet() override;
    QDialog* sheet() const;

    // Fills the list; the rate field shows the rate given. Send is enabled while a draft can go.
    void setOverview(const DraftsOverview& overview, int perMinute);
    int rate() const;
    // The text of a draft's state, as the list shows it.
    static QString stateText(DraftState state);

private:
    std::unique_ptr<Ui::SendDraftsSheet> ui;
};
