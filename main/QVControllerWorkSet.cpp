// The main controller's share of work sets: saving the window's whole working state to a work-set
// file, opening one (from the File menu, the recent work sets or the desktop), clearing it, and
// keeping the last one from one run of the program to the next.
#include "main/QVController.h"

#include "crash/CrashRecovery.h"
#include "extraction/ContainerView.h"
#include "mail/MessageWindowController.h"
#include "main/WorkSet.h"
#include "platform/Alert.h"
#include "platform/FileAttributes.h"
#include "platform/FilePanel.h"
#include "platform/Outlet.h"
#include "platform/PopUpButton.h"
#include "platform/RadioMatrix.h"
#include "platform/StateFolder.h"
#include "platform/SystemLog.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTimer>

namespace {

// The one kind of file the work-set panels offer.
platform::FileType workSetFiles()
{
    return {qtTrId("fileType.workSets"), {workSetFileType}};
}

// The work set kept from one run to the next, in the state folder.
const QString lastWorkSetName = QStringLiteral("last.qvdc");
const QString restoreSettingKey = QStringLiteral("restoreLastWorkSet");
const QString recentSettingKey = QStringLiteral("recentWorkSets");
constexpr int recentWorkSetCount = 10;
// How often the work set is kept while a pane holds text.
constexpr int keepIntervalMs = 3 * 60 * 1000;
const char* const keepTimerName = "lastWorkSetTimer";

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

    auto* fileMenu = platform::outlet<QMenu>(window(), "menuFile");
    if (!fileMenu)
        return;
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
    addCommand("actionClearAll", qtTrId("menu.clearAll"), QKeySequence(), [this] { clearAll(nullptr); });
    fileMenu->insertSeparator(first);
}

void QVController::saveSet(QObject*)
{
    platform::beginSavePanel(window(), "workSet", qtTrId("workSetFileName"), workSetFiles(),
                             [this](QFileDialog* panel, int returnCode) { saveSetDidEnd(panel, returnCode, nullptr); });
}

void QVController::saveSetDidEnd(QFileDialog* panel, int returnCode, void*)
{
    if (returnCode != 1 || panel->selectedFiles().isEmpty())
        return;
    const QString path = panel->selectedFiles().constFirst();
    const QString error = platform::writeFileBytes(QFile::encodeName(path), archiveContent());
    if (!error.isEmpty()) {
        platform::Alert::showFailure(window(), qtTrId("saveFailedMessage").arg(QFileInfo(path).fileName()), error);
        return;
    }
    platform::hideExtension(path);
    noteRecentWorkSet(path);
}

QByteArray QVController::archiveContent()
{
    WorkSet set;
    set.mainContent = mainContent_m->contentString();
    set.mainContentArrayOfEmails = mainContent_m->arrayOfEmails();
    set.mainContentIsDirty = mainContent_m->contentIsDirty();
    set.removeContent = removeContent_m->contentString();
    set.removeContentArrayOfEmails = removeContent_m->arrayOfEmails();
    set.removeContentIsDirty = removeContent_m->contentIsDirty();
    if (auto* message = platform::WindowController::windowController<MessageWindowController>(messageWindow_m)) {
        set.subject = message->subjectString();
        set.message = message->messageString();
    }
    set.batchEmailNumbers = batchEmailNumber_m->indexOfSelectedItem();
    set.toField = toField_m->text();
    set.whichField = whichField_m->selectedTag();
    if (fromEmails_m->indexOfSelectedItem() >= 0)
        set.fromEmail = fromEmails_m->titleOfSelectedItem();
    return archiveWorkSet(set);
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
    return openWorkSetFile(path);
}

bool QVController::openWorkSetFile(const QString& path, platform::Links links)
{
    const QString failed = qtTrId("openSetFailedMessage").arg(QFileInfo(path).fileName());
    const platform::FileBytes file = platform::readFileBytes(QFile::encodeName(path), links);
    if (!file.ok()) {
        platform::Alert::showFailure(window(), failed, file.error);
        return false;
    }
    if (!setupFormData(file.bytes)) {
        platform::Alert::showFailure(window(), failed, qtTrId("notAWorkSetInformative"));
        return false;
    }
    noteRecentWorkSet(path);
    return true;
}

bool QVController::setupFormData(const QByteArray& data)
{
    // The whole file is decoded first, so that a file that is not a work set changes nothing.
    const WorkSetReading reading = readWorkSet(data);
    if (!reading.ok())
        return false;
    const WorkSet& set = reading.set;
    auto* message = platform::WindowController::windowController<MessageWindowController>(messageWindow_m);

    // Setting a pane's text does not make it dirty: the stored flag decides, and refreshes its
    // info line.
    mainContent_m->setString(set.mainContent);
    mainContent_m->setArrayOfEmails(set.mainContentArrayOfEmails);
    mainContent_m->setContentIsDirty(set.mainContentIsDirty);
    removeContent_m->setString(set.removeContent);
    removeContent_m->setArrayOfEmails(set.removeContentArrayOfEmails);
    removeContent_m->setContentIsDirty(set.removeContentIsDirty);
    if (message) {
        message->setSubjectString(set.subject);
        message->setMessageString(set.message);
    }
    // An index or tag the window does not have leaves its choice as it is.
    if (set.batchEmailNumbers >= 0 && set.batchEmailNumbers < batchEmailNumber_m->numberOfItems())
        batchEmailNumber_m->setCurrentIndex(set.batchEmailNumbers);
    toField_m->setText(set.toField);
    whichField_m->selectCellWithTag(set.whichField);
    // A sender that is not among the current accounts leaves none selected.
    fromEmails_m->setCurrentIndex(set.fromEmail ? fromEmails_m->findText(*set.fromEmail, Qt::MatchExactly) : -1);
    toField_m->setEnabled(whichField_m->selectedTag() != 1);
    return true;
}

void QVController::clearAll(QObject*)
{
    for (ContainerView* pane : {mainContent_m, removeContent_m}) {
        pane->setString(QString());
        pane->setArrayOfEmails({});
        pane->setContentIsDirty(false);
    }
    if (auto* message = platform::WindowController::windowController<MessageWindowController>(messageWindow_m)) {
        message->setSubjectString(QString());
        message->setMessageString(QString());
    }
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
    }
    // While a pane holds text, the work set is kept every few minutes too, in case the program
    // does not get to end normally; a fatal signal saves the one kept last.
    auto* keep = new QTimer(this);
    keep->setObjectName(keepTimerName);
    connect(keep, &QTimer::timeout, this, [this] {
        if (mainContent_m->hasContent() || removeContent_m->hasContent())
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
    // There is no window to tell at the end, and every few minutes would be too often.
    if (!error.isEmpty())
        platform::systemLog(QStringLiteral("the work set could not be kept in %1: %2").arg(last, error));
}
