// The content pane's Check Domains: the domains of its cleaned list looked up over DNS on a worker
// thread behind the progress sheet; the addresses of domains that take no mail move from the list
// to the bad candidates in one undoable edit, and a sheet reports them.
#include "gui/extraction/ContainerView.h"

#include "gui/extraction/DomainReport.h"
#include "gui/extraction/PaneHost.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/platform/Alert.h"

#include <QSettings>

#include <utility>

bool ContainerView::canCheckDomains() const
{
    return !contentIsDirty_m && hasContent() && !arrayOfEmails_m.isEmpty() && !job_.isRunning();
}

void ContainerView::checkDomains(QObject*)
{
    if (!canCheckDomains())
        return;
    ProgerssWindowController* progress = host_m->progressWindowController();
    progress->setupProgressSheetWithTitle(qtTrId("checkingDomains"));
    progress->beginSheetForJob(job_, host_m->sheetWindow(), false);
    job_.runThenCallback(
        [addresses = arrayOfEmails_m,
         settings = extraction::DomainCheckSettings::read(QSettings())](platform::JobControl& control) {
            bool counted = false;
            return extraction::checkDomains(addresses, settings, [&](qsizetype done, qsizetype total) {
                if (!std::exchange(counted, true))
                    control.setMaximum(total);
                control.setProgress(done);
                return !control.stopRequested();
            });
        },
        [this](extraction::DomainCheckResult result) { domainCheckEnded(result); });
    updateCleanButton();
}

void ContainerView::domainCheckEnded(const extraction::DomainCheckResult& result)
{
    host_m->progressWindowController()->stopLoad(this);
    updateCleanButton();
    if (!result.failure.isEmpty()) {
        platform::Alert::showFailure(host_m->sheetWindow(), qtTrId("checkDomainsFailed"), result.failure);
        return;
    }
    // What was checked up to a Stop is applied as well.
    if (!result.removed.empty()) {
        arrayOfEmails_m = result.good;
        for (const extraction::RemovedAddress& removed : result.removed)
            arrayOfbadEmails_m.append(removed.address);
        displayEmails();
        setContentIsDirty(false);
    }
    // Its Save List… saves the whole bad list, as the report of Clean does.
    beginDomainReport(result, host_m->sheetWindow(), [this] { beginSaveBadList(); });
}
