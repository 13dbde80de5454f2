// The filter on the process-wide exception hook: every exception is logged, and each one that is
// not a known harmless one, raised on a thread where the crash reporter is not muted, opens a
// crash-report window on the UI thread. Reports that fatal signals left are offered at start.
#pragma once

#include "core/platform/ExceptionHandler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class ExceptionHandelingDelegate : public QObject, public platform::ExceptionHandlerDelegate
{
    Q_OBJECT
public:
    // The crash-report address from the settings ("crashReportAddress"), else a placeholder.
    static QString crashReportAddress();

    // Becomes the hook's delegate with every kind of exception in its mask, has fatal signals
    // write their reports to the state folder, and at the next turn of the event loop opens a
    // window for each report an earlier run left there, and offers the work set a crash kept on
    // the main window, when there is one.
    explicit ExceptionHandelingDelegate(const QString& email, QWidget* mainWindow = nullptr);
    // Leaves the hook.
    ~ExceptionHandelingDelegate() override;

    bool exceptionHandlerShouldLogException(platform::ExceptionHandler* handler, const platform::Exception& exception,
                                            unsigned mask) override;
    bool exceptionHandlerShouldHandleException(platform::ExceptionHandler* handler,
                                               const platform::Exception& exception, unsigned mask) override;
    static bool shouldDisplayException(const platform::Exception& exception);

    // The reports fatal signals left, oldest first.
    static QStringList savedCrashReports();

private:
    void offerSavedReports();

    QString emailAddress_m;
    QPointer<QWidget> mainWindow_m;
};
