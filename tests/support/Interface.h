// Test helpers for the real interface: the main window loaded from its .ui files and shown
// offscreen, waiting on the event loop, finding the sheets and alerts a command opens, and the
// import command run through its open panel.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

class ContainerView;
class QMessageBox;
class QVController;

struct LoadedInterface {
    std::unique_ptr<QMainWindow> window;
    QVController* controller = nullptr;
};

// Loads the main interface, shows it and waits until it is exposed.
LoadedInterface showMainInterface();

// Runs the event loop until the condition holds; false if it did not within the time.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// Runs File > Import Text… and picks the file in the open panel.
void importThroughPanel(QWidget* window, const QString& path);

// Clicks the pane's Clean button and waits until the scan has ended and its progress sheet has gone.
void cleanPane(ContainerView* pane);

// Clicks the alert's button of this title; a failure of the test when it has none.
void clickButton(QMessageBox* box, const QString& title);

// The titles of a pop-up's items, in order.
inline QStringList itemTitles(const QComboBox* popUp)
{
    QStringList items;
    for (int i = 0; i < popUp->count(); ++i)
        items.append(popUp->itemText(i));
    return items;
}

// The values the pop-up's items stand for, in order, such as the addresses of the From pop-up.
inline QStringList itemAddresses(const QComboBox* popUp)
{
    QStringList items;
    for (int i = 0; i < popUp->count(); ++i)
        items.append(popUp->itemData(i).toString());
    return items;
}

// The visible top-level or window-modal child of the window of type T, or null.
template <typename T>
T* visibleSheet(QWidget* window)
{
    for (T* candidate : window->findChildren<T*>())
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}
