// The main controller's share of the filter pane and the window layout: applying the filter list
// to the main list, refusing while a pane needs cleaning, and opening and closing the filter pane
// with the window growing or shrinking at its bottom edge while its top edge stays put.
#include "gui/mainwindow/QVController.h"

#include "core/worksets/FilterMatch.h"
#include "gui/extraction/ContainerView.h"
#include "gui/platform/Alert.h"
#include "gui/platform/Screen.h"
#include "gui/platform/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>

void QVController::filterEmails(QObject*)
{
    if (!ui->mainContent_m->hasContent() || !ui->removeContent_m->hasContent())
        return;
    if (alertContentIsDirty())
        return;
    const FilterMode mode = ui->filter_m->selectedSegment() == 0 ? FilterMode::Remove : FilterMode::Keep;
    ui->mainContent_m->setArrayOfEmails(
        filterAddresses(ui->mainContent_m->arrayOfEmails(), ui->removeContent_m->arrayOfEmails(), mode));
    ui->mainContent_m->displayEmails();
    ui->mainContent_m->setContentIsDirty(false);
}

bool QVController::alertContentIsDirty()
{
    if (!ui->removeContent_m->contentIsDirty() && !ui->mainContent_m->contentIsDirty())
        return false;
    platform::Alert alert;
    alert.setAlertStyle(platform::Alert::Style::Critical);
    alert.setMessageText(qtTrId("cleanWarning"));
    alert.setInformativeText(qtTrId("cleanMessage"));
    alert.addButtonWithTitle();
    alert.beginSheetModalForWindow(window());
    return true;
}

void QVController::openFilter(QObject*)
{
    QWidget* mainWindow = window();
    // A frame change still under way is finished first: this one then starts from the frame that
    // one ends in, and the two never pull the window at the same time.
    for (auto* running : mainWindow->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
        if (running->targetObject() == mainWindow && running->propertyName() == "geometry")
            running->setCurrentTime(running->totalDuration());
    const platform::Rect mainFrame = platform::frame(ui->mainContent_m);
    const platform::Rect windowFrame = platform::windowFrame(mainWindow);
    const float minimumHeight = platform::minimumWindowHeight(mainWindow);
    const bool open = ui->filterOpen_m->isChecked();
    if (auto* disclosure = qobject_cast<QToolButton*>(ui->filterOpen_m))
        disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);

    if (open) {
        const platform::Rect visible = platform::visibleFrame(mainWindow);
        const float d = MainContentOrigin_m.y - mainFrame.y;
        float growth = d;
        if (visible.y > windowFrame.y - d) {
            growth = windowFrame.y - visible.y;
            if (growth < 0 && windowFrame.height + growth < minimumHeight)
                growth = minimumHeight - windowFrame.height;
        }
        setHeightChangeOfMainElements(-d, false);
        setHiddenFilterElements(false, false);
        platform::animateWindowFrame(
            mainWindow, {windowFrame.x, windowFrame.y - growth, windowFrame.width, windowFrame.height + growth});
    } else {
        const float c = mainFrame.y - mainOnlyYlocation_s;
        float shrink = c;
        if (minimumHeight > windowFrame.height - c)
            shrink = windowFrame.height - minimumHeight;
        setHeightChangeOfMainElements(c, false);
        setHiddenFilterElements(true, false);
        platform::animateWindowFrame(
            mainWindow, {windowFrame.x, windowFrame.y + shrink, windowFrame.width, windowFrame.height - shrink});
    }
}

QObject* QVController::setHeightChangeOfMainElements(float delta, bool)
{
    for (QWidget* view : {static_cast<QWidget*>(ui->mainContent_m), static_cast<QWidget*>(ui->mainMiddleBkg_m)}) {
        platform::Rect frame = platform::frame(view);
        frame.y -= delta;
        frame.height += delta;
        platform::setFrame(view, frame);
    }
    for (QWidget* view : {static_cast<QWidget*>(ui->mainBottomBkg_m), static_cast<QWidget*>(ui->filterHelpButton_m),
                          static_cast<QWidget*>(ui->filterOpen_m)}) {
        platform::Rect frame = platform::frame(view);
        frame.y -= delta;
        platform::setFrame(view, frame);
    }
    return nullptr;
}

QObject* QVController::setHiddenFilterElements(bool hidden, bool)
{
    for (QWidget* view : {static_cast<QWidget*>(ui->removeContent_m), static_cast<QWidget*>(ui->filterBkg_m),
                          static_cast<QWidget*>(ui->filterTitleBkg_m), static_cast<QWidget*>(ui->filter_m)})
        view->setHidden(hidden);
    return nullptr;
}
