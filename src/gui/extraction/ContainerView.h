// A content pane: the text to harvest, its buttons and info line, and behind them the list of
// addresses extracted from the text and the list of rejected candidates. Clean scans the text on a
// worker thread behind the progress sheet, then replaces the text by the address list and reports
// the bad candidates, which can be saved to a text file. Every change the program makes to the
// text is one undoable edit, so that Undo brings back what the user had.
#pragma once

#include "core/documents/DocumentText.h"
#include "core/extraction/DomainCheck.h"
#include "core/extraction/MailHarvest.h"
#include "core/extraction/ScanUtf8.h"
#include "core/platform/Job.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QFileDialog;
class QPlainTextEdit;
class PaneHost;

namespace Ui {
class ContainerView;
}

class ContainerView : public QWidget
{
    Q_OBJECT
public:
    // How many bad candidates the report lists.
    static constexpr int numberOfBadEmailsToList_k = 20;

    explicit ContainerView(QWidget* parent = nullptr);
    ~ContainerView() override;

    void setHost(PaneHost* host) { host_m = host; }

    // Actions.
    void clean(QObject* sender);
    void clearContent(QObject* sender);

    // Operations for the main controller and the other subsystems. Apart from setContentIsDirty()
    // and the notice of a user edit, none of them changes the pane's state.
    const QStringList& arrayOfEmails() const { return arrayOfEmails_m; }
    void setArrayOfEmails(const QStringList& emails);
    QPlainTextEdit* content() const;
    QString contentString() const;
    QString emailInfoString() const;
    bool contentIsDirty() const { return contentIsDirty_m; }
    // A scan, a harvest or a check of domains of the pane runs or waits for its completion.
    bool isRunningJob() const { return job_.isRunning(); }
    // Clean can start: the pane needs cleaning and no job of it is running or waiting for its
    // completion. The Clean button is enabled exactly then.
    bool canClean() const;
    bool hasContent() const;
    void setContentIsDirty(bool dirty);
    void displayEmails();
    void setString(const QString& text);
    void addText(const QString& text);
    void addToTempText(const QString& text);
    QString listOfBadEmailsShowAll(bool showAll) const;
    void textDidChange();

    // The scan of the text, run on the job's thread and the cores' pool with the rules of
    // extraction/AddressScanner.h; the lists found up to a Stop.
    static extraction::ScannedLists extractEmailsInThread(QStringView text, platform::JobControl& control);

    // The completion of a scan, on the UI thread: the lists shown, the sheet closed, the report.
    void prcossesingEnded(extraction::ScannedLists lists);

    // Mail harvesting (extraction/ContainerViewHarvest.cpp): the text of the messages selected in
    // Mail, their senders or their bodies, appended to the pane on a worker thread behind the
    // progress sheet. The pane then needs cleaning.
    void getEmailsFromSelection(QObject* sender);
    void getBodyFromSelection(QObject* sender);
    // The harvesting workers: the text gathered up to a Stop, or why Mail failed.
    static platform::DocumentText getEmailsInThread(platform::JobControl& control);
    static platform::DocumentText getBodyContentInThread(platform::JobControl& control);

    // Check Domains (extraction/ContainerViewDomains.cpp): the domains of the cleaned list looked
    // up over DNS behind the progress sheet, with the settings of DomainCheckSettings::read(); the
    // addresses of domains that take no mail leave the list for the bad candidates, in one
    // undoable edit, and a sheet reports them. What was checked up to a Stop is applied.
    void checkDomains(QObject* sender);
    // The pane holds a cleaned list of addresses and no job of it runs.
    bool canCheckDomains() const;

signals:
    // Sent whenever what the pane can do changes (Clean, Check Domains), with whether it can clean.
    void canCleanChanged(bool canClean);

private:
    void updateCleanButton();
    void showBadEmailsReport();
    void beginSaveBadList();
    void saveBadListDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    void writeBadList(const QString& path);
    void setTextSilently(const QString& text);
    // Starts a harvest behind the progress sheet; false when Mail does not run.
    bool startHarvest(const char* titleKey, platform::DocumentText (*worker)(platform::JobControl&));
    static platform::DocumentText harvestInThread(extraction::MailHarvest what, platform::JobControl& control);
    void harvestEnded(const platform::DocumentText& gathered);
    void domainCheckEnded(const extraction::DomainCheckResult& result);

    PaneHost* host_m = nullptr;
    std::unique_ptr<Ui::ContainerView> ui;
    QStringList arrayOfEmails_m;
    QString tempString_m;
    QStringList arrayOfbadEmails_m;
    bool contentIsDirty_m = false;

    // The pane's one job at a time: a scan, a harvest or a check of domains. Declared last so that
    // it goes first: a pane that goes while a job runs stops it and waits for it.
    platform::Job job_;
};
