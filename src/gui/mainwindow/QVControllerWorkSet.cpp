// The main controller's share of work sets: saving the window's whole working state to a work-set
// file, opening one (from the File menu, the recent work sets or the desktop), clearing it, and
// keeping the last one from one run of the program to the next.
#include "gui/mainwindow/QVController.h"

#include "core/platform/FileAttributes.h"
#include "core/platform/StateFolder.h"
#include "core/platform/SystemLog.h"
#include "core/platform/TextFile.h"
#include "core/worksets/WorkSet.h"
#include "gui/crash/CrashRecovery.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mailing/MessageWindowController.h"
#include "gui/platform/Alert.h"
#include "gui/platform/FilePanel.h"
#include "gui/platform/PopUpButton.h"
#include "gui/platform/RadioMatrix.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace {

// The one kind of file the work-set panels offer.
platform::FileType workSetFiles()
{
    return {qtTrId("fileType.workSets"), {workSetFileType}, true};
}

// The work set kept from one run to the next, in the state folder.
const QString lastWorkSetName = QStringLiteral("last.qvdc");
const QString restoreSettingKey = QStringLiteral("restoreLastWorkSet");
const QString recentSettingKey = QStringLiteral("recentWorkSets");
constexpr int recentWorkSetCount = 10;
// How often the work set is kept while a pane holds text.
constexpr int keepIntervalMs = 3 * 60 * 1000;
const char* const keepTimerName = "lastWorkSetTimer";
// The open work set's file and whether it was modified, kept with the last work set.
const QString lastFileSettingKey = QStringLiteral("lastWorkSetFile");
const QString lastModifiedSettingKey = QStringLiteral("lastWorkSetModified");
// How often a handed-over work set looks whether the window is free.
constexpr int handOverPollMs = 100;

bool restoresLastWorkSet()
{
    return QSettings().value(restoreSettingKey, true).toBool();
}

// The path moves to the top of the recent work sets.
void noteRecentWorkSet(const QString& path)
{
    QSettings settings;
    QStringList recent = settings.value(recentSettingKey).toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    settings.setValue(recentSettingKey, recent.mid(0, recentWorkSetCount));
}

// One step of the window's undo history: what undoing and redoing it do.
class UndoStep : public QUndoCommand
{
public:
    UndoStep(const QString& text, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(text), undo_(std::move(undo)), redo_(std::move(redo))
    {}
    void undo() override { undo_(); }
    void redo() override { redo_(); }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
};

} // namespace

QString QVController::lastWorkSetPath()
{
    return platform::stateFolder() + QLatin1Char('/') + lastWorkSetName;
}

void QVController::setupWorkSetMenu()
{
    // The crash window saves the work set before it ends the program; the next start offers it.
    CrashRecovery::setWorkSetHandlers(
        [this](const QString& path) {
            return platform::writeFileBytes(QFile::encodeName(path), archiveContent(), platform::Links::notFollowed);
        },
        [this](const QString& path) { openWorkSetFile(path, platform::Links::notFollowed); });

    // What marks the work set modified: the panes report their changes through contentChanged(),
    // the message sheet when it closes, the mailing settings here, each only when the user
    // changes them.
    connect(ui->batchEmailNumber_m, &QComboBox::activated, this, &QVController::noteMailingChanged);
    connect(ui->fromEmails_m, &QComboBox::activated, this, &QVController::noteMailingChanged);
    connect(ui->toField_m, &QLineEdit::textEdited, this, &QVController::noteMailingChanged);
    for (QRadioButton* cell : ui->whichField_m->cells())
        connect(cell, &QAbstractButton::clicked, this, &QVController::noteMailingChanged);
    setWorkSetPath(QString());

    QMenu* fileMenu = ui->menuFile;
    QAction* first = fileMenu->actions().value(0);
    auto addCommand = [&](const char* name, const QString& text, const QKeySequence& shortcut, auto&& handler) {
        auto* action = new QAction(text, fileMenu);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        fileMenu->insertAction(first, action);
    };
    addCommand("actionOpenSet", qtTrId("menu.openSet"), QKeySequence::Open, [this] { openSet(nullptr); });

    auto* recentMenu = new QMenu(qtTrId("menu.recentWorkSets"), fileMenu);
    recentMenu->setObjectName("menuRecentWorkSets");
    fileMenu->insertMenu(first, recentMenu);
    // Listed anew each time it opens, so that every window's menu and the settings agree.
    connect(recentMenu, &QMenu::aboutToShow, this, [this, recentMenu] {
        recentMenu->clear();
        const QStringList recent = QSettings().value(recentSettingKey).toStringList();
        for (const QString& path : recent) {
            QAction* item = recentMenu->addAction(QFileInfo(path).fileName());
            item->setToolTip(path);
            connect(item, &QAction::triggered, this, [this, path] { openWorkSetFile(path); });
        }
        recentMenu->addSeparator();
        QAction* clear = recentMenu->addAction(qtTrId("menu.clearRecent"));
        clear->setEnabled(!recent.isEmpty());
        connect(clear, &QAction::triggered, this, [] { QSettings().remove(recentSettingKey); });
    });

    addCommand("actionSaveSet", qtTrId("menu.saveSet"), QKeySequence::Save, [this] { saveSet(nullptr); });
    addCommand("actionSaveSetAs", qtTrId("menu.saveSetAs"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
               [this] { saveSetAs(nullptr); });
    addCommand("actionClearAll", qtTrId("menu.clearAll"), QKeySequence(), [this] { clearAll(nullptr); });
    fileMenu->insertSeparator(first);
}

void QVController::setWorkSetPath(const QString& path)
{
    workSetPath_m = path;
    window()->setWindowTitle(QStringLiteral("%1[*]").arg(workSetName()));
    window()->setWindowModified(false);
}

QString QVController::workSetName() const
{
    return workSetPath_m.isEmpty() ? qtTrId("untitledWorkSet") : QFileInfo(workSetPath_m).fileName();
}

void QVController::noteWorkSetChanged()
{
    if (applyingWorkSet_m)
        return;
    window()->setWindowModified(true);
    // Undo after an edit undoes the edit, in its field.
    workSetUndo_m->clear();
}

void QVController::noteMailingChanged()
{
    noteWorkSetChanged();
    showStatus(QString());
}

void QVController::replaceWorkSet(std::function<void()> replace)
{
    if (!window()->isWindowModified()) {
        replace();
        return;
    }
    platform::Alert alert;
    alert.setMessageText(qtTrId("saveChangesMessage").arg(workSetName()));
    alert.setInformativeText(qtTrId("saveChangesInformative"));
    alert.addButtonWithTitle(qtTrId("save"));
    alert.addButtonWithTitle(qtTrId("cancel"));
    alert.addButtonWithTitle(qtTrId("dontSave"));
    alert.setEscapeReturnCode(0);
    alert.beginSheetModalForWindow(window(), [this, replace = std::move(replace)](int returnCode) {
        if (returnCode == 1)
            saveWorkSet(workSetPath_m.isEmpty(), replace);
        else if (returnCode == -1)
            replace();
    });
}

void QVController::saveSet(QObject*)
{
    saveWorkSet(workSetPath_m.isEmpty(), {});
}

void QVController::saveSetAs(QObject*)
{
    saveWorkSet(true, {});
}

void QVController::saveWorkSet(bool askName, std::function<void()> then)
{
    if (!askName) {
        if (writeWorkSet(workSetPath_m) && then)
            then();
        return;
    }
    const QString name = workSetPath_m.isEmpty() ? qtTrId("workSetFileName") : QFileInfo(workSetPath_m).fileName();
    platform::beginSavePanel(window(), "workSet", name, workSetFiles(),
                             [this, then = std::move(then)](QFileDialog* panel, int returnCode) {
                                 saveSetDidEnd(panel, returnCode, nullptr);
                                 // Saved when the window is no longer modified.
                                 if (returnCode == 1 && !window()->isWindowModified() && then)
                                     then();
                             });
}

void QVController::saveSetDidEnd(QFileDialog* panel, int returnCode, void*)
{
    if (returnCode == 1 && !panel->selectedFiles().isEmpty())
        writeWorkSet(panel->selectedFiles().constFirst());
}

bool QVController::writeWorkSet(const QString& path)
{
    const QString error = platform::writeFileBytes(QFile::encodeName(path), archiveContent());
    if (!error.isEmpty()) {
        platform::Alert::showFailure(window(), qtTrId("saveFailedMessage").arg(QFileInfo(path).fileName()), error);
        return false;
    }
    platform::hideExtension(path);
    noteRecentWorkSet(path);
    setWorkSetPath(path);
    return true;
}

WorkSet QVController::currentWorkSet() const
{
    WorkSet set;
    set.mainContent = ui->mainContent_m->contentString();
    set.mainContentArrayOfEmails = ui->mainContent_m->arrayOfEmails();
    set.mainContentIsDirty = ui->mainContent_m->contentIsDirty();
    set.removeContent = ui->removeContent_m->contentString();
    set.removeContentArrayOfEmails = ui->removeContent_m->arrayOfEmails();
    set.removeContentIsDirty = ui->removeContent_m->contentIsDirty();
    if (auto* message = windows_.message) {
        set.subject = message->subjectString();
        set.message = message->messageString();
    }
    set.batchEmailNumbers = ui->batchEmailNumber_m->indexOfSelectedItem();
    set.toField = ui->toField_m->text();
    set.whichField = ui->whichField_m->selectedTag();
    if (const QString sender = senderAddress(); !sender.isEmpty())
        set.fromEmail = sender;
    set.drafts = madeDrafts_m;
    return set;
}

QByteArray QVController::archiveContent()
{
    return archiveWorkSet(currentWorkSet());
}

void QVController::openSet(QObject*)
{
    platform::beginOpenPanel(window(), "workSet", qtTrId("selectAWorkSet"), workSetFiles(),
                             [this](QFileDialog* panel, int returnCode) { openSetDidEnd(panel, returnCode, nullptr); });
}

void QVController::openSetDidEnd(QFileDialog* panel, int returnCode, void*)
{
    if (returnCode == 1 && !panel->selectedFiles().isEmpty())
        openWorkSetFile(panel->selectedFiles().constFirst());
}

bool QVController::applicationOpenFile(QCoreApplication*, const QString& path)
{
    // A job's completion would overwrite part of what the file set, and a sheet may hold a
    // question about the work it would replace: the file waits, in the order handed over.
    if (!handedOver_m.isEmpty() || isBusy()) {
        handedOver_m.append(path);
        showStatus(qtTrId("workSetWaits").arg(QFileInfo(path).fileName()));
        openHandedOverWhenIdle();
        return true;
    }
    return openWorkSetFile(path);
}

bool QVController::isBusy() const
{
    if (ui->mainContent_m->isRunningJob() || ui->removeContent_m->isRunningJob())
        return true;
    const QList<QDialog*> dialogs = window()->findChildren<QDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(),
                       [](const QDialog* dialog) { return dialog->isVisible() && dialog->isModal(); });
}

void QVController::openHandedOverWhenIdle()
{
    if (!handOverPoll_m) {
        handOverPoll_m = new QTimer(this);
        handOverPoll_m->setInterval(handOverPollMs);
        connect(handOverPoll_m, &QTimer::timeout, this, [this] {
            if (isBusy())
                return;
            if (handedOver_m.isEmpty()) {
                handOverPoll_m->stop();
                return;
            }
            openWorkSetFile(handedOver_m.takeFirst());
        });
    }
    handOverPoll_m->start();
}

bool QVController::openWorkSetFile(const QString& path, platform::Links links)
{
    const QString failed = qtTrId("openSetFailedMessage").arg(QFileInfo(path).fileName());
    const platform::FileBytes file = platform::readFileBytes(QFile::encodeName(path), links);
    if (!file.ok()) {
        platform::Alert::showFailure(window(), failed, file.error);
        return false;
    }
    const QByteArray data = file.bytes;
    // Refused before the question, so that nothing is asked for a file that would change nothing.
    if (!readWorkSet(data).ok()) {
        platform::Alert::showFailure(window(), failed, qtTrId("notAWorkSetInformative"));
        return false;
    }
    replaceWorkSet([this, path, data] {
        setupFormData(data);
        noteRecentWorkSet(path);
        setWorkSetPath(path);
    });
    return true;
}

void QVController::applyContent(const WorkSet& set)
{
    // Setting a pane's text does not make it dirty: the stored flag decides, and refreshes its
    // info line.
    const QScopedValueRollback applying(applyingWorkSet_m, true);
    ui->mainContent_m->setString(set.mainContent);
    ui->mainContent_m->setArrayOfEmails(set.mainContentArrayOfEmails);
    ui->mainContent_m->setContentIsDirty(set.mainContentIsDirty);
    ui->removeContent_m->setString(set.removeContent);
    ui->removeContent_m->setArrayOfEmails(set.removeContentArrayOfEmails);
    ui->removeContent_m->setContentIsDirty(set.removeContentIsDirty);
    if (auto* message = windows_.message) {
        message->setSubjectString(set.subject);
        message->setMessageString(set.message);
    }
    madeDrafts_m = set.drafts;
}

bool QVController::setupFormData(const QByteArray& data)
{
    // The whole file is decoded first, so that a file that is not a work set changes nothing.
    const WorkSetReading reading = readWorkSet(data);
    if (!reading.ok())
        return false;
    const WorkSet& set = reading.set;
    applyContent(set);
    // An index or tag the window does not have leaves its choice as it is.
    if (set.batchEmailNumbers >= 0 && set.batchEmailNumbers < ui->batchEmailNumber_m->numberOfItems())
        ui->batchEmailNumber_m->setCurrentIndex(set.batchEmailNumbers);
    ui->toField_m->setText(set.toField);
    ui->whichField_m->selectCellWithTag(set.whichField);
    // A sender that is not among the current accounts leaves none selected; before the accounts
    // are read, it waits for them.
    if (ui->fromEmails_m->numberOfItems() == 0)
        wantedSender_m = set.fromEmail.value_or(QString());
    else
        selectSender(set.fromEmail.value_or(QString()));
    ui->toField_m->setEnabled(ui->whichField_m->selectedTag() != 1);
    workSetUndo_m->clear();
    return true;
}

void QVController::clearAll(QObject*)
{
    replaceWorkSet([this] {
        const WorkSet before = currentWorkSet();
        WorkSet cleared = before;
        cleared.mainContent = cleared.removeContent = cleared.subject = cleared.message = QString();
        cleared.mainContentArrayOfEmails = cleared.removeContentArrayOfEmails = {};
        cleared.mainContentIsDirty = cleared.removeContentIsDirty = false;
        cleared.drafts = {};
        // The window then holds a new work set: Save asks for a name rather than empty the file.
        // Undone, the work comes back as it was, in its file, not saved.
        workSetUndo_m->push(new UndoStep(
            qtTrId("menu.clearAll"),
            [this, before, path = workSetPath_m] {
                applyContent(before);
                setWorkSetPath(path);
                window()->setWindowModified(true);
            },
            [this, cleared] {
                applyContent(cleared);
                setWorkSetPath(QString());
            }));
    });
}

void QVController::applicationDidFinishLaunching()
{
    if (!restoresLastWorkSet())
        return;
    const QString last = lastWorkSetPath();
    if (QFileInfo(last).exists() || QFileInfo(last).isSymLink()) {
        const platform::FileBytes file = platform::readFileBytes(QFile::encodeName(last), platform::Links::notFollowed);
        const QString failed = qtTrId("openSetFailedMessage").arg(QDir::toNativeSeparators(last));
        if (!file.ok())
            platform::Alert::showFailure(window(), failed, file.error);
        else if (!setupFormData(file.bytes))
            platform::Alert::showFailure(window(), failed, qtTrId("notAWorkSetInformative"));
        else {
            // The work set comes back as it was: in its file, modified or not.
            const QSettings settings;
            setWorkSetPath(settings.value(lastFileSettingKey).toString());
            window()->setWindowModified(settings.value(lastModifiedSettingKey, true).toBool());
        }
    }
    // While a pane holds text, the work set is kept every few minutes too, in case the program
    // does not get to end normally; a fatal signal saves the one kept last.
    auto* keep = new QTimer(this);
    keep->setObjectName(keepTimerName);
    connect(keep, &QTimer::timeout, this, [this] {
        if (ui->mainContent_m->hasContent() || ui->removeContent_m->hasContent())
            saveLastWorkSet();
        else
            CrashRecovery::keepWorkSetForFatalSignals({});
    });
    keep->start(keepIntervalMs);
}

void QVController::applicationWillTerminate()
{
    if (restoresLastWorkSet())
        saveLastWorkSet();
}

void QVController::saveLastWorkSet()
{
    const QString last = platform::stateFilePath(lastWorkSetName);
    const QByteArray content = archiveContent();
    CrashRecovery::keepWorkSetForFatalSignals(content);
    const QString error = platform::writeFileBytes(QFile::encodeName(last), content, platform::Links::notFollowed);
    QSettings settings;
    settings.setValue(lastFileSettingKey, workSetPath_m);
    settings.setValue(lastModifiedSettingKey, window()->isWindowModified());
    // There is no window to tell at the end, and every few minutes would be too often.
    if (!error.isEmpty())
        platform::systemLog(QStringLiteral("the work set could not be kept in %1: %2").arg(last, error));
}
