// The main controller's share of text import: a document of any kind the readers take, chosen in
// the open panel, is appended to the pane whose text view has the keyboard focus (the main pane
// otherwise); files dropped on a pane are appended to that pane the same way.
#include "gui/mainwindow/QVController.h"

#include "core/documents/DocumentReader.h"
#include "gui/extraction/ContainerView.h"
#include "gui/platform/Alert.h"
#include "gui/platform/FilePanel.h"
#include "ui_MainWindow.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringList>

void QVController::importText(QObject*)
{
    const platform::FileType documents{qtTrId("fileType.documents"), platform::documentExtensions()};
    platform::beginOpenPanel(
        window(), "import", qtTrId("selectAFile"), documents,
        [this](QFileDialog* panel, int returnCode) { openPanelDidEnd(panel, returnCode, nullptr); });
}

void QVController::openPanelDidEnd(QFileDialog* panel, int returnCode, void*)
{
    if (returnCode != 1 || panel->selectedFiles().isEmpty())
        return;
    const QString path = panel->selectedFiles().constFirst();
    ContainerView* target =
        window()->focusWidget() == ui->removeContent_m->content() ? ui->removeContent_m : ui->mainContent_m;
    importFiles({path}, target);
}

void QVController::importFiles(const QStringList& paths, ContainerView* target)
{
    // The texts are appended in one go: every append rebuilds the pane's whole text.
    QStringList texts;
    bool imported = false;
    for (const QString& path : paths) {
        const platform::DocumentText document = platform::readDocument(path);
        if (!document.ok()) {
            // The files before this one stay imported; the rest are left, as after a refused command.
            platform::Alert::showFailure(window(), qtTrId("importFailedMessage").arg(QFileInfo(path).fileName()),
                                         document.error, platform::Alert::Style::Warning);
            break;
        }
        imported = true;
        if (!document.text.isEmpty())
            texts += document.text;
    }
    if (!imported)
        return;
    target->addText(texts.join(QLatin1Char(' ')));
    target->setContentIsDirty(true);
}
