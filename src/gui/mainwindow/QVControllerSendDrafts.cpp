// The main controller's share of sending the drafts: Mailing ▸ Send Drafts… looks up the drafts
// of the last Create Messages behind the progress sheet, shows them in the Send Drafts sheet, asks
// once more naming the messages and recipients, then sends them as a job behind the progress sheet
// (Stop ends after the message in flight). A message that fails stops the run with an alert that
// offers Retry, Skip or Stop.
#include "gui/mainwindow/QVController.h"

#include "core/platform/IgnoringExceptions.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mailing/SendDraftsSheet.h"
#include "gui/platform/Alert.h"
#include "gui/platform/Sheet.h"

#include <QDialog>
#include <QSettings>

namespace {

// What the look-up gives: the overview, or why the drafts cannot be read.
struct LookUp {
    DraftsOverview overview;
    std::optional<QString> failure;
};

} // namespace

void QVController::sendDrafts(QObject*)
{
    if (sendDraftsJob_.isRunning())
        return;
    if (madeDrafts_m.isEmpty()) {
        platform::Alert alert;
        alert.setMessageText(qtTrId("noDraftsToSend"));
        alert.setInformativeText(qtTrId("noDraftsToSendDetail"));
        alert.addButtonWithTitle();
        alert.beginSheetModalForWindow(window());
        return;
    }
    ProgerssWindowController* progress = progressWindowController();
    progress->setupProgressSheetWithTitle(qtTrId("lookingUpDrafts"));
    progress->setProgressMaxValue(0, false);
    progress->beginSheetForJob(sendDraftsJob_, window(), false);
    sendDraftsJob_.runThenCallback(
        [run = madeDrafts_m](platform::JobControl&) {
            const platform::IgnoringExceptions muted;
            LookUp lookUp;
            try {
                lookUp.overview = lookUpDrafts(run);
            } catch (const platform::MailScriptingError& failure) {
                lookUp.failure = failure.reason();
            }
            return lookUp;
        },
        [this, run = madeDrafts_m](const LookUp& lookUp) {
            progressWindowController()->stopLoad(this);
            if (lookUp.failure) {
                alertCommunicationProblem(*lookUp.failure);
                return;
            }
            showSendDraftsSheet(run, lookUp.overview);
        });
}

void QVController::showSendDraftsSheet(const DraftRun& run, const DraftsOverview& overview)
{
    if (!sendDraftsSheet_m)
        sendDraftsSheet_m = new SendDraftsSheet(window());
    sendDraftsSheet_m->setOverview(overview, sendingRate());
    platform::beginSheet(sendDraftsSheet_m->sheet(), window(), [this, run, overview](int returnCode) {
        if (returnCode != 1)
            return;
        const int rate = sendDraftsSheet_m->rate();
        QSettings().setValue(sendingRateKey, rate);
        // Nothing goes before the user has seen the totals.
        platform::Alert alert;
        alert.setMessageText(qtTrId("confirmSendDrafts", int(overview.messagesToSend()))
                                 .arg(QString::number(overview.recipientsToSend()), overview.account));
        alert.setInformativeText(qtTrId("confirmSendDraftsDetail").arg(overview.submission, QString::number(rate)));
        alert.addButtonWithTitle(qtTrId("sendDraftsNow"));
        alert.addButtonWithTitle(qtTrId("cancel"));
        alert.setAlertStyle(platform::Alert::Style::Warning);
        alert.setEscapeReturnCode(0);
        alert.beginSheetModalForWindow(window(), [this, run, overview, rate](int answer) {
            if (answer == 1)
                runSendDrafts(run, {rate, {}}, overview.messagesToSend(), 0);
        });
    });
}

void QVController::runSendDrafts(const DraftRun& run, const SendingOptions& options, qsizetype total,
                                 qsizetype sentBefore)
{
    ProgerssWindowController* progress = progressWindowController();
    progress->setupProgressSheetWithTitle(qtTrId("sendingDrafts"));
    progress->setProgressMaxValue(int(total), false);
    progress->setProgressValue(int(sentBefore));
    progress->beginSheetForJob(sendDraftsJob_, window(), false);
    sendDraftsJob_.runThenCallback(
        [run, options, sentBefore](platform::JobControl& control) {
            qsizetype sent = sentBefore;
            return ::sendDrafts(run, options, control.stopToken(),
                                [&](const DraftStatus&) { control.setProgress(++sent); });
        },
        [this, run, options, total, sentBefore](const SendingResult& result) {
            progressWindowController()->stopLoad(this);
            const qsizetype sent = sentBefore + result.sent;
            if (sent > 0)
                showStatus(qtTrId("draftsSent", int(sent)));
            platform::Alert alert;
            if (result.failure) {
                alert.setMessageText(qtTrId("sendingFailed", int(sent)));
                alert.setInformativeText(*result.failure);
                alert.setAlertStyle(platform::Alert::Style::Critical);
                alert.addButtonWithTitle(qtTrId("sendingRetry"));
                alert.addButtonWithTitle(qtTrId("sendingSkip"));
                alert.addButtonWithTitle(qtTrId("sendingStop"));
                alert.setEscapeReturnCode(-1);
                const QString failed = result.failedMessageId;
                alert.beginSheetModalForWindow(window(), [this, run, options, total, sent, failed](int answer) {
                    if (answer == -1)
                        return;
                    SendingOptions next = options;
                    if (answer == 0 && !failed.isEmpty())
                        next.skipped.insert(failed);
                    runSendDrafts(run, next, total, sent);
                });
                return;
            }
            if (!result.stopped)
                return;
            alert.setMessageText(qtTrId("sendingStopped", int(sent)).arg(total));
            alert.setInformativeText(qtTrId("sendingStoppedDetail"));
            alert.addButtonWithTitle();
            alert.beginSheetModalForWindow(window());
        });
}
