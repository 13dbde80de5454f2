// The main controller's share of talking to the mail component: the sender addresses of the
// user's mail accounts, the check that the accounts open (keeping the sender pop-up in step and
// offering to open them), the one alert shown when working with them fails, and the Accounts window.
#include "main/QVController.h"

#include "mail/AccountsWindowController.h"
#include "mail/SenderAddresses.h"
#include "mailcomponent/MailApplication.h"
#include "mailcomponent/MailPreferences.h"
#include "main/IgnoringExceptions.h"
#include "platform/Alert.h"
#include "platform/PopUpButton.h"
#include "platform/Workspace.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString mailApplicationName = QStringLiteral("Mail");
// After Open, how often and how many times to look whether the accounts open.
constexpr int mailStartPollMs = 1000;
constexpr int mailStartPolls = 60;

} // namespace

QStringList QVController::emailAccounts()
{
    const IgnoringExceptions muted(this);
    // Fetching the account list is guarded too: a failure there ends in the alert below, not in
    // the crash reporter, whose window would end the program with the user's work unsaved.
    const auto mail =
        platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
    const SenderAddresses senders = senderAddresses(*mail);
    if (senders.failure)
        alertCommunicationProblem();
    return senders.addresses;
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
            fillSenders(emailAccounts());
        return true;
    }

    fromEmails_m->removeAllItems();
    if (showAlert) {
        platform::Alert alert;
        alert.setMessageText(qtTrId("mailNotRunning"));
        alert.addButtonWithTitle(qtTrId("later"));
        alert.addButtonWithTitle(qtTrId("openMail"));
        alert.setInformativeText(qtTrId("mailRunningComment").arg(platform::mailPreferencesPath()));
        alert.setAlertStyle(platform::Alert::Style::Critical);
        alert.beginSheetModalForWindow(window(),
                                       [this](int returnCode) { mailnotRunningEnd(nullptr, returnCode, nullptr); });
    }
    return false;
}

void QVController::mailnotRunningEnd(QObject*, int returnCode, void*)
{
    if (returnCode != 0)
        return;
    {
        const IgnoringExceptions muted(this);
        platform::Workspace::sharedWorkspace().launchApplication(mailApplicationName);
    }
    fillSendersOnceMailRuns();
}

void QVController::fillSendersOnceMailRuns()
{
    // The command that asked is not resumed, but the sender pop-up fills as soon as the accounts
    // open: at once for local mailboxes, after a while for a mail program that is starting.
    if (isMailRunningWithAlert(false))
        return;
    auto* poll = new QTimer(this);
    poll->setInterval(mailStartPollMs);
    connect(poll, &QTimer::timeout, this, [this, poll, polls = 0]() mutable {
        if (isMailRunningWithAlert(false) || ++polls == mailStartPolls) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

QString QVController::selectedSender() const
{
    const int index = fromEmails_m->indexOfSelectedItem();
    return index < 0 ? QString() : fromEmails_m->itemData(index).toString();
}

void QVController::selectSender(const QString& address)
{
    fromEmails_m->setCurrentIndex(fromEmails_m->findData(address));
}

void QVController::fillSenders(const QStringList& addresses)
{
    fromEmails_m->removeAllItems();
    for (const QString& address : addresses)
        fromEmails_m->addItem(address, address);
    if (wantedSender_m && fromEmails_m->numberOfItems() > 0)
        selectSender(*std::exchange(wantedSender_m, std::nullopt));
}

void QVController::showStatus(const QString& text)
{
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(text);
}

void QVController::alertCommunicationProblem()
{
    platform::Alert alert;
    alert.setMessageText(qtTrId("alertCreatingEmails"));
    alert.setInformativeText(qtTrId("alertCreatingEmailsSolution").arg(platform::mailPreferencesPath()));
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
            const QString chosen = selectedSender();
            if (!chosen.isEmpty())
                wantedSender_m = chosen;
            fromEmails_m->removeAllItems();
            isMailRunningWithAlert(false);
            if (!chosen.isEmpty() && fromEmails_m->numberOfItems() > 0 && selectedSender() != chosen)
                showStatus(qtTrId("senderGone").arg(chosen));
        });
    }
    accountsWindow_m->showAccounts();
}
