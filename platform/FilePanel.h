// Open and save panels, shown as sheets on a window. The end handler receives the panel and
// 1 (the user confirmed) or 0 (cancelled); the panel is deleted after the handler returns.
#pragma once

#include <QFileDialog>
#include <QStringList>

#include <functional>

namespace platform {

using FilePanelEndHandler = std::function<void(QFileDialog* panel, int returnCode)>;

// fileName is offered in the name field; requiredFileType (without the full stop), when given, is
// appended to a name typed without an extension.
QFileDialog* beginSavePanel(QWidget* window, const QString& fileName, const QString& requiredFileType,
                            FilePanelEndHandler didEnd);

// One existing file whose extension is one of fileTypes, compared without regard to letter case.
QFileDialog* beginOpenPanel(QWidget* window, const QString& message, const QStringList& fileTypes,
                            FilePanelEndHandler didEnd);

} // namespace platform
