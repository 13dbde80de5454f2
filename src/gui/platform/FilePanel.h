// Open and save panels, shown as sheets on a window. The end handler receives the panel and
// 1 (the user confirmed) or 0 (cancelled); the panel is deleted after the handler returns.
// Each panel opens in the folder that the same panel was last confirmed in.
#pragma once

#include <QFileDialog>
#include <QStringList>

#include <functional>

namespace platform {

using FilePanelEndHandler = std::function<void(QFileDialog* panel, int returnCode)>;

// A kind of file a panel offers: its readable name ("Text files") and its extensions, without the
// full stop, matched without regard to letter case.
struct FileType {
    QString name;
    QStringList extensions;
    // A save panel gives a name with any other extension the first one too ("jan.list.qvdc"), so
    // that the open panel's filter shows the file.
    bool extensionRequired = false;
};

// Plain-text files, "txt": the type of every text file the program writes.
FileType textFiles();

// Offers only the type written: its first extension is appended to a name typed without one.
// panelName keys the folder remembered for this panel.
QFileDialog* beginSavePanel(QWidget* window, const QString& panelName, const QString& fileName, const FileType& type,
                            FilePanelEndHandler didEnd);

// One existing file of the type, or any file when the user chooses "All files".
QFileDialog* beginOpenPanel(QWidget* window, const QString& panelName, const QString& message, const FileType& type,
                            FilePanelEndHandler didEnd);

} // namespace platform
