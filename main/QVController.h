// The main window's controller and the application's delegate: start-up, the deferred start-up,
// the enabling of the filter control and the flag that mutes the crash reporter while the mail
// component is driven. There is exactly one; QVController::shared() reaches it from anywhere.
// Its operations that belong to another subsystem are defined in that subsystem's folder
// (main/QVControllerFilter.cpp, mail/QVControllerMail.cpp, ...).
#pragma once

#include "platform/ApplicationDelegate.h"
#include "platform/Geometry.h"
#include "platform/IdleTimer.h"
#include "platform/TextFile.h"
#include "platform/WindowController.h"

#include <QFont>

#include <atomic>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QFileDialog;
class QTimer;
class QTextDocument;
class AboutWindowController;
class CheckForUpdates;
class ContainerView;
class ExceptionHandelingDelegate;
class ProgerssWindowController;
class AccountsWindowController;

namespace platform {
class PopUpButton;
class RadioMatrix;
class SegmentedControl;
} // namespace platform

class QVController : public platform::WindowController, public platform::ApplicationDelegate
{
    Q_OBJECT
public:
    // The y, in window points from the bottom, of the main pane's bottom edge while the filter
    // pane is closed.
    static constexpr float mainOnlyYlocation_s = 30.0f;
    // Content-pane state tags sent to contentChanged().
    static constexpr int contentEmptyTag = 13;
    static constexpr int contentFilledTag = 14;

    // The main window is the interface file's; the controller takes its outlets from it.
    explicit QVController(QWidget* mainWindow, QObject* parent = nullptr);
    ~QVController() override;

    // The shared controller; null before awakeFromNib() has run.
    static QVController* shared();

    void awakeFromNib();
    void activationSetup(QTimer* timer);

    bool ignoreException() const;
    void setIgnoreException(bool ignore);

    ProgerssWindowController* progressWindowController() const;
    void contentChanged(int tag, ContainerView* sender);

    ContainerView* mainContent() const { return mainContent_m; }
    ContainerView* removeContent() const { return removeContent_m; }

    // Text import (main/QVControllerImport.cpp).
    void importText(QObject* sender);
    void openPanelDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    // Appends each file's text to the pane, in order, as the import command does; the first file
    // that cannot be read is reported and ends the import.
    void importFiles(const QStringList& paths, ContainerView* target);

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

    // Sender accounts and the Mail-running check (mail/QVControllerMail.cpp).
    QStringList emailAccounts();
    bool isMailRunningWithAlert(bool showAlert);
    void mailnotRunningEnd(QObject* alert, int returnCode, void* contextInfo);
    // The one alert of a failed exchange with the mail accounts, with the reason the store, the
    // server or the system gave (naming the account and the server).
    void alertCommunicationProblem(const QString& reason);
    // The Accounts window; saving it refills the sender pop-up.
    void preferences(QObject* sender);

    // The subject-and-message sheet (mail/QVControllerMessageSheet.cpp).
    void messageWindow(QObject* sender);

    // Batch creation (mail/QVControllerBatch.cpp).
    void createMessages(QObject* sender);
    QStringList arrayOfGroupedEmails();
    void whichField(QObject* sender);
    void cleanMainContentAlert(QObject* alert, int returnCode, void* contextInfo);

    // Work-set files, and the work set kept from one run to the next (main/QVControllerWorkSet.cpp).
    void saveSet(QObject* sender);
    void saveSetDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    QByteArray archiveContent();
    void openSet(QObject* sender);
    void openSetDidEnd(QFileDialog* panel, int returnCode, void* contextInfo);
    // Answers whether the data was a work set; the window changes only when it was.
    bool setupFormData(const QByteArray& data);
    void clearAll(QObject* sender);
    bool applicationOpenFile(QCoreApplication* application, const QString& path) override;
    void applicationDidFinishLaunching() override;
    void applicationWillTerminate() override;
    static QString lastWorkSetPath();

    // The new-version announcement (update/QVControllerUpdate.cpp).
    CheckForUpdates* checkForUpdates() const { return checkForUpDates_m; }
    float runningVersionNumber() const;
    bool shouldShowNewVersion() const;
    // The announcement of the offered version; null when there is none to make.
    std::unique_ptr<QTextDocument> setupVersionInfo() const;
    void showNewVersionInfo();
    void setSkipThisVersion(bool skip);
    QString downloadPath() const;
    // The update loader's report, and the idle timer's notice.
    Q_INVOKABLE void infoLoaded(bool loaded);
    Q_INVOKABLE void timerBeginsIdling(platform::IdleTimer* timer);

    // The About window (about/QVControllerAbout.cpp).
    AboutWindowController* aboutWindowController() const;
    void openAbout(QObject* sender);
    void fadeInAboutWindow();
    void fadeOutAboutWindow();

    // The help book and the support page (about/QVControllerHelp.cpp).
    void showHelp(QObject* sender);
    void openHelpToFilter(QObject* sender);
    void goToSupport(QObject* sender);
    // The support page's address: the setting Help/supportPage.
    static QString supportPageAddress();

private:
    void connectOutlets();
    void connectActions();
    // The start-up reminder, when it is due; after the mail accounts' alert when that is up, so
    // that one sheet at a time is on the window.
    void showReminderIfDue();
    void setupWorkSetMenu();
    // A path the user gives is followed through links; the program's own files are not.
    bool openWorkSetFile(const QString& path, platform::Links links = platform::Links::followed);
    void saveLastWorkSet();
    void connectHelpActions();
    // Puts the announcement into the About window's new-version view and shows that view there;
    // false, the window untouched, when there is no announcement to make.
    bool loadNewVersionView();

    ContainerView* mainContent_m = nullptr;
    ContainerView* removeContent_m = nullptr;
    QDialog* progressWindow_m = nullptr;
    QDialog* messageWindow_m = nullptr;
    AccountsWindowController* accountsWindow_m = nullptr;
    platform::PopUpButton* batchEmailNumber_m = nullptr;
    platform::PopUpButton* fromEmails_m = nullptr;
    QLineEdit* toField_m = nullptr;
    platform::RadioMatrix* whichField_m = nullptr;
    QDialog* rememberWindow_m = nullptr;
    bool reminderAfterMailAlert_m = false;
    QLabel* mainMiddleBkg_m = nullptr;
    QLabel* mainBottomBkg_m = nullptr;
    QLabel* filterBkg_m = nullptr;
    QLabel* filterTitleBkg_m = nullptr;
    QAbstractButton* filterHelpButton_m = nullptr;
    platform::SegmentedControl* filter_m = nullptr;
    QAbstractButton* filterOpen_m = nullptr;
    QWidget* aboutWindow_m = nullptr;
    QAction* aboutMenu_m = nullptr;
    std::atomic<bool> ignoreException_m{false};
    CheckForUpdates* checkForUpDates_m = nullptr;
    std::unique_ptr<ExceptionHandelingDelegate> exceptionHandelingDelegate_m;
    platform::Point MainContentOrigin_m;
    QFont printFont_m;

    static QVController* QVController_s;
};
