// The message sheet: opening and closing, Cancel and Revert, the colour and font panels, the
// plain-text button, and the texts as plain text.
#include "mail/MessageWindowController.h"

#include "mail/MYTextField.h"
#include "platform/Sheet.h"
#include "ui_MessageWindow.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFontDialog>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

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

MessageWindowController::MessageWindowController(QWidget* mainWindow)
    : platform::WindowController(new QDialog(mainWindow))
{
    auto* sheet = static_cast<QDialog*>(window());
    setParent(sheet);
    Ui::MessageWindow ui;
    ui.setupUi(sheet);
    subjectText_m = ui.subjectText_m;
    messageText_m = ui.messageText_m;
    fontButton_m = ui.fontButton_m;
    colourPanel_m = ui.colourPanel_m;
    toggelPlainText_m = ui.toggelPlainText_m;
    subjectText_m->setContentTextView(messageText_m);
    ui.messageViewBkg->setSubjectFiled(subjectText_m);

    connect(ui.okButton, &QAbstractButton::clicked, this, [this, button = ui.okButton] { OKButton(button); });
    connect(ui.cancelButton, &QAbstractButton::clicked, this,
            [this, button = ui.cancelButton] { cancelButton(button); });
    connect(ui.revertButton, &QAbstractButton::clicked, this, [this, button = ui.revertButton] { revert(button); });
    connect(colourPanel_m, &QAbstractButton::clicked, this, [this] { openColourPanel(colourPanel_m); });
    connect(fontButton_m, &QAbstractButton::clicked, this, [this] { openFontPanel(fontButton_m); });
    connect(toggelPlainText_m, &QAbstractButton::clicked, this, [this] { togglePlainText(toggelPlainText_m); });

    // Escape and the window's close button dismiss the sheet as Cancel does. closeWindow() drops
    // the saved copies before it ends the sheet, so its own ending is not taken for one of these.
    connect(sheet, &QDialog::rejected, this, [this, sheet] {
        if (savedSubjectText_m)
            cancelButton(sheet);
    });

    // Bold, italic and underline turn on or off for the selection, or for what is typed next.
    const std::pair<QKeySequence::StandardKey, std::function<void()>> formatKeys[] = {
        {QKeySequence::Bold,
         [this] {
             messageText_m->setFontWeight(messageText_m->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
         }},
        {QKeySequence::Italic, [this] { messageText_m->setFontItalic(!messageText_m->fontItalic()); }},
        {QKeySequence::Underline, [this] { messageText_m->setFontUnderline(!messageText_m->fontUnderline()); }}};
    for (const auto& [keys, toggle] : formatKeys) {
        auto* format = new QAction(messageText_m);
        format->setShortcut(keys);
        format->setShortcutContext(Qt::WidgetShortcut);
        messageText_m->addAction(format);
        connect(format, &QAction::triggered, this, toggle);
    }

    // The main window's Quit is out of reach while the sheet is up; the sheet answers its
    // shortcut itself.
    auto* quit = new QAction(sheet);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    sheet->addAction(quit);
    connect(quit, &QAction::triggered, this, [this, quit] { terminate(quit); });
}

void MessageWindowController::setupMessageWindow()
{
    if (subjectText_m->toPlainText().isEmpty())
        subjectText_m->setTextToInitialContent();
    saveContent();
    // The window itself takes the focus, so that the placeholder stays in view.
    window()->setFocus(Qt::OtherFocusReason);
}

void MessageWindowController::saveContent()
{
    savedSubjectText_m = QTextDocumentFragment(subjectText_m->document());
    savedmessageText_m = QTextDocumentFragment(messageText_m->document());
}

void MessageWindowController::revertContent()
{
    if (!savedSubjectText_m || !savedmessageText_m)
        return;
    restoreText(subjectText_m, *savedSubjectText_m);
    restoreText(messageText_m, *savedmessageText_m);
    window()->setFocus(Qt::OtherFocusReason);
}

void MessageWindowController::closeWindow()
{
    if (colourDialog_)
        colourDialog_->close();
    if (fontDialog_)
        fontDialog_->close();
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

void MessageWindowController::openColourPanel(QObject*)
{
    if (!colourDialog_) {
        // Not modal, no buttons: each colour picked applies at once, as in a text editor.
        colourDialog_ = new QColorDialog(window());
        colourDialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        connect(colourDialog_, &QColorDialog::currentColorChanged, messageText_m, &QTextEdit::setTextColor);
    }
    {
        // Showing the selection's colour is no choice of the user's: it must not recolour a
        // selection of several colours.
        const QSignalBlocker quiet(colourDialog_);
        colourDialog_->setCurrentColor(messageText_m->textColor());
    }
    colourDialog_->show();
    colourDialog_->raise();
    colourDialog_->activateWindow();
}

void MessageWindowController::openFontPanel(QObject*)
{
    if (!fontDialog_) {
        fontDialog_ = new QFontDialog(window());
        fontDialog_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        connect(fontDialog_, &QFontDialog::currentFontChanged, messageText_m, &QTextEdit::setCurrentFont);
    }
    {
        const QSignalBlocker quiet(fontDialog_);
        fontDialog_->setCurrentFont(messageText_m->currentFont());
    }
    fontDialog_->show();
    fontDialog_->raise();
    fontDialog_->activateWindow();
}

void MessageWindowController::togglePlainText(QObject*)
{
    // The same text with every font, colour and paragraph format dropped, as one undoable edit.
    const QString text = messageText_m->toPlainText();
    QTextCursor cursor = beginReplacingText(messageText_m);
    cursor.insertText(text, QTextCharFormat());
    cursor.endEditBlock();
}

void MessageWindowController::terminate(QObject*)
{
    closeWindow();
    QApplication::quit();
}

QString MessageWindowController::subjectString() const
{
    const QString subject = subjectText_m->toPlainText();
    return subject == MYTextField::initialContent() ? QString() : subject;
}

void MessageWindowController::setSubjectString(const QString& subject)
{
    subjectText_m->setPlainText(subject);
    if (!subject.isEmpty())
        subjectText_m->setTextToPaletteColour();
}

QString MessageWindowController::messageString() const
{
    return messageText_m->toPlainText();
}

void MessageWindowController::setMessageString(const QString& message)
{
    messageText_m->setPlainText(message);
}
