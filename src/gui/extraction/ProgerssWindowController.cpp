// The progress sheet: the bar, its texts and Stop, fed from a job on any thread.
#include "gui/extraction/ProgerssWindowController.h"

#include "gui/platform/Sheet.h"
#include "ui_ProgressSheet.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QThread>

#include <algorithm>

namespace {
constexpr int redrawIntervalMs = 33;
}

ProgerssWindowController::ProgerssWindowController(QWidget* mainWindow)
    : platform::WindowController(new QDialog(mainWindow)), ui(std::make_unique<Ui::ProgressSheet>())
{
    auto* sheet = static_cast<QDialog*>(window());
    setParent(sheet);
    ui->setupUi(sheet);
    connect(ui->stopButton, &QAbstractButton::clicked, this, [this] { stopLoad(this); });
    // Escape or closing the sheet's window is a Stop as well.
    connect(sheet, &QDialog::rejected, this, [this] { stopLoad(this); });
    redraw_.setInterval(redrawIntervalMs);
    connect(&redraw_, &QTimer::timeout, this, &ProgerssWindowController::showValue);
}

ProgerssWindowController::~ProgerssWindowController() = default;

template <typename Function>
void ProgerssWindowController::onUiThread(Function&& function)
{
    // Requests from a worker are queued in the order made; on the UI thread they happen at once.
    if (QThread::currentThread() == thread())
        function();
    else
        QMetaObject::invokeMethod(this, std::forward<Function>(function), Qt::QueuedConnection);
}

void ProgerssWindowController::setupProgressSheetWithTitle(const QString& title)
{
    stopProcess_m.store(false);
    ui->comments_m->hide();
    setTitle(title);
}

void ProgerssWindowController::beginSheetForJob(platform::Job& job, QWidget* window, bool displayInPercent)
{
    if (job_)
        disconnect(job_, nullptr, this, nullptr);
    job_ = &job;
    connect(&job, &platform::Job::maximumChanged, this,
            [this, displayInPercent](qint64 maximum) { setProgressMaxValue(int(maximum), displayInPercent); });
    connect(&job, &platform::Job::progressed, this, [this](qint64 value) { setProgressValue(int(value)); });
    platform::beginSheet(qobject_cast<QDialog*>(this->window()), window);
}

void ProgerssWindowController::setTitle(const QString& title)
{
    ui->title_m->setText(title);
}

void ProgerssWindowController::setProgressMaxValue(int max, bool displayInPercent)
{
    displayInPercent_m.store(displayInPercent);
    maximum_.store(max);
    value_.store(0);
    onUiThread([this] {
        ui->comments_m->show();
        showValue();
        redraw_.start();
    });
}

void ProgerssWindowController::setProgressValue(int value)
{
    value_.store(value, std::memory_order_relaxed);
}

int ProgerssWindowController::progressValue() const
{
    return value_.load(std::memory_order_relaxed);
}

bool ProgerssWindowController::stopProcess() const
{
    return stopProcess_m.load();
}

void ProgerssWindowController::stopLoad(QObject*)
{
    stopProcess_m.store(true);
    if (job_ && QThread::currentThread() == thread())
        job_->requestStop();
    onUiThread([this] { closeSheet(); });
}

void ProgerssWindowController::closeSheet()
{
    redraw_.stop();
    showValue();
    if (auto* sheet = qobject_cast<QDialog*>(window())) {
        platform::endSheet(sheet);
        sheet->close();
    }
}

void ProgerssWindowController::showValue()
{
    const int value = value_.load(std::memory_order_relaxed);
    // A range of 0 to 0 would make the bar Qt's busy indicator; a maximum of 0 shows an empty bar.
    const int barMaximum = std::max(maximum_.load(), 1);
    if (ui->progressIndicator_m->maximum() != barMaximum)
        ui->progressIndicator_m->setRange(0, barMaximum);
    ui->progressIndicator_m->setValue(value);
    setProgressInString(value);
}

void ProgerssWindowController::setProgressInString(int value)
{
    ui->comments_m->setText(progressText(value));
}

QString ProgerssWindowController::progressText(int value) const
{
    const int max = maximum_.load();
    if (displayInPercent_m.load()) {
        // Single precision, as the percentages have always been computed: 53 of 100 shows 52.
        // A maximum of 0 shows 0 rather than dividing by it.
        const float ratio = max == 0 ? 0.0f : float(value) / float(max);
        const int percent = int(ratio * 100.0f);
        return qtTrId("completedPercent").arg(QString::number(percent), QStringLiteral("%"));
    }
    const QLocale locale;
    return qtTrId("completedNos").arg(locale.toString(value), locale.toString(max));
}
