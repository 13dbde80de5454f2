// The main window's controller and the application's delegate: start-up, the deferred start-up,
// the enabling of the filter control and the crash reporter's mute as the hook reads it. There is
// exactly one; QVController::shared() reaches it from anywhere.
// Its operations are spread over one file per subsystem (main/QVControllerFilter.cpp,
// main/QVControllerMail.cpp, ...). The windows below it reach it through the interfaces it
// implements: the panes' host, the sender list, the new-version offer.
#pragma once

#include "core/mailing/DraftSending.h"
#include "core/platform/Job.h"
#include "core/platform/TextFile.h"
#include "gui/about/NewVersionOffer.h"
#include "gui/extraction/PaneHost.h"
#include "gui/mailing/SenderList.h"
#include "gui/platform/ApplicationDelegate.h"
#include "gui/platform/Geometry.h"
#include "gui/platform/IdleTimer.h"
#include "gui/platform/WindowController.h"

#include <QFont>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QFileDialog;
class QTimer;
class QTextDocument;
class QUndoStack;
struct WorkSet;
struct BatchMessage;
class AboutWindowController;
class MessageWindowController;
class RememberWindowController;
#if QV_UPDATE_CHECK
class CheckForUpdates;
#endif
class ContainerView;
class ExceptionHandelingDelegate;
class ProgerssWindowController;
class AccountsWindowController;
class SendDraftsSheet;
struct BatchCreationResult;

namespace Ui {
class MainWindow;
}

namespace platform {
class PopUpButton;
class RadioMatrix;
class SegmentedControl;
} // namespace platform

class QVController : public platform::WindowController,
                     public platform::ApplicationDelegate,
                     public PaneHost,
                     public SenderList,
                     public NewVersionOffer
{
    Q_OBJECT
public:
    // The y, in window points from the bottom, of the main pane's bottom edge while the filter
    // pane is closed.
    static constexpr float mainOnlyYlocation_s = 30.0f;

    // The windows the controller shows, each with a controller of its own.
    struct Windows {
        ProgerssWindowController* progress = nullptr;
        MessageWindowController* message = nullptr;
        RememberWindowController* remember = nullptr;
        AboutWindowController* about = nullptr;
    };
    // The main window as its interface file made it, with the widgets of that file.
    QVController(QWidget* mainWindow, std::unique_ptr<Ui::MainWindow> ui, const Windows& windows,
                 QObject* parent = nullptr);
    ~QVController() override;

    // The shared controller; null before awakeFromNib() has run.
    static QVController* shared();

    void awakeFromNib();
    void activationSetup(QTimer* timer);

    // Whether the crash reporter is muted on the calling thread (platform::IgnoringExceptions).
    bool ignoreException() const;

    // The panes' host.
    QWidget* sheetWindow() const override { return window(); }
    ProgerssWindowController* progressWindowController() const override;
    void contentChanged(int tag, ContainerView* sender) override;

    ContainerView* mainContent() const;
    ContainerView* removeContent() const;

    // Text import (main/QVControllerImport.cpp).
    void importText(QObject* sender);
    void openPanelDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    // Appends each file's text to the pane, in order, as the import command does; the first file
    // that cannot be read is reported and ends the import.
    void importFiles(const QStringList& paths, ContainerView* target) override;

    // Filter pane and window layout (main/QVControllerFilter.cpp).
    void filterEmails(QObject* sender);
    bool alertContentIsDirty();
    void openFilter(QObject* sender);
    QObject* setHiddenFilterElements(bool hidden, bool forAnimation);
    QObject* setHeightChangeOfMainElements(float delta, bool forAnimation);

    // Report, print and export (main/QVControllerReport.cpp). "export" is a C++ keyword, hence
    // exportReport for the export action.
    static constexpr int reportForPrint = 12;
    static constexpr int reportForExport = 11;
    QString stringOfAllContentFor(int purpose);
    QString stringForWidthOfPageWithElemnt(const QString& element);
    void pageSetup(QObject* sender);
    void print(QObject* sender);
    void exportReport(QObject* sender);
    void exportDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);

    // Sender accounts and the Mail-running check (main/QVControllerMail.cpp).
    // The senders of the enabled accounts, each with its account; the communication-problem
    // alert, and those gathered so far, when reading them fails.
    QList<SenderAddress> senders() override;
    QStringList emailAccounts();
    // The address of the sender chosen in the From pop-up; empty when none is.
    QString senderAddress() const;
    // Chooses the sender of that address; none when no item has it.
    void selectSender(const QString& address);
    bool isMailRunningWithAlert(bool showAlert) override;
    void mailnotRunningEnd(QObject* alert, int returnCode, void* contextInfo);
    // The one alert of a failed exchange with the mail accounts, with the reason the store, the
    // server or the system gave (naming the account and the server).
    void alertCommunicationProblem(const QString& reason) override;
    // The Accounts window; saving it refills the sender pop-up.
    void preferences(QObject* sender);

    // The subject-and-message sheet (main/QVControllerMessageSheet.cpp).
    void messageWindow(QObject* sender);

    // Batch creation (main/QVControllerBatch.cpp).
    void createMessages(QObject* sender);
    QStringList arrayOfGroupedEmails();
    void whichField(QObject* sender);
    void cleanMainContentAlert(QObject* alert, int returnCode, void* contextInfo);
    // Create Messages is running.
    bool isCreatingMessages() const { return createMessagesJob_.isRunning(); }
    // Above this many drafts (the setting askBeforeDraftsAbove), Create Messages asks first.
    static constexpr int askBeforeDraftsAboveDefault = 100;

    // Sending the drafts of the last Create Messages (main/QVControllerSendDrafts.cpp).
    void sendDrafts(QObject* sender);
    // The drafts the last Create Messages of this work set made.
    const DraftRun& madeDrafts() const { return madeDrafts_m; }
    // Send Drafts is looking up or sending.
    bool isSendingDrafts() const { return sendDraftsJob_.isRunning(); }

    // Work-set files, and the work set kept from one run to the next (main/QVControllerWorkSet.cpp).
    // Save writes the open work set's file, and asks for a name only for a new one; Save As…
    // always asks.
    void saveSet(QObject* sender);
    void saveSetAs(QObject* sender);
    void saveSetDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    QByteArray archiveContent();
    void openSet(QObject* sender);
    void openSetDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    // Answers whether the data was a work set; the window changes only when it was.
    bool setupFormData(const QByteArray& data);
    // Empties both panes and the message as one undoable step; the window then holds a new work set.
    void clearAll(QObject* sender);
    // A file handed over while a pane job or a sheet is up waits until it has ended.
    bool applicationOpenFile(QCoreApplication* application, const QString& path) override;
    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;
    static QString lastWorkSetPath();

#if QV_UPDATE_CHECK
    // The new-version announcement, and the start-up question whether to look for new versions
    // (main/QVControllerUpdate.cpp).
    CheckForUpdates* checkForUpdates() const
    {
        return checkForUpDates_m;
    }
    float runningVersionNumber() const;
    bool shouldShowNewVersion() const;
    // The announcement of the offered version; null when there is none to make.
    std::unique_ptr<QTextDocument> setupVersionInfo() const;
    void showNewVersionInfo();
    void setSkipThisVersion(bool skip) override;
    QString downloadPath() const override;
    // The update loader's report, and the idle timer's notice.
    Q_INVOKABLE void infoLoaded(bool loaded);
    Q_INVOKABLE void timerBeginsIdling(platform::IdleTimer* timer);
#endif

    // The About window (main/QVControllerAbout.cpp).
    AboutWindowController* aboutWindowController() const;
    void openAbout(QObject* sender);
    void fadeInAboutWindow();
    void fadeOutAboutWindow();

    // The help book and the support page (main/QVControllerHelp.cpp).
    void showHelp(QObject* sender);
    void openHelpToFilter(QObject* sender);
    void goToSupport(QObject* sender);
    // The support page's address: the setting Help/supportPage.
    static QString supportPageAddress();

private:
    void connectActions();
    // The pane Check Domains acts on: the filter pane while it is open and was the last to have
    // the keyboard focus, else the main pane.
    ContainerView* domainCheckPane() const;
    // The sheets of the start-up, one at a time, after the mail accounts' alert when that is up:
    // the question whether to look for new versions while it is unanswered, then the reminder
    // when it is due.
    void showStartUpSheets();
    void showReminderIfDue();
#if QV_UPDATE_CHECK
    // Asks whether the program may look for new versions (no, unless the user says yes), stores
    // the answer, starts a check on a yes and then runs then.
    void askToCheckForUpdates(std::function<void()> then);
#endif
    // Shows a text in the main window's status line until the next one.
    void showStatus(const QString& text);
    void setupWorkSetMenu();
    // A path the user gives is followed through links; the program's own files are not.
    bool openWorkSetFile(const QString& path, platform::Links links = platform::Links::followed);
    void saveLastWorkSet();
    // The window's work set as the file holds it, and the panes and message set from one.
    WorkSet currentWorkSet() const;
    void applyContent(const WorkSet& set);
    // The open work set's file (empty for a new one), shown in the title, as saved.
    void setWorkSetPath(const QString& path);
    QString workSetName() const;
    // A change to the work set marks the window modified; a change of what Create Messages makes
    // (the main list, the mailing settings) also puts the status line away, which told of the last.
    void noteWorkSetChanged();
    void noteMailingChanged();
    // Runs replace at once when the work is saved, else after asking Save / Don't Save / Cancel.
    void replaceWorkSet(std::function<void()> replace);
    // Writes the work set to the open file, or to one asked for; then, once written, runs then.
    void saveWorkSet(bool askName, std::function<void()> then);
    bool writeWorkSet(const QString& path);
    // A pane job runs or a sheet is up on the window: a handed-over work set waits.
    bool isBusy() const;
    void openHandedOverWhenIdle();
    void connectHelpActions();
#if QV_UPDATE_CHECK
    // Puts the announcement into the About window's new-version view and shows that view there;
    // false, the window untouched, when there is no announcement to make.
    bool loadNewVersionView();
#endif
    void createMessagesEnded(const BatchCreationResult& result, const QString& sender, const QStringList& batches);
    // Before a large run, or one in the Cc or Bcc mode without a To address, asks whether to
    // create the drafts, and gives the command again once the user agrees; true when nothing needs
    // asking (or the user has agreed), false while the question is up.
    bool confirmedToCreate(const QStringList& batches, const BatchMessage& message);
    void showSendDraftsSheet(const DraftRun& run, const DraftsOverview& overview);
    // Sends the run's drafts behind the progress sheet; total and sentBefore count the messages of
    // the whole sending, which a Retry or Skip continues.
    void runSendDrafts(const DraftRun& run, const SendingOptions& options, qsizetype total, qsizetype sentBefore);

    std::unique_ptr<Ui::MainWindow> ui;
    Windows windows_;
    AccountsWindowController* accountsWindow_m = nullptr;
    // The sender a work set or the user chose while the pop-up was empty (the accounts not read
    // yet): chosen once it is filled; empty for none.
    std::optional<QString> wantedSender_m;
    QString workSetPath_m;
    // While the program itself sets the work set, its changes are not the user's.
    bool applyingWorkSet_m = false;
    QUndoStack* workSetUndo_m = nullptr;
    QStringList handedOver_m;
    QTimer* handOverPoll_m = nullptr;
    bool creationConfirmed_m = false;
    DraftRun madeDrafts_m;
    SendDraftsSheet* sendDraftsSheet_m = nullptr;
    bool startUpSheetsAfterMailAlert_m = false;
    bool filterPaneFocused_m = false;
    QAction* aboutMenu_m = nullptr;
#if QV_UPDATE_CHECK
    CheckForUpdates* checkForUpDates_m = nullptr;
#endif
    std::unique_ptr<ExceptionHandelingDelegate> exceptionHandelingDelegate_m;
    platform::Point MainContentOrigin_m;
    QFont printFont_m;

    // The jobs of Create Messages and Send Drafts; declared last, so that they stop and are waited
    // for first.
    platform::Job createMessagesJob_;
    platform::Job sendDraftsJob_;

    static QVController* QVController_s;
};
