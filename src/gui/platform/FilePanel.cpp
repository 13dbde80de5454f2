// Open and save panels as sheets, with their end handlers.
#include "gui/platform/FilePanel.h"

#include "gui/platform/Sheet.h"

#include <QSettings>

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

QString folderKey(const QString& panelName)
{
    return QStringLiteral("panelFolders/") + panelName;
}

QFileDialog* beginPanel(QFileDialog* panel, const QString& panelName, FilePanelEndHandler didEnd)
{
    panel->setAttribute(Qt::WA_DeleteOnClose);
    setDialogWindowFlags(panel);
    panel->setWindowModality(Qt::WindowModal);
    const QString folder = QSettings().value(folderKey(panelName)).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        panel->setDirectory(folder);
    QObject::connect(panel, &QDialog::finished, panel, [panel, panelName, didEnd](int result) {
        const bool confirmed = result == QDialog::Accepted;
        if (confirmed && !panel->selectedFiles().isEmpty())
            QSettings().setValue(folderKey(panelName), QFileInfo(panel->selectedFiles().constFirst()).absolutePath());
        didEnd(panel, confirmed ? 1 : 0);
    });
    panel->open();
    return panel;
}

// The type's filter as the panel is given it: the filter shown, "Text files (*.txt)", then the
// case-blind patterns that the panel matches with. The panel shows the filter without its last
// parenthesis (HideNameFilterDetails), which holds the patterns.
QString panelFilter(const FileType& type)
{
    QStringList patterns;
    QStringList globs;
    for (const QString& extension : type.extensions) {
        patterns.append("*." + extension);
        globs.append(caseInsensitiveGlob(extension));
    }
    return QString("%1 (%2) (%3)").arg(type.name, patterns.join(' '), globs.join(' '));
}

// A save panel that appends the extension to a name that ends in another, before the panel asks
// whether to replace a file of that name.
class ExtensionSavePanel : public QFileDialog
{
public:
    ExtensionSavePanel(QWidget* parent, const QString& extension) : QFileDialog(parent), extension_(extension) {}

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !files.constFirst().endsWith(extension_, Qt::CaseInsensitive) &&
            !QFileInfo(files.constFirst()).isDir()) {
            // The panel leaves the name field as it is while the user types in it.
            if (QWidget* typing = focusWidget())
                typing->clearFocus();
            selectFile(files.constFirst() + extension_);
        }
        QFileDialog::accept();
    }

private:
    QString extension_;
};

} // namespace

FileType textFiles()
{
    return {qtTrId("fileType.text"), {QStringLiteral("txt")}};
}

QFileDialog* beginSavePanel(QWidget* window, const QString& panelName, const QString& fileName, const FileType& type,
                            FilePanelEndHandler didEnd)
{
    auto* panel = type.extensionRequired && !type.extensions.isEmpty()
        ? new ExtensionSavePanel(window, QLatin1Char('.') + type.extensions.constFirst())
        : new QFileDialog(window);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setOption(QFileDialog::HideNameFilterDetails);
    panel->setNameFilter(panelFilter(type));
    if (!type.extensions.isEmpty())
        panel->setDefaultSuffix(type.extensions.constFirst());
    panel->selectFile(fileName);
    return beginPanel(panel, panelName, std::move(didEnd));
}

QFileDialog* beginOpenPanel(QWidget* window, const QString& panelName, const QString& message, const FileType& type,
                            FilePanelEndHandler didEnd)
{
    auto* panel = new QFileDialog(window, message);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setOption(QFileDialog::HideNameFilterDetails);
    panel->setNameFilters({panelFilter(type), qtTrId("fileType.all") + QStringLiteral(" (*)")});
    return beginPanel(panel, panelName, std::move(didEnd));
}

} // namespace platform
