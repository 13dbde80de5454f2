// The main controller's share of talking to Mail: the sender addresses of Mail's accounts, the
// check that Mail runs (keeping the sender pop-up in step and offering to open Mail), and the one
// alert shown when talking to Mail fails.
#include "main/QVController.h"

#include "mail/IgnoringExceptions.h"
#include "mail/SenderAddresses.h"
#include "platform/Alert.h"
#include "platform/PopUpButton.h"
#include "platform/Workspace.h"
#include "platform/mail/MailApplication.h"

#include <algorithm>

namespace {

const QString mailApplicationName = QStringLiteral("Mail");

} // namespace

QStringList QVController::emailAccounts()
{
    const IgnoringExceptions muted(this);
    // Fetching the account list is guarded too: a failure there ends in the alert below, not in
    // the crash reporter, whose window would end the program with the user's work unsaved.
    const auto mail = platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
    const SenderAddresses senders = senderAddresses(*mail);
    if (senders.failure)
        alertCommunicationProblem();
    return senders.addresses;
}

bool QVController::isMailRunningWithAlert(bool showAlert)
{
    const QList<QVariantMap> running = platform::Workspace::sharedWorkspace().launchedApplications();
    const bool mailRuns = std::any_of(running.begin(), running.end(), [](const QVariantMap& application) {
        return application.value("NSApplicationName").toString() == mailApplicationName;
    });
    if (mailRuns) {
        if (fromEmails_m->numberOfItems() == 0)
            for (const QString& address : emailAccounts())
                fromEmails_m->addItemWithTitle(address);
        return true;
    }

    fromEmails_m->removeAllItems();
    if (showAlert) {
        platform::Alert alert;
        alert.setMessageText(qtTrId("mailNotRunning"));
        alert.addButtonWithTitle(qtTrId("later"));
        alert.addButtonWithTitle(qtTrId("openMail"));
        alert.setInformativeText(qtTrId("mailRunningComment"));
        alert.setAlertStyle(platform::Alert::Style::Critical);
        alert.beginSheetModalForWindow(window(), [this](int returnCode) { mailnotRunningEnd(nullptr, returnCode, nullptr); });
    }
    return false;
}

void QVController::mailnotRunningEnd(QObject*, int returnCode, void*)
{
    if (returnCode == 0)
        platform::Workspace::sharedWorkspace().launchApplication(mailApplicationName);
}

void QVController::alertCommunicationProblem()
{
    platform::Alert alert;
    alert.setMessageText(qtTrId("alertCreatingEmails"));
    alert.setInformativeText(qtTrId("alertCreatingEmailsSolution"));
    alert.addButtonWithTitle();
    alert.setAlertStyle(platform::Alert::Style::Critical);
    alert.beginSheetModalForWindow(window());
}
