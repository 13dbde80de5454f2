// The main window's controller and the application's delegate: start-up, the deferred start-up,
// the enabling of the filter control and the flag that mutes the crash reporter while the mail
// component is driven. There is exactly one; QVController::shared() reaches it from anywhere.
// Its operations that belong to another subsystem are defined in that subsystem's folder
// (main/QVControllerFilter.cpp, mail/QVControllerMail.cpp, ...).
#pragma once

#include "platform/Geometry.h"
#include "platform/WindowController.h"

#include <QFont>

#include <atomic>

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QFileDialog;
class QTimer;
class ContainerView;
class ProgerssWindowController;
class AccountsWindowController;

namespace platform {
class PopUpButton;
class RadioMatrix;
class SegmentedControl;
} // namespace platform

class QVController : public platform::WindowController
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
    void alertCommunicationProblem();
    // The Accounts window; saving it refills the sender pop-up.
    void preferences(QObject* sender);

    // The subject-and-message sheet (mail/QVControllerMessageSheet.cpp).
    void messageWindow(QObject* sender);

    // Batch creation (mail/QVControllerBatch.cpp).
    void createMessages(QObject* sender);
    QStringList arrayOfGroupedEmails();
    void whichField(QObject* sender);
    void cleanMainContentAlert(QObject* alert, int returnCode, void* contextInfo);

private:
    void connectOutlets();
    void connectActions();
    void fillSendersOnceMailRuns();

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
    platform::Point MainContentOrigin_m;
    QFont printFont_m;

    static QVController* QVController_s;
};
