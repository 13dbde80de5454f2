// Drops of local files become a request to import them; text and other drops are inserted. Display
// blocks of a long paragraph are joined in the plain text, in copies and drags, and a user's edit
// keeps them apart from the paragraphs it makes.
#include "extraction/EmailTextView.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <utility>

EmailTextView::EmailTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!recordingEdit_)
            return;
        for (QTextBlock block = document()->findBlock(position).next();
             block.isValid() && block.position() <= position + added; block = block.next())
            madeBlocks_.append(block);
    });
}

QStringList EmailTextView::localFiles(const QMimeData* source)
{
    QStringList paths;
    if (!source || !source->hasUrls())
        return paths;
    for (const QUrl& url : source->urls()) {
        if (!url.isLocalFile())
            return {};
        paths += url.toLocalFile();
    }
    return paths;
}

void EmailTextView::plainTextInPlace(QString& text)
{
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0xFDD0: // the start and end of a frame
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator: c = QLatin1Char('\n'); break;
        case QChar::Nbsp: c = QLatin1Char(' '); break;
        default: break;
        }
    }
}

bool EmailTextView::continuesPrevious(const QTextBlock& block)
{
    return block.blockNumber() > 0 && block.blockFormat().boolProperty(continuationProperty_k);
}

void EmailTextView::markContinuation(QTextCursor& cursor, int position)
{
    cursor.setPosition(position);
    QTextBlockFormat format;
    format.setProperty(continuationProperty_k, true);
    cursor.mergeBlockFormat(format);
}

QList<int> EmailTextView::continuationSeparators(int from, int to) const
{
    // A document has few formats and may have many blocks: each block's format is looked up by its
    // index, and only a continuing block's position is asked for.
    const QList<QTextFormat> formats = document()->allFormats();
    QList<int> separators;
    const QTextBlock first = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(to);
    if (first == last)
        return separators;
    for (QTextBlock block = first.next(); block.isValid(); block = block.next()) {
        if (formats.at(block.blockFormatIndex()).boolProperty(continuationProperty_k)) {
            const int separator = block.position() - 1;
            if (separator >= from && separator < to)
                separators.append(separator);
        }
        if (block == last)
            break;
    }
    return separators;
}

namespace {
// Removes the characters at the ascending positions, which are relative to text's start plus offset.
void removeAt(QString& text, const QList<int>& positions, int offset)
{
    if (positions.isEmpty())
        return;
    QChar* out = text.data() + (positions.constFirst() - offset);
    const QChar* end = text.constData() + text.size();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QChar* from = text.constData() + (positions[i] - offset) + 1;
        const QChar* to = i + 1 < positions.size() ? text.constData() + (positions[i + 1] - offset) : end;
        out = std::copy(from, to, out);
    }
    text.truncate(out - text.constData());
}
} // namespace

QString EmailTextView::rawText() const
{
    QString text = document()->toRawText();
    removeAt(text, continuationSeparators(0, int(text.size())), 0);
    return text;
}

QString EmailTextView::plainText() const
{
    QString text = rawText();
    plainTextInPlace(text);
    return text;
}

QMimeData* EmailTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const QList<int> separators = continuationSeparators(cursor.selectionStart(), cursor.selectionEnd());
    if (separators.isEmpty())
        return QPlainTextEdit::createMimeDataFromSelection();
    QString text = cursor.selectedText();
    removeAt(text, separators, cursor.selectionStart());
    plainTextInPlace(text);
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

bool EmailTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return !localFiles(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void EmailTextView::insertFromMimeData(const QMimeData* source)
{
    const QStringList paths = localFiles(source);
    if (paths.isEmpty())
        userEdit([&] { QPlainTextEdit::insertFromMimeData(source); });
    else
        emit filesDropped(paths);
}

void EmailTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // A display break is no character: keys that step over or delete one character step over the
    // break first, so that they act on the character beyond it.
    QTextCursor cursor = textCursor();
    const bool forward = event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar) ||
        (event->matches(QKeySequence::Delete) && !cursor.hasSelection());
    const bool backward = event->matches(QKeySequence::MoveToPreviousChar) ||
        event->matches(QKeySequence::SelectPreviousChar) ||
        (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && !cursor.hasSelection());
    const QTextCursor::MoveMode mode =
        event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if (forward) {
        while (cursor.atBlockEnd() && continuesPrevious(cursor.block().next()))
            cursor.movePosition(QTextCursor::NextBlock, mode);
    } else if (backward) {
        while (cursor.atBlockStart() && continuesPrevious(cursor.block()))
            cursor.movePosition(QTextCursor::PreviousCharacter, mode);
    }
    if (cursor.position() != textCursor().position())
        setTextCursor(cursor);
    userEdit([&] { QPlainTextEdit::keyPressEvent(event); });
}

void EmailTextView::inputMethodEvent(QInputMethodEvent* event)
{
    userEdit([&] { QPlainTextEdit::inputMethodEvent(event); });
}

template <typename Edit>
void EmailTextView::userEdit(Edit edit)
{
    madeBlocks_.clear();
    recordingEdit_ = true;
    edit();
    recordingEdit_ = false;
    const QList<QTextBlock> made = std::exchange(madeBlocks_, {});
    QTextCursor cursor(document());
    bool joined = false;
    for (const QTextBlock& block : made) {
        if (!block.isValid() || !block.blockFormat().hasProperty(continuationProperty_k))
            continue;
        if (!joined) {
            cursor.joinPreviousEditBlock();
            joined = true;
        }
        cursor.setPosition(block.position());
        QTextBlockFormat format = block.blockFormat();
        format.clearProperty(continuationProperty_k);
        cursor.setBlockFormat(format);
    }
    if (joined)
        cursor.endEditBlock();
}
