// The content pane's Mail harvesting jobs, Get Emails and Get Body: the senders or the bodies of
// the messages selected in Mail, read on a worker thread behind the progress sheet and appended to
// the pane's text, which then needs cleaning. The crash reporter is muted while Mail is read.
#include "extraction/ContainerView.h"

#include "extraction/ProgerssWindowController.h"
#include "mailcomponent/MailApplication.h"
#include "main/QVController.h"
#include "platform/Sheet.h"

#include <QDialog>
#include <QLabel>

#include <stop_token>

void ContainerView::getEmailsFromSelection(QObject*)
{
    if (startHarvest("extractingAddresses", &ContainerView::getEmailsInThread))
        setContentIsDirty(true);
}

void ContainerView::getBodyFromSelection(QObject*)
{
    if (!startHarvest("extractingInfo", &ContainerView::getBodyContentInThread))
        return;
    emailInfo_m->setText(qtTrId("needCleaning"));
    setContentIsDirty(true);
}

bool ContainerView::startHarvest(const char* titleKey, void (ContainerView::*worker)())
{
    // When Mail does not run, the controller's alert is all the user sees.
    if (!controller_m->isMailRunningWithAlert(true))
        return false;
    ProgerssWindowController* progress = controller_m->progressWindowController();
    progress->setupProgressSheetWithTitle(qtTrId(titleKey));
    tempString_m.clear();
    harvesting_m = true;
    platform::beginSheet(qobject_cast<QDialog*>(progress->window()), controller_m->window());
    // A single space is text: the pane needs cleaning from now on, whatever Mail gives.
    if (!hasContent())
        setString(QStringLiteral(" "));

    if (harvestThread_.joinable())
        harvestThread_.join();
    harvestThread_ = std::jthread([this, worker, progress](std::stop_token stop) {
        // The pane going away stops the job as Stop does, at its next message.
        const std::stop_callback onStop(stop, [this, progress] { progress->stopLoad(this); });
        (this->*worker)();
    });
    return true;
}

void ContainerView::getEmailsInThread()
{
    harvestInThread(extraction::MailHarvest::Senders);
}

void ContainerView::getBodyContentInThread()
{
    harvestInThread(extraction::MailHarvest::Bodies);
}

void ContainerView::harvestInThread(extraction::MailHarvest what)
{
    // Every request that touches the screen is queued to the UI thread, where it is carried out in
    // the order made; the progress sheet queues its own. The gathered text is this thread's alone
    // until the request that appends it.
    controller_m->setIgnoreException(true);
    ProgerssWindowController* progress = controller_m->progressWindowController();
    try {
        const auto mail =
            platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
        extraction::harvestMailSelection(
            *mail, what,
            {.selectionCopied = [progress](int count) { progress->setProgressMaxValue(count, false); },
             .shouldStop = [progress] { return progress->stopProcess(); },
             .readingMessage = [progress](int index) { progress->setProgressValue(index); },
             .gathered = [this](const QString& text) { addToTempText(text); }});
        progress->stopLoad(this);
        QMetaObject::invokeMethod(
            this, [this] { setString(contentString() + tempString_m); }, Qt::QueuedConnection);
    } catch (const platform::MailScriptingError&) {
        // What was gathered is dropped; the text stays as it was.
        progress->stopLoad(this);
        QMetaObject::invokeMethod(
            controller_m, [controller = controller_m] { controller->alertCommunicationProblem(); },
            Qt::QueuedConnection);
    }
    controller_m->setIgnoreException(false);
    // After the requests above: the harvest has ended once its text is in.
    QMetaObject::invokeMethod(
        this, [this] { harvesting_m = false; }, Qt::QueuedConnection);
}
