// Test helper for web addresses: an xdg-open of the test's own, first on PATH while the helper
// lives. It is a real program: it notes each address it is given in a file and ends with the exit
// status chosen (3 is xdg-open's "no method available", when no browser can be started).
#pragma once

#include "support/Interface.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class FakeXdgOpen
{
public:
    explicit FakeXdgOpen(int exitStatus = 0) : oldPath_(qgetenv("PATH"))
    {
        QFile script(folder_.filePath("xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n"
                                    "[ %2 -eq 0 ] || echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                    "exit %2\n")
                         .arg(log(), QString::number(exitStatus))
                         .toUtf8());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        script.close();
        qputenv("PATH", QFile::encodeName(folder_.path()) + ':' + oldPath_);
    }
    ~FakeXdgOpen() { qputenv("PATH", oldPath_); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    // The addresses handed to xdg-open so far, in order, once there are at least `count` (the
    // program does not wait for xdg-open; this runs the event loop until they have come).
    QStringList opened(qsizetype count = 0) const
    {
        QStringList addresses;
        waitUntil([&] {
            QFile file(log());
            addresses = file.open(QIODevice::ReadOnly)
                ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                : QStringList();
            return addresses.size() >= count;
        });
        return addresses;
    }

private:
    QString log() const { return folder_.filePath("opened.txt"); }

    QTemporaryDir folder_;
    QByteArray oldPath_;
};
