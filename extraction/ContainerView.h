// A content pane: the text to harvest, its buttons and info line, and behind them the list of
// addresses extracted from the text and the list of rejected candidates. Clean scans the text on a
// worker thread behind the progress sheet, then replaces the text by the address list and reports
// the bad candidates, which can be saved to a text file. Every change the program makes to the
// text is one undoable edit, so that Undo brings back what the user had.
#pragma once

#include "extraction/MailHarvest.h"
#include "extraction/ScanUtf8.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <thread>

class EmailTextView;
class QAbstractButton;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QVController;

class ContainerView : public QWidget
{
    Q_OBJECT
public:
    // How many bad candidates the report lists.
    static constexpr int numberOfBadEmailsToList_k = 20;

    explicit ContainerView(QWidget* parent = nullptr);
    ~ContainerView() override;

    void setController(QVController* controller) { controller_m = controller; }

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
    // Clean can start: the pane needs cleaning and no scan of it is running or waiting for its
    // completion. The Clean button is enabled exactly then.
    bool canClean() const;
    // A scan or a harvest runs, or its result has not been put into the pane yet.
    bool isWorking() const { return scanThread_.joinable() || harvesting_m; }
    bool hasContent() const;
    void setContentIsDirty(bool dirty);
    void displayEmails();
    void setString(const QString& text);
    void addText(const QString& text);
    void addToTempText(const QString& text);
    QString listOfBadEmailsShowAll(bool showAll) const;
    void textDidChange();

    // The scan, run on the worker thread and the cores' pool with the rules of
    // extraction/AddressScanner.h.
    void extractEmailsInThread();

    // Completion poll of a running scan.
    void prcossesingEnded(QTimer* timer);

    // Mail harvesting (extraction/ContainerViewHarvest.cpp): the text of the messages selected in
    // Mail, their senders or their bodies, appended to the pane on a worker thread behind the
    // progress sheet. The pane then needs cleaning.
    void getEmailsFromSelection(QObject* sender);
    void getBodyFromSelection(QObject* sender);
    // The harvesting workers.
    void getEmailsInThread();
    void getBodyContentInThread();

signals:
    void canCleanChanged(bool canClean);

private:
    void updateCleanButton();
    void showBadEmailsReport();
    void beginSaveBadList();
    void saveBadListDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    void writeBadList(const QString& path);
    void setTextSilently(const QString& text);
    // Starts a harvest behind the progress sheet; false when Mail does not run.
    bool startHarvest(const char* titleKey, void (ContainerView::*worker)());
    void harvestInThread(extraction::MailHarvest what);

    QVController* controller_m = nullptr;
    EmailTextView* content_m = nullptr;
    QAbstractButton* getBody_m = nullptr;
    QAbstractButton* getEmails_m = nullptr;
    QAbstractButton* clean_m = nullptr;
    QLabel* emailInfo_m = nullptr;
    QStringList arrayOfEmails_m;
    QString tempString_m;
    QStringList arrayOfbadEmails_m;
    std::atomic<bool> processingExtractingEmails_m{false};
    bool contentIsDirty_m = false;
    bool harvesting_m = false;
    QPointer<QTimer> checkExtractingFinished_m;

    // The scan's working state: the copy of the text it reads (which the worker takes at its start,
    // and which may share its characters with the text the view was given) and the lists it fills.
    // The worker is their only user until it lowers processingExtractingEmails_m; the thread stays
    // joinable until the completion has taken the lists, and no second scan starts before.
    QString scanText_;
    extraction::ScannedLists scanLists_;
    std::thread scanThread_;

    // The running harvest's worker. Declared last so that it goes first: a pane that goes while a
    // harvest runs stops it and waits for it.
    std::jthread harvestThread_;
};
