// The main controller's share of the filter pane and the window layout: moving the main pane's
// bottom edge and showing or hiding the filter elements.
#include "main/QVController.h"

#include "extraction/ContainerView.h"
#include "platform/SegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>

QObject* QVController::setHeightChangeOfMainElements(float delta, bool)
{
    for (QWidget* view : {static_cast<QWidget*>(mainContent_m), static_cast<QWidget*>(mainMiddleBkg_m)}) {
        platform::Rect frame = platform::frame(view);
        frame.y -= delta;
        frame.height += delta;
        platform::setFrame(view, frame);
    }
    for (QWidget* view : {static_cast<QWidget*>(mainBottomBkg_m), static_cast<QWidget*>(filterHelpButton_m),
                          static_cast<QWidget*>(filterOpen_m)}) {
        platform::Rect frame = platform::frame(view);
        frame.y -= delta;
        platform::setFrame(view, frame);
    }
    return nullptr;
}

QObject* QVController::setHiddenFilterElements(bool hidden, bool)
{
    for (QWidget* view : {static_cast<QWidget*>(removeContent_m), static_cast<QWidget*>(filterBkg_m),
                          static_cast<QWidget*>(filterTitleBkg_m), static_cast<QWidget*>(filter_m)})
        view->setHidden(hidden);
    return nullptr;
}
