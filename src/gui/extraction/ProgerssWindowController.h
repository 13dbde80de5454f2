// The progress sheet's controller: the one channel between a running job and the user. The job
// sets the maximum and the value and asks whether to stop; the user's Stop closes the sheet and
// raises the stop flag, which the job reads at its next step.
//
// A job of platform::Job is shown with beginSheetForJob(): the sheet's Stop asks the job to stop,
// and the job's maximum and progress go to the bar. Values and the stop flag may also be set from
// a worker thread (atomics); what they show is drawn on the UI thread, at most about 30 times a
// second, and the last value is always shown before the sheet closes.
// The job's callback closes the sheet with stopLoad().
#pragma once

#include "core/platform/Job.h"
#include "gui/platform/WindowController.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

class QWidget;

namespace Ui {
class ProgressSheet;
}

class ProgerssWindowController : public platform::WindowController
{
    Q_OBJECT
public:
    // Creates the sheet, a child of the main window, from its interface file. The controller is a
    // child of the sheet and lives as long as it.
    explicit ProgerssWindowController(QWidget* mainWindow);
    ~ProgerssWindowController() override;

    void setupProgressSheetWithTitle(const QString& title);
    // Begins the sheet on the window for the job, after setupProgressSheetWithTitle(): Stop asks
    // the job to stop; a maximum the job sets shows in the mode given.
    void beginSheetForJob(platform::Job& job, QWidget* window, bool displayInPercent);
    void setTitle(const QString& title);
    void setProgressMaxValue(int max, bool displayInPercent);
    void setProgressValue(int value);
    // The value last set, which the bar shows at its next redraw.
    int progressValue() const;
    bool stopProcess() const;
    void stopLoad(QObject* sender);

    // The progress text for value v of the bar's current maximum, as shown.
    QString progressText(int value) const;

private:
    template <typename Function>
    void onUiThread(Function&& function);
    void setProgressInString(int value);
    void showValue();
    void closeSheet();

    std::unique_ptr<Ui::ProgressSheet> ui;
    std::atomic<bool> stopProcess_m{false};
    std::atomic<bool> displayInPercent_m{true};
    QPointer<platform::Job> job_;

    // The worker's latest values, taken up by the redraw timer on the UI thread.
    std::atomic<int> maximum_{0};
    std::atomic<int> value_{0};
    QTimer redraw_;
};
