// The progress sheet's controller: the one channel between a running job and the user. The job
// sets the maximum and the value and asks whether to stop; the user's Stop closes the sheet and
// raises the stop flag, which the job reads at its next step.
//
// The job calls in from its worker thread. Values and the stop flag are set at once (atomics);
// what they show is drawn on the UI thread, at most about 30 times a second, and the last value
// is always shown before the sheet closes, so a job is never slowed by drawing.
#pragma once

#include "platform/WindowController.h"

#include <QTimer>

#include <atomic>

class QDialog;
class QLabel;
class QProgressBar;

class ProgerssWindowController : public platform::WindowController
{
    Q_OBJECT
public:
    // The sheet is the interface file's dialog; its outlets are found by object name.
    explicit ProgerssWindowController(QDialog* sheet, QObject* parent = nullptr);

    void setupProgressSheetWithTitle(const QString& title);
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

    QProgressBar* progressIndicator_m = nullptr;
    QLabel* comments_m = nullptr;
    QLabel* title_m = nullptr;
    std::atomic<bool> stopProcess_m{false};
    std::atomic<bool> displayInPercent_m{true};

    // The worker's latest values, taken up by the redraw timer on the UI thread.
    std::atomic<int> maximum_{0};
    std::atomic<int> value_{0};
    QTimer redraw_;
};
