#include "main/MainInterface.h"

#include "about/AboutWindowController.h"
#include "about/RememberWindowController.h"
#include "extraction/ProgerssWindowController.h"
#include "mail/MessageWindowController.h"
#include "main/QVController.h"
#include "ui_MainWindow.h"
#include "ui_ProgressSheet.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

std::unique_ptr<QMainWindow> loadMainInterface()
{
    auto window = std::make_unique<QMainWindow>();
    Ui::MainWindow mainUi;
    mainUi.setupUi(window.get());

    auto* progressSheet = new QDialog(window.get());
    Ui::ProgressSheet progressUi;
    progressUi.setupUi(progressSheet);
    new ProgerssWindowController(progressSheet, window.get());

    // The top bar lays its controls out itself: the window is never narrower than they need.
    mainUi.contentView->setMinimumWidth(
        std::max(mainUi.contentView->minimumWidth(), mainUi.controlsBox->minimumSizeHint().width()));

    // The content view was laid out for its base size; it starts at that size, and the window
    // gets room for exactly that.
    mainUi.contentView->resize(mainUi.contentView->baseSize());
    window->resize(mainUi.contentView->baseSize() + QSize(0, window->menuBar()->sizeHint().height()));

    new MessageWindowController(window.get());
    (new RememberWindowController(window.get()))->awakeFromNib();

    // The About window, and its command in the Help menu; the command's title announces a new
    // version while one is waiting.
    new AboutWindowController(window.get());
    auto* help = window->findChild<QMenu*>("menuHelp");
    help->addSeparator();
    QAction* about = help->addAction(qtTrId("about"));
    about->setObjectName("aboutMenu_m");
    about->setMenuRole(QAction::AboutRole);

    auto* controller = new QVController(window.get(), window.get());
    controller->awakeFromNib();
    return window;
}
