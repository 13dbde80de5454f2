// The message sheet: opening and closing, Cancel and Revert, and the texts as plain text. The
// drafts are plain text, so the body takes no formatting: pasted rich text comes in as its text.
#include "gui/mailing/MessageWindowController.h"

#include "gui/mailing/MYTextField.h"
#include "gui/platform/Sheet.h"
#include "ui_MessageWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Starts one undoable edit that empties the view. The one empty block that is left would keep the
// formats of the text just removed; they are dropped, so that only what is inserted next counts.
QTextCursor beginReplacingText(QTextEdit* view)
{
    QTextCursor cursor(view->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    return cursor;
}

// Puts a saved copy back as the view's whole text, formats included.
void restoreText(QTextEdit* view, const QTextDocumentFragment& saved)
{
    QTextCursor cursor = beginReplacingText(view);
    cursor.insertFragment(saved);
    cursor.endEditBlock();
}

} // namespace

QDialog* MessageWindowController::sheet() const
{
    return static_cast<QDialog*>(window());
}

MessageWindowController::MessageWindowController(QWidget* mainWindow)
    : platform::WindowController(new QDialog(mainWindow)), ui(std::make_unique<Ui::MessageWindow>())
{
    auto* sheet = static_cast<QDialog*>(window());
    setParent(sheet);
    ui->setupUi(sheet);
    ui->subjectText_m->setContentTextView(ui->messageText_m);
    ui->messageViewBkg->setSubjectFiled(ui->subjectText_m);

    connect(ui->okButton, &QAbstractButton::clicked, this, [this, button = ui->okButton] { OKButton(button); });
    connect(ui->cancelButton, &QAbstractButton::clicked, this,
            [this, button = ui->cancelButton] { cancelButton(button); });
    connect(ui->revertButton, &QAbstractButton::clicked, this, [this, button = ui->revertButton] { revert(button); });

    // Escape and the window's close button dismiss the sheet as Cancel does. closeWindow() drops
    // the saved copies before it ends the sheet, so its own ending is not taken for one of these.
    connect(sheet, &QDialog::rejected, this, [this, sheet] {
        if (savedSubjectText_m)
            cancelButton(sheet);
    });

    // Tab leaves the body for the buttons, so that the sheet can be left by keyboard; Ctrl+Tab
    // types a tab instead.
    auto* tab = new QAction(ui->messageText_m);
    tab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    tab->setShortcutContext(Qt::WidgetShortcut);
    ui->messageText_m->addAction(tab);
    connect(tab, &QAction::triggered, ui->messageText_m,
            [this] { ui->messageText_m->insertPlainText(QStringLiteral("\t")); });

    // The main window's Quit is out of reach while the sheet is up; the sheet answers its
    // shortcut itself.
    auto* quit = new QAction(sheet);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    sheet->addAction(quit);
    connect(quit, &QAction::triggered, this, [this, quit] { terminate(quit); });
}

MessageWindowController::~MessageWindowController() = default;

void MessageWindowController::setupMessageWindow()
{
    if (ui->subjectText_m->toPlainText().isEmpty())
        ui->subjectText_m->setTextToInitialContent();
    saveContent();
    // The window itself takes the focus, so that the placeholder stays in view.
    window()->setFocus(Qt::OtherFocusReason);
}

void MessageWindowController::saveContent()
{
    savedSubjectText_m = QTextDocumentFragment(ui->subjectText_m->document());
    savedmessageText_m = QTextDocumentFragment(ui->messageText_m->document());
}

void MessageWindowController::revertContent()
{
    if (!savedSubjectText_m || !savedmessageText_m)
        return;
    restoreText(ui->subjectText_m, *savedSubjectText_m);
    restoreText(ui->messageText_m, *savedmessageText_m);
    window()->setFocus(Qt::OtherFocusReason);
}

void MessageWindowController::closeWindow()
{
    savedSubjectText_m.reset();
    savedmessageText_m.reset();
    auto* sheet = static_cast<QDialog*>(window());
    platform::endSheet(sheet);
    sheet->close();
}

void MessageWindowController::OKButton(QObject*)
{
    closeWindow();
}

void MessageWindowController::cancelButton(QObject*)
{
    revertContent();
    closeWindow();
}

void MessageWindowController::revert(QObject*)
{
    revertContent();
}

void MessageWindowController::terminate(QObject*)
{
    closeWindow();
    QApplication::quit();
}

QString MessageWindowController::subjectString() const
{
    const QString subject = ui->subjectText_m->toPlainText();
    return subject == MYTextField::initialContent() ? QString() : subject;
}

void MessageWindowController::setSubjectString(const QString& subject)
{
    ui->subjectText_m->setPlainText(subject);
    if (!subject.isEmpty())
        ui->subjectText_m->setTextToPaletteColour();
}

QString MessageWindowController::messageString() const
{
    return ui->messageText_m->toPlainText();
}

void MessageWindowController::setMessageString(const QString& message)
{
    ui->messageText_m->setPlainText(message);
}
