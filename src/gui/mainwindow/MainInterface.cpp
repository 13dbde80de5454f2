// Loading the main window and its sheets from their .ui files, with their controllers.
#include "gui/mainwindow/MainInterface.h"

#include "gui/about/AboutWindowController.h"
#include "gui/about/RememberWindowController.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "ui_MainWindow.h"

#include <QMenuBar>

#include <algorithm>

std::unique_ptr<QMainWindow> loadMainInterface()
{
    auto window = std::make_unique<QMainWindow>();
    auto mainUi = std::make_unique<Ui::MainWindow>();
    mainUi->setupUi(window.get());

    QVController::Windows windows;
    windows.progress = new ProgerssWindowController(window.get());

    // The top bar lays its controls out itself: the window is never narrower than they need.
    mainUi->contentView->setMinimumWidth(
        std::max(mainUi->contentView->minimumWidth(), mainUi->controlsBox->minimumSizeHint().width()));

    // The content view was laid out for its base size; it starts at that size, and the window
    // gets room for exactly that.
    mainUi->contentView->resize(mainUi->contentView->baseSize());
    window->resize(mainUi->contentView->baseSize() + QSize(0, window->menuBar()->sizeHint().height()));

    windows.message = new MessageWindowController(window.get());
    windows.remember = new RememberWindowController(window.get());
    windows.remember->awakeFromNib();
    windows.about = new AboutWindowController(window.get());

    auto* controller = new QVController(window.get(), std::move(mainUi), windows, window.get());
    controller->awakeFromNib();
    return window;
}
