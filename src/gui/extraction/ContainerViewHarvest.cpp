// The content pane's Mail harvesting jobs, Get Emails and Get Body: the senders or the bodies of
// the messages selected in Mail, read on a worker thread behind the progress sheet and appended to
// the pane's text, which then needs cleaning. The crash reporter is muted on the worker while Mail is
// read.
#include "gui/extraction/ContainerView.h"

#include "core/mail/MailApplication.h"
#include "core/platform/IgnoringExceptions.h"
#include "gui/extraction/PaneHost.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "ui_ContainerView.h"

void ContainerView::getEmailsFromSelection(QObject*)
{
    if (startHarvest("extractingAddresses", &ContainerView::getEmailsInThread))
        setContentIsDirty(true);
}

void ContainerView::getBodyFromSelection(QObject*)
{
    if (!startHarvest("extractingInfo", &ContainerView::getBodyContentInThread))
        return;
    ui->emailInfo_m->setText(qtTrId("needCleaning"));
    setContentIsDirty(true);
}

bool ContainerView::startHarvest(const char* titleKey, platform::DocumentText (*worker)(platform::JobControl&))
{
    // When Mail does not run, the controller's alert is all the user sees.
    if (job_.isRunning() || !host_m->isMailRunningWithAlert(true))
        return false;
    ProgerssWindowController* progress = host_m->progressWindowController();
    progress->setupProgressSheetWithTitle(qtTrId(titleKey));
    tempString_m.clear();
    progress->beginSheetForJob(job_, host_m->sheetWindow(), false);
    // A single space is text: the pane needs cleaning from now on, whatever Mail gives.
    if (!hasContent())
        setString(QStringLiteral(" "));
    // The pane going away stops the job as Stop does, at its next message.
    job_.runThenCallback(worker, [this](const platform::DocumentText& gathered) { harvestEnded(gathered); });
    updateCleanButton();
    return true;
}

platform::DocumentText ContainerView::getEmailsInThread(platform::JobControl& control)
{
    return harvestInThread(extraction::MailHarvest::Senders, control);
}

platform::DocumentText ContainerView::getBodyContentInThread(platform::JobControl& control)
{
    return harvestInThread(extraction::MailHarvest::Bodies, control);
}

platform::DocumentText ContainerView::harvestInThread(extraction::MailHarvest what, platform::JobControl& control)
{
    // Mail's failures are expected answers on this thread, not crashes.
    const platform::IgnoringExceptions muted;
    QString gathered;
    try {
        const auto mail =
            platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
        extraction::harvestMailSelection(
            *mail, what,
            {.selectionCopied = [&control](int count) { control.setMaximum(count); },
             .shouldStop = [&control] { return control.stopRequested(); },
             .readingMessage = [&control](int index) { control.setProgress(index); },
             .gathered = [&gathered](const QString& text) { extraction::appendHarvested(gathered, text); }});
    } catch (const platform::MailScriptingError& failure) {
        return platform::DocumentText::refused(failure.reason());
    }
    return {gathered, QString()};
}

void ContainerView::harvestEnded(const platform::DocumentText& gathered)
{
    host_m->progressWindowController()->stopLoad(this);
    updateCleanButton();
    if (!gathered.ok()) {
        // What was gathered is dropped; the text stays as it was.
        host_m->alertCommunicationProblem(gathered.error);
        return;
    }
    tempString_m = gathered.text;
    setString(contentString() + tempString_m);
}
