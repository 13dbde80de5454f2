// The main controller's share of batch creation: the checks before a mailing (Mail runs, the
// sender is one of Mail's addresses, the main pane is clean), the batches of the main pane's
// address list, the messages made from them and what the user is told afterwards.
#include "main/QVController.h"

#include "extraction/ContainerView.h"
#include "mail/BatchCreation.h"
#include "mail/BatchGrouping.h"
#include "mail/MessageWindowController.h"
#include "main/IgnoringExceptions.h"
#include "platform/Alert.h"
#include "platform/PopUpButton.h"
#include "platform/RadioMatrix.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStatusBar>

void QVController::createMessages(QObject*)
{
    if (!isMailRunningWithAlert(true))
        return;

    const QString sender = selectedSender();
    const QStringList senders = emailAccounts();
    if (sender.isEmpty() || !senders.contains(sender)) {
        platform::Alert alert;
        alert.setMessageText(qtTrId("selectFromEmail"));
        alert.setInformativeText(qtTrId("selectFromEmailDetail"));
        alert.addButtonWithTitle();
        alert.beginSheetModalForWindow(window());
        fillSenders(senders);
        return;
    }

    if (mainContent_m->contentIsDirty()) {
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
    if (const auto* sheet = platform::WindowController::windowController<MessageWindowController>(messageWindow_m)) {
        message.subject = sheet->subjectString();
        message.content = sheet->messageString();
    }
    message.sender = sender;
    message.recipientMode = whichField_m->selectedTag();
    message.toAddress = toField_m->text();
    if (!confirmedToCreate(batches, message))
        return;

    BatchCreationResult result;
    {
        // Mail's application object is let go at the end of this block, so that Mail can finish
        // every message, and before the guard, so that Mail is still muted while it finishes.
        const IgnoringExceptions muted(this);
        const auto mail =
            platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
        result = createBatchMessages(*mail, message, batches);
        if (result.failure)
            alertCommunicationProblem();
    }
    if (result.created > 0) {
        const QString account = senderAccountName(sender);
        if (auto* main = qobject_cast<QMainWindow*>(window()))
            main->statusBar()->showMessage(
                qtTrId("draftsCreated", int(result.created)).arg(account.isEmpty() ? sender : account));
    }
}

QStringList QVController::arrayOfGroupedEmails()
{
    // The pop-up offers whole numbers of at least 1; anything else makes no batch at all.
    const int batchSize = wholeNumberValue(batchEmailNumber_m->titleOfSelectedItem());
    if (batchSize < 1)
        return {};
    return groupedEmails(mainContent_m->arrayOfEmails(), batchSize);
}

void QVController::whichField(QObject*)
{
    const bool batchInTo = whichField_m->selectedTag() == int(RecipientMode::To);
    toField_m->setEnabled(!batchInTo);
    if (!batchInTo) {
        toField_m->setFocus();
        toField_m->selectAll();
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

    const QString account = senderAccountName(message.sender);
    platform::Alert alert;
    alert.setMessageText(
        qtTrId("confirmDrafts", int(batches.size()))
            .arg(QString::number(mainContent_m->arrayOfEmails().size()), account.isEmpty() ? message.sender : account));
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
        mainContent_m->clean(nullptr);
}
