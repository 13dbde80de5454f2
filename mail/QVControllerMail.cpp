// The main controller's share of talking to Mail: the sender addresses of Mail's accounts, the
// check that Mail runs (keeping the sender pop-up in step and offering to open Mail), and the one
// alert shown when talking to Mail fails.
#include "main/QVController.h"

#include "platform/Alert.h"
#include "platform/PopUpButton.h"
#include "platform/Workspace.h"
#include "mailcomponent/MailApplication.h"
#include "mailcomponent/MailPreferences.h"

#include <algorithm>

namespace {

const QString mailApplicationName = QStringLiteral("Mail");

// Raises the flag that mutes the crash reporter for as long as it lives.
class IgnoringExceptions
{
public:
    explicit IgnoringExceptions(QVController* controller)
        : controller_(controller)
    {
        controller_->setIgnoreException(true);
    }
    ~IgnoringExceptions() { controller_->setIgnoreException(false); }
    IgnoringExceptions(const IgnoringExceptions&) = delete;
    IgnoringExceptions& operator=(const IgnoringExceptions&) = delete;

private:
    QVController* controller_;
};

// The aliases the preferences file gives every record of the account's name, read anew.
QStringList aliasesOfAccount(const QString& accountName)
{
    QStringList aliases;
    for (const QVariant& record : platform::mailAccountRecords()) {
        const QVariantMap fields = record.toMap();
        if (fields.value("AccountName").toString() == accountName)
            aliases.append(platform::emailAliases(fields));
    }
    return aliases;
}

} // namespace

QStringList QVController::emailAccounts()
{
    QStringList addresses;
    const IgnoringExceptions muted(this);
    // Fetching the account list is guarded too: a failure there ends in the alert below, not in
    // the crash reporter, whose window would end the program with the user's work unsaved.
    try {
        const auto mail = platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
        const auto accounts = mail->accounts();
        for (const auto& account : accounts) {
            if (!account->enabled())
                continue;
            addresses.append(account->emailAddresses());
            if (account->accountType() == platform::fourCharCode("etit"))
                addresses.append(aliasesOfAccount(account->name()));
        }
    } catch (const platform::MailScriptingError&) {
        alertCommunicationProblem();
    }
    return addresses;
}

bool QVController::isMailRunningWithAlert(bool showAlert)
{
    QList<QVariantMap> running;
    {
        // Whether Mail runs is a use of Mail, whose calls throw and catch inside.
        const IgnoringExceptions muted(this);
        running = platform::Workspace::sharedWorkspace().launchedApplications();
    }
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
    if (returnCode == 0) {
        const IgnoringExceptions muted(this);
        platform::Workspace::sharedWorkspace().launchApplication(mailApplicationName);
    }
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
