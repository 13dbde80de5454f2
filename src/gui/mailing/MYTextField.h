// The message sheet's subject field: a one-line text view that shows a grey placeholder while it is
// empty and not being edited, whose Tab key moves on to the start of the message body and whose
// Return key is the sheet's OK, as in any one-line field.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTextEdit>

class MYTextField : public QTextEdit
{
    Q_OBJECT
public:
    explicit MYTextField(QWidget* parent = nullptr);

    // The placeholder: its text (a subject reading exactly so counts as empty), colour and font.
    static QString initialContent();
    static QColor initialContentColour();
    static QFont initialContentFont();

    // The text view that Tab moves to.
    void setContentTextView(QTextEdit* view) { contentTextView_m = view; }
    QTextEdit* contentTextView() const { return contentTextView_m; }

    void setTextToInitialContent();
    // The text there is, and what is typed from now on, in the palette's text colour, so that the
    // subject reads on a dark background as on a light one.
    void setTextToPaletteColour();

protected:
    // Entering the field empties a placeholder, leaving it empty brings it back.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Pasted or dropped text keeps to the one line: its line breaks become spaces.
    void insertFromMimeData(const QMimeData* source) override;

private:
    QPointer<QTextEdit> contentTextView_m;
};
