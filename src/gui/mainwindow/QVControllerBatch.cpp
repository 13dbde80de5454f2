// The main controller's share of batch creation: the checks before a mailing (Mail runs, the
// sender is one of Mail's addresses, the main pane is clean), the batches of the main pane's
// address list, the messages made from them on a job behind the progress sheet, and what the user
// is told afterwards.
#include "gui/mainwindow/QVController.h"

#include "core/mailing/BatchCreation.h"
#include "core/mailing/BatchGrouping.h"
#include "core/mailing/SenderAddresses.h"
#include "core/platform/IgnoringExceptions.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/platform/Alert.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/RadioMatrix.h"
#include "ui_MainWindow.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>

void QVController::createMessages(QObject*)
{
    if (!isMailRunningWithAlert(true))
        return;

    const QString sender = senderAddress();
    const QList<SenderAddress> accounts = senders();
    const bool known = std::any_of(accounts.begin(), accounts.end(),
                                   [&sender](const SenderAddress& account) { return account.address == sender; });
    if (sender.isEmpty() || !known) {
        platform::Alert alert;
        alert.setMessageText(qtTrId("selectFromEmail"));
        alert.setInformativeText(qtTrId("selectFromEmailDetail"));
        alert.addButtonWithTitle();
        alert.beginSheetModalForWindow(window());
        fillSenderPopUp(ui->fromEmails_m, accounts);
        return;
    }

    if (ui->mainContent_m->contentIsDirty()) {
        platform::Alert alert;
        alert.setMessageText(qtTrId("mainContentNeedsCleaning"));
        alert.addButtonWithTitle(qtTrId("clean"));
        alert.addButtonWithTitle(qtTrId("later"));
        alert.setInformativeText(qtTrId("cleanMainContent"));
        alert.setAlertStyle(platform::Alert::Style::Critical);
        // Clean starts a scan: Escape means Later.
        alert.setEscapeReturnCode(0);
        alert.beginSheetModalForWindow(window(),
                                       [this](int returnCode) { cleanMainContentAlert(nullptr, returnCode, nullptr); });
        return;
    }

    const QStringList batches = arrayOfGroupedEmails();
    if (batches.isEmpty())
        return;
    BatchMessage message;
    if (const auto* sheet = windows_.message) {
        message.subject = sheet->subjectString();
        message.content = sheet->messageString();
    }
    message.sender = sender;
    message.recipientMode = ui->whichField_m->selectedTag();
    message.toAddress = ui->toField_m->text();
    if (!confirmedToCreate(batches, message))
        return;

    ProgerssWindowController* progress = progressWindowController();
    progress->setupProgressSheetWithTitle(qtTrId("creatingMessages"));
    progress->setProgressMaxValue(int(batches.size()), false);
    progress->beginSheetForJob(createMessagesJob_, window(), false);
    createMessagesJob_.runThenCallback(
        [message, batches](platform::JobControl& control) {
            // Mail's failures are answers here, not crashes.
            const platform::IgnoringExceptions muted;
            BatchCreationResult result;
            {
                // Mail's application object is let go at the end of this block, before the work
                // reports: its drafts still waiting are written as it goes.
                const auto mail = platform::MailApplication::applicationWithBundleIdentifier(
                    platform::MailApplication::bundleIdentifier);
                result = createBatchMessages(*mail, message, batches, [&control](qsizetype done) {
                    control.setProgress(done);
                    return !control.stopRequested();
                });
            }
            return result;
        },
        [this, sender, batches](const BatchCreationResult& result) { createMessagesEnded(result, sender, batches); });
}

void QVController::createMessagesEnded(const BatchCreationResult& result, const QString& sender,
                                       const QStringList& batches)
{
    progressWindowController()->stopLoad(this);
    // The drafts made are the ones Send Drafts sends: the work set keeps them.
    if (result.created > 0) {
        madeDrafts_m = {sender, result.messageIds, result.digests};
        noteWorkSetChanged();
    }
    const QString account = draftsAccountShown(sender);
    // The status line counts what the store confirmed.
    if (auto* main = qobject_cast<QMainWindow*>(window()); main && result.created > 0)
        main->statusBar()->showMessage(qtTrId("draftsCreated", int(result.created)).arg(account));
    platform::Alert alert;
    if (result.failure) {
        alert.setMessageText(
            qtTrId("draftsPartlyCreated", int(batches.size())).arg(QString::number(result.created), account));
        alert.setInformativeText(qtTrId("draftsNotCreatedDetail", int(result.notCreated.size()))
                                     .arg(batchRanges(result.notCreated), *result.failure));
        alert.setAlertStyle(platform::Alert::Style::Critical);
    } else if (result.created < batches.size()) {
        // Stopped: the alert says how far it came and where the rest begins.
        alert.setMessageText(qtTrId("creationStopped", int(result.created)).arg(batches.size()));
        alert.setInformativeText(
            qtTrId("creationStoppedWhere").arg(batches.at(result.created).section(QLatin1Char(','), 0, 0)));
    } else {
        return;
    }
    alert.addButtonWithTitle();
    alert.beginSheetModalForWindow(window());
}

QStringList QVController::arrayOfGroupedEmails()
{
    // The pop-up offers whole numbers of at least 1; anything else makes no batch at all.
    const int batchSize = wholeNumberValue(ui->batchEmailNumber_m->titleOfSelectedItem());
    if (batchSize < 1)
        return {};
    return groupedEmails(ui->mainContent_m->arrayOfEmails(), batchSize);
}

void QVController::whichField(QObject*)
{
    const bool batchInTo = ui->whichField_m->selectedTag() == int(RecipientMode::To);
    ui->toField_m->setEnabled(!batchInTo);
    if (!batchInTo) {
        ui->toField_m->setFocus();
        ui->toField_m->selectAll();
    }
}

bool QVController::confirmedToCreate(const QStringList& batches, const BatchMessage& message)
{
    if (creationConfirmed_m)
        return true;
    const qsizetype threshold = QSettings().value("askBeforeDraftsAbove", askBeforeDraftsAboveDefault).toLongLong();
    const bool many = batches.size() > threshold;
    const bool withoutTo = message.recipientMode != int(RecipientMode::To) && message.toAddress.trimmed().isEmpty();
    if (!many && !withoutTo)
        return true;

    platform::Alert alert;
    alert.setMessageText(
        qtTrId("confirmDrafts", int(batches.size()))
            .arg(QString::number(ui->mainContent_m->arrayOfEmails().size()), draftsAccountShown(message.sender)));
    alert.setInformativeText(withoutTo ? qtTrId("confirmNoToAddress") : qtTrId("confirmDraftsInformative"));
    alert.addButtonWithTitle(qtTrId("createDrafts"));
    alert.addButtonWithTitle(qtTrId("cancel"));
    alert.setAlertStyle(platform::Alert::Style::Warning);
    alert.setEscapeReturnCode(0);
    alert.beginSheetModalForWindow(window(), [this](int returnCode) {
        if (returnCode != 1)
            return;
        // The command runs again, with every check, and this question answered.
        const QScopedValueRollback confirmed(creationConfirmed_m, true);
        createMessages(nullptr);
    });
    return false;
}

void QVController::cleanMainContentAlert(QObject*, int returnCode, void*)
{
    if (returnCode == 1)
        ui->mainContent_m->clean(nullptr);
}
