// The idle timer: notes the user's last input anywhere in the application and, once the user has
// made none for the interval, calls its delegate's timerBeginsIdling(IdleTimer*).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace platform {

class IdleTimer : public QObject
{
    Q_OBJECT
public:
    // The delegate is not owned; it answers the notice if it has an invokable
    // timerBeginsIdling(platform::IdleTimer*). Timing starts at once.
    IdleTimer(double intervalSeconds, QObject* delegate, QObject* parent = nullptr);

    // No further notices.
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void beginsIdling();

    QPointer<QObject> delegate_;
    QTimer timer_;
    bool stopped_ = false;
};

} // namespace platform
