// One running program per user: a later start hands the files it was given to the running program
// over a local socket in the user's runtime folder (the state folder when there is none of the
// user's own), and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace platform {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // name: the socket's and lock file's name in the user's runtime folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    enum class HandOver {
        handed,      // the running program has taken the paths
        noneRunning, // no program runs: this one now does, and listens for later starts
        notAnswered, // a program runs but did not take the paths in time
    };
    // Hands the paths, made absolute, to the running program, if there is one.
    HandOver handOverToRunningInstance(const QStringList& paths);

signals:
    // Files handed over by a later start (possibly none: the program is only to come forward).
    void filesReceived(const QStringList& paths);

private:
    void acceptConnection();

    QString socketPath_;
    QString lockPath_;
    QLocalServer server_;
};

} // namespace platform
