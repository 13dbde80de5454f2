/*
 * Sets up file dialogs for saving or for opening one existing file, then hands each to a shared
 * routine that shows it window-modal and returns without waiting. The user's choice arrives later
 * through the end handler, so the returned pointer must not be used once the panel has closed.
 */
#include "platform/FilePanel.h"

namespace platform {
namespace {

// "txt" -> "*.[tT][xX][tT]": name filters are case-sensitive on Linux, extensions here are not.
QString caseInsensitiveGlob(const QString& extension)
{
    QString glob = "*.";
    for (QChar c : extension) {
        if (c.isLetter())
            glob += QString("[%1%2]").arg(c.toLower(), c.toUpper());
        else
            glob += c;
    }
    return glob;
}

QFileDialog* beginPanel(QFileDialog* panel, FilePanelEndHandler didEnd)
{
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    QObject::connect(panel, &QDialog::finished, panel,
                     [panel, didEnd](int result) { didEnd(panel, result == QDialog::Accepted ? 1 : 0); });
    panel->open();
    return panel;
}

} // namespace

QFileDialog* beginSavePanel(QWidget* window, const QString& fileName, const QString& requiredFileType,
                            FilePanelEndHandler didEnd)
{
    auto* panel = new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    // Without a required type neither a suffix nor a filter is set: a name typed without an
    // extension stays as it is.
    if (!requiredFileType.isEmpty()) {
        panel->setDefaultSuffix(requiredFileType);
        panel->setNameFilter(caseInsensitiveGlob(requiredFileType));
    }
    panel->selectFile(fileName);
    return beginPanel(panel, std::move(didEnd));
}

QFileDialog* beginOpenPanel(QWidget* window, const QString& message, const QStringList& fileTypes,
                            FilePanelEndHandler didEnd)
{
    auto* panel = new QFileDialog(window, message);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    QStringList globs;
    for (const QString& type : fileTypes)
        globs.append(caseInsensitiveGlob(type));
    // The message "Choose" with the types txt and rtf gives "Choose (*.[tT][xX][tT]
    // *.[rR][tT][fF])"; the dialog takes its patterns from the parentheses.
    panel->setNameFilter(QString("%1 (%2)").arg(message, globs.join(' ')));
    return beginPanel(panel, std::move(didEnd));
}

} // namespace platform
