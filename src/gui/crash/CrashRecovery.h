// Keeping the user's work over a crash: where the crash reporter keeps its files (the user's state
// folder), and the work set saved there before the crash window ends the program, or as a fatal
// signal ends it, which the next start offers to reopen.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

class CrashRecovery
{
public:
    CrashRecovery() = delete;

    // Where fatal signals leave their reports.
    static QString crashReportFolder();
    // The work set saved at a crash.
    static QString workSetPath();

    // The work-set code says how a work set of the current state is written to a file (answering
    // an empty text, or why it failed) and how one is opened. Until it does, nothing is saved.
    using WorkSetWriter = std::function<QString(const QString& path)>;
    using WorkSetOpener = std::function<void(const QString& path)>;
    static void setWorkSetHandlers(WorkSetWriter writer, WorkSetOpener opener);

    // The work set a fatal signal saves to workSetPath(), made ready now (the window's last kept
    // work set); none: a fatal signal saves nothing.
    static void keepWorkSetForFatalSignals(const QByteArray& bytes);
    // Saves the current work set to workSetPath(); false when there is no writer or it fails.
    static bool saveWorkSet();
    // When a work set was saved at a crash, asks on the window whether to reopen it; either
    // answer removes the file.
    static void offerSavedWorkSet(QWidget* window);
};
