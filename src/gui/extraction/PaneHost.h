// What a content pane needs of the window it sits in: the window for its sheets, the progress sheet
// its jobs run behind, the import of dropped files, the notice of a change of content, and the mail
// accounts its harvesting job reads. The main controller is the host of both panes.
#pragma once

#include <QStringList>

class ContainerView;
class ProgerssWindowController;
class QWidget;

class PaneHost
{
public:
    // Content-pane state tags sent to contentChanged().
    static constexpr int contentEmptyTag = 13;
    static constexpr int contentFilledTag = 14;

    // The window the pane's sheets and alerts go on.
    virtual QWidget* sheetWindow() const = 0;
    virtual ProgerssWindowController* progressWindowController() const = 0;
    // Appends each file's text to the pane, in order, as the import command does.
    virtual void importFiles(const QStringList& paths, ContainerView* target) = 0;
    virtual void contentChanged(int tag, ContainerView* sender) = 0;
    // Whether the mail accounts can be read; with showAlert, the alert that says why not.
    virtual bool isMailRunningWithAlert(bool showAlert) = 0;
    // The one alert of a failed exchange with the mail accounts.
    virtual void alertCommunicationProblem(const QString& reason) = 0;

protected:
    ~PaneHost() = default;
};
