// The main controller's share of talking to the mail component: the sender addresses of the
// user's mail accounts, the check that the accounts open (keeping the sender pop-up in step and
// offering to open them), the one alert shown when working with them fails, and the Accounts window.
#include "gui/mainwindow/QVController.h"

#include "core/mail/LocalMailApplication.h"
#include "core/mail/MailApplication.h"
#include "core/mail/MailPreferences.h"
#include "core/mailing/SenderAddresses.h"
#include "core/platform/IgnoringExceptions.h"
#include "gui/mailing/AccountsWindowController.h"
#include "gui/platform/Alert.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/Workspace.h"
#include "ui_MainWindow.h"

#include <QDialog>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace {

const QString mailApplicationName = QStringLiteral("Mail");

} // namespace

QList<SenderAddress> QVController::senders()
{
    const platform::IgnoringExceptions muted;
    // Fetching the account list is guarded too: a failure there ends in the alert below, not in
    // the crash reporter, whose window would end the program with the user's work unsaved.
    const auto mail =
        platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
    const SenderAddresses senders = senderAddresses(*mail);
    if (senders.failure)
        alertCommunicationProblem(*senders.failure);
    return senders.senders;
}

QStringList QVController::emailAccounts()
{
    QStringList addresses;
    for (const SenderAddress& sender : senders())
        addresses.append(sender.address);
    return addresses;
}

QString QVController::senderAddress() const
{
    return ui->fromEmails_m->representedObjectOfSelectedItem();
}

bool QVController::isMailRunningWithAlert(bool showAlert)
{
    QList<QVariantMap> running;
    {
        // Whether Mail runs is a use of Mail, whose calls throw and catch inside.
        const platform::IgnoringExceptions muted;
        running = platform::Workspace::sharedWorkspace().launchedApplications();
    }
    const bool mailRuns = std::any_of(running.begin(), running.end(), [](const QVariantMap& application) {
        return application.value("NSApplicationName").toString() == mailApplicationName;
    });
    if (mailRuns) {
        if (ui->fromEmails_m->numberOfItems() == 0) {
            fillSenderPopUp(ui->fromEmails_m, senders());
            // A sender that a work set chose before the accounts were read.
            if (wantedSender_m && ui->fromEmails_m->numberOfItems() > 0)
                selectSender(*std::exchange(wantedSender_m, std::nullopt));
        }
        return true;
    }

    ui->fromEmails_m->removeAllItems();
    if (showAlert) {
        platform::Alert alert;
        alert.setMessageText(qtTrId("mailNotRunning"));
        alert.addButtonWithTitle(qtTrId("later"));
        alert.addButtonWithTitle(qtTrId("openMail"));
        alert.setInformativeText(
            qtTrId("mailRunningComment")
                .arg(platform::LocalMailApplication::storeProblems().join('\n'), platform::mailPreferencesPath()));
        alert.setAlertStyle(platform::Alert::Style::Critical);
        alert.beginSheetModalForWindow(window(),
                                       [this](int returnCode) { mailnotRunningEnd(nullptr, returnCode, nullptr); });
    }
    return false;
}

void QVController::mailnotRunningEnd(QObject*, int returnCode, void*)
{
    // Open Accounts: the accounts are mended there, and saving them fills the sender pop-up.
    if (returnCode == 0)
        preferences(nullptr);
    if (!std::exchange(startUpSheetsAfterMailAlert_m, false))
        return;
    // The start-up's other sheets wait until the Accounts window is closed, so that one thing at a
    // time asks for attention.
    if (auto* accounts = returnCode == 0 ? qobject_cast<QDialog*>(accountsWindow_m->window()) : nullptr)
        connect(accounts, &QDialog::finished, this, &QVController::showStartUpSheets, Qt::SingleShotConnection);
    else
        showStartUpSheets();
}

void QVController::selectSender(const QString& address)
{
    ui->fromEmails_m->setCurrentIndex(ui->fromEmails_m->indexOfItemWithRepresentedObject(address));
}

void QVController::showStatus(const QString& text)
{
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(text);
}

void QVController::alertCommunicationProblem(const QString& reason)
{
    platform::Alert alert;
    alert.setMessageText(qtTrId("alertCreatingEmails"));
    alert.setInformativeText(qtTrId("alertCreatingEmailsSolution").arg(reason, platform::mailPreferencesPath()));
    alert.addButtonWithTitle();
    alert.setAlertStyle(platform::Alert::Style::Critical);
    alert.beginSheetModalForWindow(window());
}

void QVController::preferences(QObject*)
{
    if (!accountsWindow_m) {
        accountsWindow_m = new AccountsWindowController(window());
        // The chosen sender stays while an enabled account still has it; else none is chosen,
        // so that Create Messages asks, and the status line says why.
        connect(accountsWindow_m, &AccountsWindowController::saved, this, [this] {
            const QString chosen = senderAddress();
            if (!chosen.isEmpty())
                wantedSender_m = chosen;
            ui->fromEmails_m->removeAllItems();
            isMailRunningWithAlert(false);
            if (!chosen.isEmpty() && ui->fromEmails_m->numberOfItems() > 0 && senderAddress() != chosen)
                showStatus(qtTrId("senderGone").arg(chosen));
        });
    }
    accountsWindow_m->showAccounts();
}
