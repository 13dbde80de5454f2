// The test helpers for the real interface: loading, showing and driving the main window.
#include "support/Interface.h"

#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/MainInterface.h"
#include "gui/mainwindow/QVController.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

LoadedInterface showMainInterface()
{
    LoadedInterface loaded;
    loaded.window = loadMainInterface();
    loaded.controller = QVController::shared();
    loaded.window->show();
    (void)QTest::qWaitForWindowExposed(loaded.window.get());
    return loaded;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds succeeds without
        // running the event loop, even with a timeout of 0.
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

void importThroughPanel(QWidget* window, const QString& path)
{
    // The command has to return with its panel still open; a blocking exec() here would leave
    // nobody to pick the file.
    window->findChild<QAction*>("actionImportText")->trigger();
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = visibleSheet<QFileDialog>(window)) != nullptr; }));
    panel->selectFile(path);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, the call still
    // runs the file dialog's own version.
    static_cast<QDialog*>(panel)->accept();
    ASSERT_TRUE(waitUntil([&] { return visibleSheet<QFileDialog>(window) == nullptr; }));
}

void clickButton(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons())
        if (button->text() == title) {
            // The text must match exactly, including any & that marks a mnemonic.
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << title.toStdString();
}

void cleanPane(ContainerView* pane)
{
    auto* progress = pane->window()->findChild<QDialog*>("progressWindow_m");
    pane->findChild<QAbstractButton*>("clean_m")->click();
    // Neither a clean pane with the sheet still up nor a hidden sheet over a dirty pane ends the
    // wait.
    ASSERT_TRUE(waitUntil([&] { return !pane->contentIsDirty() && !progress->isVisible(); }));
}
