// The main controller's start-up, its commands' connections and the panes' host.
#include "gui/mainwindow/QVController.h"

#include "core/platform/IgnoringExceptions.h"
#include "gui/about/HelpBook.h"
#include "gui/about/RememberWindowController.h"
#include "gui/crash/ExceptionHandelingDelegate.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mailing/MailWorkspace.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/mailing/PasswordPrompt.h"
#include "gui/platform/Autoresizing.h"
#include "gui/platform/EditCommands.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/RadioMatrix.h"
#include "gui/platform/SegmentedControl.h"
#include "gui/platform/Sheet.h"
#include "gui/platform/WindowFrame.h"
#include "ui_MainWindow.h"
#if QV_UPDATE_CHECK
#include "core/update/CheckForUpdates.h"
#endif

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>

QVController* QVController::QVController_s = nullptr;

namespace {
constexpr int activationDelayMs = 500;
}

QVController::QVController(QWidget* mainWindow, std::unique_ptr<Ui::MainWindow> mainUi, const Windows& windows,
                           QObject* parent)
    : platform::WindowController(mainWindow, parent), ui(std::move(mainUi)), windows_(windows)
{
    workSetUndo_m = new QUndoStack(this);
    registerMailApplication();
    // The About command ends the Help menu; its title announces a new version while one is waiting.
    ui->menuHelp->addSeparator();
    aboutMenu_m = ui->menuHelp->addAction(qtTrId("about"));
    aboutMenu_m->setObjectName("aboutMenu_m");
    aboutMenu_m->setMenuRole(QAction::AboutRole);
    for (ContainerView* pane : {ui->mainContent_m, ui->removeContent_m})
        pane->setHost(this);
}

QVController::~QVController()
{
    if (QVController_s == this)
        QVController_s = nullptr;
    if (platform::ApplicationDelegate::shared() == this)
        platform::ApplicationDelegate::setShared(nullptr);
    if (SenderList::shared() == this)
        SenderList::setShared(nullptr);
}

QVController* QVController::shared()
{
    return QVController_s;
}

ContainerView* QVController::mainContent() const
{
    return ui->mainContent_m;
}

ContainerView* QVController::removeContent() const
{
    return ui->removeContent_m;
}

void QVController::connectActions()
{
    auto onAction = [this](QAction* action, auto&& handler) { connect(action, &QAction::triggered, this, handler); };
    onAction(ui->actionImportText, [this] { importText(nullptr); });
    onAction(ui->actionMessage, [this] { messageWindow(nullptr); });
    connect(ui->messageButton, &QAbstractButton::clicked, this, [this] { messageWindow(ui->messageButton); });
    onAction(ui->actionCreateMessages, [this] { createMessages(nullptr); });
    connect(ui->createMessagesButton, &QAbstractButton::clicked, this,
            [this] { createMessages(ui->createMessagesButton); });
    onAction(ui->actionSendDrafts, [this] { sendDrafts(nullptr); });
    for (QRadioButton* cell : ui->whichField_m->cells())
        connect(cell, &QAbstractButton::clicked, this, [this] { whichField(ui->whichField_m); });
    onAction(ui->actionPageSetup, [this] { pageSetup(nullptr); });
    onAction(ui->actionPrint, [this] { print(nullptr); });
    onAction(ui->actionExport, [this] { exportReport(nullptr); });
    onAction(ui->actionPreferences, [this] { preferences(nullptr); });
    connect(ui->filter_m, &platform::SegmentedControl::clicked, this, [this] { filterEmails(ui->filter_m); });
    connect(ui->filterOpen_m, &QAbstractButton::clicked, this, [this] { openFilter(ui->filterOpen_m); });
    onAction(aboutMenu_m, [this] { openAbout(aboutMenu_m); });
    onAction(ui->actionQuit, [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    onAction(ui->actionGetEmailsMain, [this] { ui->mainContent_m->getEmailsFromSelection(nullptr); });
    onAction(ui->actionGetBodyMain, [this] { ui->mainContent_m->getBodyFromSelection(nullptr); });
    onAction(ui->actionGetEmailsFilter, [this] { ui->removeContent_m->getEmailsFromSelection(nullptr); });
    onAction(ui->actionGetBodyFilter, [this] { ui->removeContent_m->getBodyFromSelection(nullptr); });
    onAction(ui->actionCleanMain, [this] {
        if (ui->mainContent_m->canClean())
            ui->mainContent_m->clean(nullptr);
    });
    onAction(ui->actionClearMain, [this] { ui->mainContent_m->clearContent(nullptr); });
    onAction(ui->actionCleanFilter, [this] {
        if (ui->removeContent_m->canClean())
            ui->removeContent_m->clean(nullptr);
    });
    onAction(ui->actionClearFilter, [this] { ui->removeContent_m->clearContent(nullptr); });

    onAction(ui->actionCheckDomains, [this] { domainCheckPane()->checkDomains(nullptr); });

    // Clean List is enabled exactly when the main pane's Clean button is; Clean Filter List when
    // the filter pane's is and the pane is open. Check Domains when the pane it acts on holds a
    // cleaned list.
    auto followPanes = [this] {
        ui->actionCleanMain->setEnabled(ui->mainContent_m->canClean());
        ui->actionCleanFilter->setEnabled(ui->filterOpen_m->isChecked() && ui->removeContent_m->canClean());
        ui->actionCheckDomains->setEnabled(domainCheckPane()->canCheckDomains());
    };
    connect(ui->mainContent_m, &ContainerView::canCleanChanged, this, followPanes);
    connect(ui->removeContent_m, &ContainerView::canCleanChanged, this, followPanes);
    connect(ui->filterOpen_m, &QAbstractButton::toggled, this, followPanes);
    // The focus in the main window decides the pane; the menu bar, its menus and the sheets take
    // it only while they are used, and the pane that had it before is the one the command acts on.
    connect(qApp, &QApplication::focusChanged, this, [this, followPanes](QWidget*, QWidget* now) {
        if (!now || now->window() != window() || qobject_cast<QMenuBar*>(now))
            return;
        filterPaneFocused_m = ui->removeContent_m->isAncestorOf(now);
        followPanes();
    });
    followPanes();

    // The Edit commands act on whichever text field has the keyboard focus; Undo and Redo first on
    // the window's own step (Clear All) while it is the last change.
    auto* edit = new platform::EditCommands(
        {ui->actionUndo, ui->actionRedo, ui->actionCut, ui->actionCopy, ui->actionPaste, ui->actionSelectAll}, this);
    edit->setWindowUndoStack(workSetUndo_m);
    connectHelpActions();
}

void QVController::awakeFromNib()
{
    QVController_s = this;
    platform::ApplicationDelegate::setShared(this);
    SenderList::setShared(this);
    platform::enableAutoresizing(ui->mainContent_m->parentWidget());
    MainContentOrigin_m = platform::frame(ui->mainContent_m).origin();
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
        std::make_unique<ExceptionHandelingDelegate>(ExceptionHandelingDelegate::crashReportAddress(), window());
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
    if (RememberWindowController::perpareToShowWindow(windows_.remember->window()))
        platform::beginSheet(windows_.remember->sheet(), window());
}

bool QVController::ignoreException() const
{
    return platform::IgnoringExceptions::active();
}

ContainerView* QVController::domainCheckPane() const
{
    return ui->filterOpen_m->isChecked() && filterPaneFocused_m ? ui->removeContent_m : ui->mainContent_m;
}

ProgerssWindowController* QVController::progressWindowController() const
{
    return windows_.progress;
}

void QVController::contentChanged(int tag, ContainerView* sender)
{
    if (!ui->filter_m)
        return;
    if (sender == ui->mainContent_m)
        noteMailingChanged();
    else
        noteWorkSetChanged();
    if (tag == contentEmptyTag) {
        ui->filter_m->setEnabled(false);
        return;
    }
    ContainerView* other = sender == ui->mainContent_m ? ui->removeContent_m : ui->mainContent_m;
    ui->filter_m->setEnabled(other && other->hasContent());
}
