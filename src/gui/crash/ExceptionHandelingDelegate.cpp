// Which exceptions open a crash-report window, and the reports fatal signals left.
#include "gui/crash/ExceptionHandelingDelegate.h"

#include "core/platform/IgnoringExceptions.h"
#include "gui/crash/CrashRecovery.h"
#include "gui/crash/ExceptionPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTimer>

QString ExceptionHandelingDelegate::crashReportAddress()
{
    return QSettings()
        .value(QStringLiteral("crashReportAddress"), QStringLiteral("crash-reports@quorvik.invalid"))
        .toString();
}

ExceptionHandelingDelegate::ExceptionHandelingDelegate(const QString& email, QWidget* mainWindow)
    : emailAddress_m(email), mainWindow_m(mainWindow)
{
    platform::ExceptionHandler* handler = platform::ExceptionHandler::defaultExceptionHandler();
    handler->setDelegate(this);
    handler->setExceptionHandlingMask(platform::ExceptionHandler::AllExceptions);
    handler->writeFatalReportsTo(CrashRecovery::crashReportFolder(), ExceptionPanel::reportHeading().toUtf8(),
                                 ExceptionPanel::symbolizerPath());
    QTimer::singleShot(0, this, &ExceptionHandelingDelegate::offerSavedReports);
}

ExceptionHandelingDelegate::~ExceptionHandelingDelegate()
{
    platform::ExceptionHandler* handler = platform::ExceptionHandler::defaultExceptionHandler();
    if (handler->delegate() == this)
        handler->setDelegate(nullptr);
}

bool ExceptionHandelingDelegate::exceptionHandlerShouldLogException(platform::ExceptionHandler*,
                                                                    const platform::Exception&, unsigned)
{
    return true;
}

bool ExceptionHandelingDelegate::exceptionHandlerShouldHandleException(platform::ExceptionHandler*,
                                                                       const platform::Exception& exception, unsigned)
{
    // The hook asks on the raising thread before the exception is thrown; the window opens on the
    // UI thread once the event in progress there is over.
    if (shouldDisplayException(exception) && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [exception, email = emailAddress_m] { new ExceptionPanel(exception, email); },
            Qt::QueuedConnection);
    return true;
}

bool ExceptionHandelingDelegate::shouldDisplayException(const platform::Exception& exception)
{
    // Asked on the thread that raised it: muted there, it is an expected one.
    if (platform::IgnoringExceptions::active())
        return false;
    static const QStringList harmless = {QStringLiteral("NSAccessibilityException"),
                                         QStringLiteral("NSImageCacheException"), QStringLiteral("GIFReadingException"),
                                         QStringLiteral("NSRTFException")};
    if (harmless.contains(exception.name()))
        return false;
    return !(exception.name() == QLatin1String("NSInternalInconsistencyException") &&
             exception.reason().startsWith(QLatin1String("lockFocus")));
}

QStringList ExceptionHandelingDelegate::savedCrashReports()
{
    const QDir folder(CrashRecovery::crashReportFolder());
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*") + platform::ExceptionHandler::fatalReportSuffix},
                                                QDir::Files, QDir::Time | QDir::Reversed))
        paths.append(folder.filePath(name));
    return paths;
}

void ExceptionHandelingDelegate::offerSavedReports()
{
    for (const QString& path : savedCrashReports())
        new ExceptionPanel(path, emailAddress_m);
    if (mainWindow_m)
        CrashRecovery::offerSavedWorkSet(mainWindow_m);
}
