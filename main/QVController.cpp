#include "main/QVController.h"

#include "about/HelpBook.h"
#include "about/RememberWindowController.h"
#include "crash/ExceptionHandelingDelegate.h"
#include "extraction/ContainerView.h"
#include "extraction/ProgerssWindowController.h"
#include "mail/PasswordPrompt.h"
#include "platform/Autoresizing.h"
#include "platform/EditCommands.h"
#include "platform/IgnoringExceptions.h"
#include "platform/Outlet.h"
#include "platform/PopUpButton.h"
#include "platform/RadioMatrix.h"
#include "platform/SegmentedControl.h"
#include "platform/Sheet.h"
#include "platform/WindowFrame.h"
#if QV_UPDATE_CHECK
#include "update/CheckForUpdates.h"
#endif

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>

// Does not own the controller; awakeFromNib() sets it and the destructor clears it.
QVController* QVController::QVController_s = nullptr;

namespace {
constexpr int activationDelayMs = 500;
}

QVController::QVController(QWidget* mainWindow, QObject* parent) : platform::WindowController(mainWindow, parent)
{
    workSetUndo_m = new QUndoStack(this);
    connectOutlets();
}

// Each registration is withdrawn only if it still points here, so destroying this controller
// cannot remove another one that has registered since.
QVController::~QVController()
{
    if (QVController_s == this)
        QVController_s = nullptr;
    if (platform::ApplicationDelegate::shared() == this)
        platform::ApplicationDelegate::setShared(nullptr);
}

QVController* QVController::shared()
{
    return QVController_s;
}

void QVController::connectOutlets()
{
    QWidget* root = window();
    mainContent_m = platform::outlet<ContainerView>(root, "mainContent_m");
    removeContent_m = platform::outlet<ContainerView>(root, "removeContent_m");
    progressWindow_m = platform::outlet<QDialog>(root, "progressWindow_m");
    messageWindow_m = platform::outlet<QDialog>(root, "messageWindow_m");
    batchEmailNumber_m = platform::outlet<platform::PopUpButton>(root, "batchEmailNumber_m");
    fromEmails_m = platform::outlet<platform::PopUpButton>(root, "fromEmails_m");
    toField_m = platform::outlet<QLineEdit>(root, "toField_m");
    whichField_m = platform::outlet<platform::RadioMatrix>(root, "whichField_m");
    rememberWindow_m = platform::outlet<QDialog>(root, "rememberWindow_m");
    mainMiddleBkg_m = platform::outlet<QLabel>(root, "mainMiddleBkg_m");
    mainBottomBkg_m = platform::outlet<QLabel>(root, "mainBottomBkg_m");
    filterBkg_m = platform::outlet<QLabel>(root, "filterBkg_m");
    filterTitleBkg_m = platform::outlet<QLabel>(root, "filterTitleBkg_m");
    filterHelpButton_m = platform::outlet<QAbstractButton>(root, "filterHelpButton_m");
    filter_m = platform::outlet<platform::SegmentedControl>(root, "filter_m");
    filterOpen_m = platform::outlet<QAbstractButton>(root, "filterOpen_m");
    aboutWindow_m = platform::outlet<QWidget>(root, "aboutWindow_m");
    aboutMenu_m = platform::outlet<QAction>(root, "aboutMenu_m");
    // The panes get their controller last, when the pane pointers and filter_m that
    // contentChanged() reads are already set.
    for (ContainerView* pane : {mainContent_m, removeContent_m})
        if (pane)
            pane->setController(this);
}

void QVController::connectActions()
{
    QWidget* root = window();
    auto onAction = [root, this](const char* name, auto&& handler) {
        if (auto* action = platform::outlet<QAction>(root, name))
            connect(action, &QAction::triggered, this, handler);
    };
    onAction("actionImportText", [this] { importText(nullptr); });
    onAction("actionMessage", [this] { messageWindow(nullptr); });
    if (auto* message = platform::outlet<QAbstractButton>(root, "messageButton"))
        connect(message, &QAbstractButton::clicked, this, [this, message] { messageWindow(message); });
    onAction("actionCreateMessages", [this] { createMessages(nullptr); });
    if (auto* create = platform::outlet<QAbstractButton>(root, "createMessagesButton"))
        connect(create, &QAbstractButton::clicked, this, [this, create] { createMessages(create); });
    for (QRadioButton* cell : whichField_m->cells())
        connect(cell, &QAbstractButton::clicked, this, [this] { whichField(whichField_m); });
    onAction("actionPageSetup", [this] { pageSetup(nullptr); });
    onAction("actionPrint", [this] { print(nullptr); });
    onAction("actionExport", [this] { exportReport(nullptr); });
    onAction("actionPreferences", [this] { preferences(nullptr); });
    connect(filter_m, &platform::SegmentedControl::clicked, this, [this] { filterEmails(filter_m); });
    connect(filterOpen_m, &QAbstractButton::clicked, this, [this] { openFilter(filterOpen_m); });
    onAction("aboutMenu_m", [this] { openAbout(aboutMenu_m); });
    onAction("actionQuit", [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    onAction("actionGetEmailsMain", [this] { mainContent_m->getEmailsFromSelection(nullptr); });
    onAction("actionGetBodyMain", [this] { mainContent_m->getBodyFromSelection(nullptr); });
    onAction("actionGetEmailsFilter", [this] { removeContent_m->getEmailsFromSelection(nullptr); });
    onAction("actionGetBodyFilter", [this] { removeContent_m->getBodyFromSelection(nullptr); });
    onAction("actionCleanMain", [this] {
        if (mainContent_m->canClean())
            mainContent_m->clean(nullptr);
    });
    onAction("actionClearMain", [this] { mainContent_m->clearContent(nullptr); });
    onAction("actionCleanFilter", [this] {
        if (removeContent_m->canClean())
            removeContent_m->clean(nullptr);
    });
    onAction("actionClearFilter", [this] { removeContent_m->clearContent(nullptr); });

    // Clean List is enabled exactly when the main pane's Clean button is; Clean Filter List when
    // the filter pane's is and the pane is open.
    auto* cleanMain = platform::outlet<QAction>(root, "actionCleanMain");
    auto* cleanFilter = platform::outlet<QAction>(root, "actionCleanFilter");
    auto followCleanButtons = [this, cleanMain, cleanFilter] {
        if (cleanMain)
            cleanMain->setEnabled(mainContent_m->canClean());
        if (cleanFilter)
            cleanFilter->setEnabled(filterOpen_m->isChecked() && removeContent_m->canClean());
    };
    connect(mainContent_m, &ContainerView::canCleanChanged, this, followCleanButtons);
    connect(removeContent_m, &ContainerView::canCleanChanged, this, followCleanButtons);
    connect(filterOpen_m, &QAbstractButton::toggled, this, followCleanButtons);
    followCleanButtons();

    // The Edit commands act on whichever text field has the keyboard focus; Undo and Redo first on
    // the window's own step (Clear All) while it is the last change.
    auto* edit = new platform::EditCommands(
        {platform::outlet<QAction>(root, "actionUndo"), platform::outlet<QAction>(root, "actionRedo"),
         platform::outlet<QAction>(root, "actionCut"), platform::outlet<QAction>(root, "actionCopy"),
         platform::outlet<QAction>(root, "actionPaste"), platform::outlet<QAction>(root, "actionSelectAll")},
        this);
    edit->setWindowUndoStack(workSetUndo_m);
    connectHelpActions();
}

void QVController::awakeFromNib()
{
    QVController_s = this;
    platform::ApplicationDelegate::setShared(this);
    platform::enableAutoresizing(mainContent_m->parentWidget());
    MainContentOrigin_m = platform::frame(mainContent_m).origin();
    setHeightChangeOfMainElements(MainContentOrigin_m.y - mainOnlyYlocation_s, false);
    printFont_m = QFont("Helvetica", 10);
    auto* activation = new QTimer(this);
    activation->setSingleShot(true);
    connect(activation, &QTimer::timeout, this, [this, activation] { activationSetup(activation); });
    activation->start(activationDelayMs);
    setHiddenFilterElements(true, false);

    // Centred on its screen the first time, where the user left it after that; always on the screen.
    platform::setFrameAutosaveName(window(), QStringLiteral("main"));
    exceptionHandelingDelegate_m =
        std::make_unique<ExceptionHandelingDelegate>(ExceptionHandelingDelegate::crashReportAddress());
#if QV_UPDATE_CHECK
    // The update loader reports to infoLoaded(); no check starts yet.
    checkForUpDates_m = new CheckForUpdates(CheckForUpdates::updateInformationURL(), this, this);
#endif

    connectActions();
    setupWorkSetMenu();
    RegisterMyHelpBook();
    installPasswordPrompt();
}

void QVController::activationSetup(QTimer* timer)
{
    // Fills the sender pop-up when the mail component runs, or shows its alert; start-up goes on.
    startUpSheetsAfterMailAlert_m = !isMailRunningWithAlert(true);
    if (!startUpSheetsAfterMailAlert_m)
        showStartUpSheets();
    timer->stop();
    timer->deleteLater();
#if QV_UPDATE_CHECK
    // Only once the user has allowed it.
    checkForUpDates_m->versionCheck();
    // Its first notice may announce a new version; timerBeginsIdling() then ends it.
    new platform::IdleTimer(1.0, this, this);
#endif
}

void QVController::showStartUpSheets()
{
#if QV_UPDATE_CHECK
    if (!CheckForUpdates::checksAnswered()) {
        askToCheckForUpdates([this] { showReminderIfDue(); });
        return;
    }
#endif
    showReminderIfDue();
}

void QVController::showReminderIfDue()
{
    if (RememberWindowController::perpareToShowWindow(rememberWindow_m))
        platform::beginSheet(rememberWindow_m, window());
}

bool QVController::ignoreException() const
{
    return platform::IgnoringExceptions::active();
}

// Found through the sheet at each call, so no second pointer to that controller has to be kept in
// step.
ProgerssWindowController* QVController::progressWindowController() const
{
    return platform::WindowController::windowController<ProgerssWindowController>(progressWindow_m);
}

void QVController::contentChanged(int tag, ContainerView* sender)
{
    if (!filter_m)
        return;
    if (sender == mainContent_m)
        noteMailingChanged();
    else
        noteWorkSetChanged();
    if (tag == contentEmptyTag) {
        filter_m->setEnabled(false);
        return;
    }
    ContainerView* other = sender == mainContent_m ? removeContent_m : mainContent_m;
    filter_m->setEnabled(other && other->hasContent());
}
