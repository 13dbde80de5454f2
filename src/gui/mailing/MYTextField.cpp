// The subject field's placeholder, its Tab and Return keys and its single line.
#include "gui/mailing/MYTextField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>

namespace {

// Focus that comes and goes with a popup menu, the menu bar or another window taking the keyboard
// leaves the field the one being edited in its window: it neither empties nor refills it.
bool isEditingChange(const QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason: return false;
    default: return true;
    }
}

} // namespace

MYTextField::MYTextField(QWidget* parent) : QTextEdit(parent)
{
    // Text without a font of its own, as typed into the emptied field, is in the placeholder's font.
    setFont(initialContentFont());
    // One line of plain text inside the frame that the sheet's background draws around it.
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + 2 * frameWidth());
}

QString MYTextField::initialContent()
{
    return qtTrId("enterSubject");
}

QColor MYTextField::initialContentColour()
{
    return QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
}

QFont MYTextField::initialContentFont()
{
    return QFont(QStringLiteral("Helvetica"), 12);
}

void MYTextField::setTextToInitialContent()
{
    QTextCharFormat format;
    format.setFont(initialContentFont());
    format.setForeground(initialContentColour());
    setPlainText(initialContent());
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
    setCurrentCharFormat(format);
}

void MYTextField::setTextToPaletteColour()
{
    // Without a colour of its own, text is drawn in the palette's.
    QTextCharFormat format = currentCharFormat();
    format.clearForeground();
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
    setCurrentCharFormat(format);
}

void MYTextField::focusInEvent(QFocusEvent* event)
{
    if (isEditingChange(event) && toPlainText() == initialContent()) {
        // Emptying keeps the current format, Helvetica 12; only the grey goes.
        setPlainText(QString());
        setTextToPaletteColour();
    }
    QTextEdit::focusInEvent(event);
}

void MYTextField::focusOutEvent(QFocusEvent* event)
{
    if (isEditingChange(event) && toPlainText().isEmpty())
        setTextToInitialContent();
    QTextEdit::focusOutEvent(event);
}

void MYTextField::keyPressEvent(QKeyEvent* event)
{
    // Tab, whatever the modifiers (Shift+Tab arrives as Backtab), moves to the start of the body.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && contentTextView_m) {
        contentTextView_m->setFocus(Qt::TabFocusReason);
        QTextCursor start = contentTextView_m->textCursor();
        start.setPosition(0);
        contentTextView_m->setTextCursor(start);
        event->accept();
        return;
    }
    // Return and Enter, whatever the modifiers, never break the line: left to the sheet, they
    // press its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void MYTextField::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    insertPlainText(source->text().replace(lineBreaks, QStringLiteral(" ")));
}
