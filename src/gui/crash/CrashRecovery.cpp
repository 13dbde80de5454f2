// Keeping the work set over a crash, and offering it back at the next start.
#include "gui/crash/CrashRecovery.h"

#include "core/platform/ExceptionHandler.h"
#include "core/platform/StateFolder.h"
#include "core/platform/SystemLog.h"
#include "gui/platform/Alert.h"

#include <QFile>

namespace {

const QString workSetName = QStringLiteral("crash-work-set.qvdc");

CrashRecovery::WorkSetWriter& workSetWriter()
{
    static CrashRecovery::WorkSetWriter writer;
    return writer;
}

CrashRecovery::WorkSetOpener& workSetOpener()
{
    static CrashRecovery::WorkSetOpener opener;
    return opener;
}

} // namespace

QString CrashRecovery::crashReportFolder()
{
    return platform::stateFilePath(QStringLiteral("crashes"));
}

QString CrashRecovery::workSetPath()
{
    return platform::stateFolder() + QLatin1Char('/') + workSetName;
}

void CrashRecovery::setWorkSetHandlers(WorkSetWriter writer, WorkSetOpener opener)
{
    workSetWriter() = std::move(writer);
    workSetOpener() = std::move(opener);
}

void CrashRecovery::keepWorkSetForFatalSignals(const QByteArray& bytes)
{
    platform::ExceptionHandler::defaultExceptionHandler()->writeOnFatalSignals(platform::stateFilePath(workSetName),
                                                                               bytes);
}

bool CrashRecovery::saveWorkSet()
{
    if (!workSetWriter())
        return false;
    // The path of a state folder made first if missing.
    const QString path = platform::stateFilePath(workSetName);
    const QString failure = workSetWriter()(path);
    if (!failure.isEmpty())
        platform::systemLog(QStringLiteral("The work set could not be saved to %1: %2").arg(path, failure));
    return failure.isEmpty();
}

void CrashRecovery::offerSavedWorkSet(QWidget* window)
{
    if (!workSetOpener() || !QFile::exists(workSetPath()))
        return;
    platform::Alert alert;
    alert.setMessageText(qtTrId("reopenCrashWorkSet"));
    alert.setInformativeText(qtTrId("reopenCrashWorkSetComment"));
    alert.addButtonWithTitle(qtTrId("reopen"));
    alert.addButtonWithTitle(qtTrId("discard"));
    alert.beginSheetModalForWindow(window, [](int returnCode) {
        if (returnCode == 1 && workSetOpener())
            workSetOpener()(workSetPath());
        QFile::remove(workSetPath());
    });
}
