#include "main/MainInterface.h"

#include "about/RememberWindowController.h"
#include "extraction/ProgerssWindowController.h"
#include "mail/MessageWindowController.h"
#include "main/QVController.h"
#include "ui_MainWindow.h"
#include "ui_ProgressSheet.h"

#include <QDialog>
#include <QMenuBar>

std::unique_ptr<QMainWindow> loadMainInterface()
{
    auto window = std::make_unique<QMainWindow>();
    Ui::MainWindow mainUi;
    mainUi.setupUi(window.get());

    auto* progressSheet = new QDialog(window.get());
    Ui::ProgressSheet progressUi;
    progressUi.setupUi(progressSheet);
    new ProgerssWindowController(progressSheet, window.get());

    // The content view was laid out for its base size; it starts at that size, and the window
    // gets room for exactly that.
    mainUi.contentView->resize(mainUi.contentView->baseSize());
    window->resize(mainUi.contentView->baseSize() + QSize(0, window->menuBar()->sizeHint().height()));

    new MessageWindowController(window.get());
    (new RememberWindowController(window.get()))->awakeFromNib();

    auto* controller = new QVController(window.get(), window.get());
    controller->awakeFromNib();
    return window;
}
