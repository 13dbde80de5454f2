// The content pane: its text, buttons, info line, dropped files, cleaning and saving bad addresses.
#include "gui/extraction/ContainerView.h"

#include "core/platform/TextFile.h"
#include "gui/extraction/EmailTextView.h"
#include "gui/extraction/PaneHost.h"
#include "gui/extraction/ProgerssWindowController.h"
#include "gui/platform/Alert.h"
#include "gui/platform/FilePanel.h"
#include "gui/platform/Sheet.h"
#include "ui_ContainerView.h"

#include <QDialog>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <utility>

ContainerView::ContainerView(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ContainerView>())
{
    ui->setupUi(this);
    ui->emailInfo_m->setTextFormat(Qt::PlainText);

    connect(ui->content_m, &QPlainTextEdit::textChanged, this, &ContainerView::textDidChange);
    connect(ui->content_m, &EmailTextView::filesDropped, this,
            [this](const QStringList& paths) { host_m->importFiles(paths, this); });
    connect(ui->clean_m, &QAbstractButton::clicked, this, [this] { clean(ui->clean_m); });
    connect(ui->clear, &QAbstractButton::clicked, this, [this] { clearContent(nullptr); });
    connect(ui->getEmails_m, &QAbstractButton::clicked, this, [this] { getEmailsFromSelection(ui->getEmails_m); });
    connect(ui->getBody_m, &QAbstractButton::clicked, this, [this] { getBodyFromSelection(ui->getBody_m); });

    setContentIsDirty(true);
}

ContainerView::~ContainerView() = default;

void ContainerView::clean(QObject*)
{
    // One job per pane at a time.
    if (job_.isRunning())
        return;
    arrayOfEmails_m.clear();
    arrayOfbadEmails_m.clear();

    // The worker shares the view's text, taken here before it starts: the text the program set,
    // while it goes in and the document holds it unchanged, else the view's copy of the document's
    // raw text. Either is scanned as it is: the plain text differs from both only in word breaks (a
    // line feed for a carriage return, alone or before a line feed, and for a separator; a space for
    // a no-break space), and candidates lie between word breaks, whichever they are.
    EmailTextView::ScanText text = ui->content_m->textToScan();
    ProgerssWindowController* progress = host_m->progressWindowController();
    progress->setupProgressSheetWithTitle(qtTrId("extractingEmails"));
    progress->setProgressMaxValue(int(text.text.size()), true);
    progress->beginSheetForJob(job_, host_m->sheetWindow(), true);

    job_.runThenCallback(
        [text = std::move(text)](platform::JobControl& control) mutable {
            extraction::ScannedLists lists = extractEmailsInThread(text.text, control);
            // Letting go of the text is the work's last act before it hands the lists over, so that
            // the view, changing its text to the list, does not copy it first.
            text = {};
            return lists;
        },
        [this](extraction::ScannedLists lists) { prcossesingEnded(std::move(lists)); });
    updateCleanButton();
}

extraction::ScannedLists ContainerView::extractEmailsInThread(QStringView text, platform::JobControl& control)
{
    return extraction::scanTextOnEveryCore(
        text, [&control] { return control.stopRequested(); },
        [&control](qsizetype scanned) { control.setProgress(scanned); });
}

void ContainerView::prcossesingEnded(extraction::ScannedLists lists)
{
    // Implicitly shared: the lists change hands without being copied.
    arrayOfEmails_m = std::move(lists.good);
    arrayOfbadEmails_m = std::move(lists.bad);

    displayEmails();
    setContentIsDirty(false);
    host_m->progressWindowController()->stopLoad(this);
    if (!arrayOfbadEmails_m.isEmpty())
        showBadEmailsReport();
}

void ContainerView::clearContent(QObject*)
{
    setTextSilently(QString());
    setContentIsDirty(false);
}

void ContainerView::setArrayOfEmails(const QStringList& emails)
{
    arrayOfEmails_m = emails;
}

QPlainTextEdit* ContainerView::content() const
{
    return ui->content_m;
}

QString ContainerView::contentString() const
{
    return ui->content_m->plainText();
}

QString ContainerView::emailInfoString() const
{
    return ui->emailInfo_m->text();
}

bool ContainerView::hasContent() const
{
    return !ui->content_m->document()->isEmpty();
}

void ContainerView::setContentIsDirty(bool dirty)
{
    if (!hasContent()) {
        ui->emailInfo_m->clear();
        contentIsDirty_m = false;
        if (host_m)
            host_m->contentChanged(PaneHost::contentEmptyTag, this);
    } else if (dirty) {
        ui->emailInfo_m->setText(qtTrId("needCleaning"));
        contentIsDirty_m = true;
        if (host_m)
            host_m->contentChanged(PaneHost::contentFilledTag, this);
    } else {
        ui->emailInfo_m->setText(qtTrId("numberOfEmails", int(arrayOfEmails_m.size())));
        contentIsDirty_m = false;
        if (host_m)
            host_m->contentChanged(PaneHost::contentFilledTag, this);
    }
    updateCleanButton();
}

bool ContainerView::canClean() const
{
    return contentIsDirty_m && !job_.isRunning();
}

void ContainerView::updateCleanButton()
{
    ui->clean_m->setEnabled(canClean());
    emit canCleanChanged(canClean());
}

void ContainerView::displayEmails()
{
    qsizetype length = 0;
    for (const QString& email : std::as_const(arrayOfEmails_m))
        length += email.size() + 1;
    QString text;
    text.reserve(length);
    for (const QString& email : std::as_const(arrayOfEmails_m)) {
        text += email;
        text += QLatin1Char('\n');
    }
    setTextSilently(text);
}

void ContainerView::setString(const QString& text)
{
    setTextSilently(text);
}

void ContainerView::addText(const QString& text)
{
    if (text.isEmpty())
        return;
    setTextSilently(contentString() + QLatin1Char(' ') + text);
}

void ContainerView::addToTempText(const QString& text)
{
    extraction::appendHarvested(tempString_m, text);
}

QString ContainerView::listOfBadEmailsShowAll(bool showAll) const
{
    const qsizetype count =
        showAll ? arrayOfbadEmails_m.size() : std::min<qsizetype>(arrayOfbadEmails_m.size(), numberOfBadEmailsToList_k);
    QString list;
    for (qsizetype i = 0; i < count; ++i) {
        list += arrayOfbadEmails_m[i];
        list += QLatin1Char('\n');
    }
    return list;
}

void ContainerView::textDidChange()
{
    setContentIsDirty(true);
}

void ContainerView::setTextSilently(const QString& text)
{
    // A change made by the program is not a user edit: the caller sets the state itself.
    ui->content_m->showText(text);
}

void ContainerView::showBadEmailsReport()
{
    const qsizetype count = arrayOfbadEmails_m.size();
    const QString listed = listOfBadEmailsShowAll(false);
    const QString informative = count > numberOfBadEmailsToList_k
        ? qtTrId("listOfBadEmails", int(count - numberOfBadEmailsToList_k)).arg(listed)
        : listed;
    platform::Alert alert;
    alert.setAlertStyle(platform::Alert::Style::Informational);
    alert.setMessageText(qtTrId("badEmailsMessage"));
    alert.setInformativeText(informative);
    alert.addButtonWithTitle();
    alert.addButtonWithTitle(qtTrId("saveList"));
    alert.beginSheetModalForWindow(host_m->sheetWindow(), [this](int returnCode) {
        if (returnCode == 0)
            beginSaveBadList();
    });
}

void ContainerView::beginSaveBadList()
{
    platform::beginSavePanel(
        host_m->sheetWindow(), "badList", qtTrId("badEmails"), platform::textFiles(),
        [this](QFileDialog* panel, int returnCode) { saveBadListDidEnd(panel, returnCode, nullptr); });
}

void ContainerView::saveBadListDidEnd(QFileDialog* panel, int returnCode, void*)
{
    if (returnCode != 1 || panel->selectedFiles().isEmpty())
        return;
    const QString chosen = panel->selectedFiles().constFirst();
    const QString path = platform::replacingExtension(chosen, "txt");
    if (path == chosen || !QFileInfo::exists(path)) {
        writeBadList(path);
        return;
    }
    // The panel asked about the name the user typed; the file written has another, so ask again
    // before replacing a file of that name.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            platform::Alert confirm;
            confirm.setMessageText(qtTrId("replaceFileMessage").arg(QFileInfo(path).fileName()));
            confirm.setInformativeText(qtTrId("replaceFileInformative"));
            confirm.addButtonWithTitle(qtTrId("replace"));
            confirm.addButtonWithTitle(qtTrId("cancel"));
            confirm.setEscapeReturnCode(0);
            confirm.beginSheetModalForWindow(host_m->sheetWindow(), [this, path](int code) {
                if (code == 1)
                    writeBadList(path);
            });
        },
        Qt::QueuedConnection);
}

void ContainerView::writeBadList(const QString& path)
{
    const QString error = platform::writeTextFile(path, listOfBadEmailsShowAll(true));
    if (error.isEmpty())
        return;
    platform::Alert::showFailure(host_m->sheetWindow(), qtTrId("saveFailedMessage").arg(QFileInfo(path).fileName()),
                                 error);
}
