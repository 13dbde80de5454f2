// Drops of local files become a request to import them; text and other drops are inserted. Display
// blocks of a long paragraph are joined in the plain text, in copies and drags, and a user's edit
// keeps them apart from the paragraphs it makes. A text the program sets is turned into display
// text and inserted slice by slice, from the event loop, as one undoable edit.
#include "gui/extraction/EmailTextView.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The local files a drop or paste carries, in its order; empty when it carries anything else.
QStringList localFiles(const QMimeData* source)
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

// The marks of the start and the end of a frame in a document's raw text.
bool isFrameMark(QChar c)
{
    return c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// The plain text of raw document text, as QTextDocument::toPlainText() makes it: paragraph and
// line separators and frame marks become line feeds, no-break spaces spaces.
void plainTextInPlace(QString& text)
{
    for (QChar& c : text) {
        if (isFrameMark(c)) {
            c = QLatin1Char('\n');
            continue;
        }
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator: c = QLatin1Char('\n'); break;
        case QChar::Nbsp: c = QLatin1Char(' '); break;
        default: break;
        }
    }
}

// Marks the block that begins at position as continuing the one before it, within the edit
// block the cursor has open.
void markContinuation(QTextCursor& cursor, int position)
{
    cursor.setPosition(position);
    QTextBlockFormat format;
    format.setProperty(EmailTextView::continuationProperty_k, true);
    cursor.mergeBlockFormat(format);
}

} // namespace

EmailTextView::EmailTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!recordingEdit_)
            return;
        for (QTextBlock block = document()->findBlock(position).next();
             block.isValid() && block.position() <= position + added; block = block.next())
            madeBlocks_.append(block);
    });
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int) {
        if (!insertingSlice_)
            shownText_ = QString();
        // A change that reaches the end may count the last block's separator, which the raw text
        // does not have: what was added is told by the length the document has now.
        const qsizetype before = mirror_.size();
        const qsizetype at = std::min<qsizetype>(position, before);
        const qsizetype gone = std::min<qsizetype>(removed, before - at);
        const qsizetype added = document()->characterCount() - 1 - (before - gone);
        QTextCursor cursor(document());
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + added), QTextCursor::KeepAnchor);
        mirror_.replace(at, gone, cursor.selectedText());
    });
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, [this] { insertSlice(sliceLength_k); });
}

bool EmailTextView::continuesPrevious(const QTextBlock& block)
{
    return block.blockNumber() > 0 && block.blockFormat().boolProperty(continuationProperty_k);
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

QString EmailTextView::rawText()
{
    finishShowingText();
    QString text = document()->toRawText();
    removeAt(text, continuationSeparators(0, int(text.size())), 0);
    return text;
}

QString EmailTextView::plainText()
{
    QString text = rawText();
    plainTextInPlace(text);
    return text;
}

QMimeData* EmailTextView::createMimeDataFromSelection() const
{
    // A selection up to the end of the text goes up to the end of the text being shown.
    const_cast<EmailTextView*>(this)->finishShowingText();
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

void EmailTextView::showText(const QString& text)
{
    finishShowingText();
    pendingText_ = text;
    pendingRead_ = 0;
    pendingBlockLength_ = 0;
    pendingLines_ = 0;
    pendingContinuation_ = false;
    shownText_ = text; // until a slice finds a frame mark
    insertSlice(sliceLength_k);
    // The copy of the text takes the room the display text will need at most, once the first
    // slice has replaced what was there, so that the slices do not make it grow again and again.
    if (isShowingText())
        mirror_.reserve(text.size() + text.size() / displayBlockLength_k + 2);
    const QSignalBlocker blocker(this);
    moveCursor(QTextCursor::Start);
}

EmailTextView::ScanText EmailTextView::textToScan()
{
    ScanText scan;
    // The slices look for frame marks as they go in; the part not yet in is looked at now.
    if (isShowingText()) {
        const QStringView rest = QStringView(pendingText_).sliced(pendingRead_);
        if (!shownText_.isNull() && std::none_of(rest.begin(), rest.end(), isFrameMark)) {
            scan.holder = shownText_;
            scan.text = scan.holder;
            return scan;
        }
        finishShowingText();
    }
    // A display break after a space is read as a second word break; one inside a word would cut it.
    scan.text = mirror_.text(scan.holder);
    const QList<int> separators = continuationSeparators(0, int(scan.text.size()));
    if (std::any_of(separators.begin(), separators.end(),
                    [&](int separator) { return separator == 0 || scan.text[separator - 1] != QLatin1Char(' '); })) {
        QString text = scan.text.toString();
        removeAt(text, separators, 0);
        scan.holder = std::move(text);
        scan.text = scan.holder;
    }
    return scan;
}

void EmailTextView::finishShowingText()
{
    if (isShowingText())
        insertSlice(std::numeric_limits<qsizetype>::max());
}

void EmailTextView::insertSlice(qsizetype length)
{
    // The text document's cost is per paragraph, so lines are shown in paragraphs of
    // linesPerParagraph: all but every last line of a paragraph end in a line separator instead
    // of a line feed. It looks the same, and toPlainText() gives line feeds for both, but a list
    // of hundreds of thousands of addresses appears some thirty times faster.
    // A carriage return, alone or before a line feed, and a paragraph separator end a line as a
    // line feed does, so they are shown the same way (the separator too would otherwise make a
    // paragraph of each line).
    // A paragraph longer than a display block is cut after a space once the block has that
    // length, or anywhere but inside a surrogate pair at twice that length; the cuts are display
    // breaks, which the plain text does not have.
    // A slice ends with the first block to end after length units, so that the next one starts a
    // block: a display block holds at most twice its length and one unit, each read from at most
    // two units of the text.
    constexpr int linesPerParagraph = 64;
    constexpr qsizetype blockLength = displayBlockLength_k;
    const QChar* const text = pendingText_.constData();
    const qsizetype start = pendingRead_;
    const qsizetype remaining = pendingText_.size() - start;
    const qsizetype available = remaining <= length ? remaining : std::min(remaining, length + 8 * blockLength);
    const qsizetype end = start + available;
    QString shown(available + available / blockLength + 2, Qt::Uninitialized);
    QChar* const data = shown.data();
    qsizetype out = 0;
    qsizetype blockStart = -pendingBlockLength_;
    int lines = pendingLines_;
    QList<int> displayBreaks;
    const auto displayBreak = [&] {
        displayBreaks.append(int(out));
        data[out++] = QChar(QChar::ParagraphSeparator);
        blockStart = out;
        lines = 0;
    };
    bool frameMark = false;
    qsizetype i = start;
    while (i < end) {
        QChar c = text[i];
        frameMark = frameMark || isFrameMark(c);
        bool blockEnds = false;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) {
            if (c == QLatin1Char('\r') && i + 1 < pendingText_.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            c = ++lines % linesPerParagraph != 0 && out - blockStart < blockLength ? QChar(QChar::LineSeparator)
                                                                                   : QChar(QLatin1Char('\n'));
            if (c == QLatin1Char('\n')) {
                lines = 0;
                blockStart = out + 1;
                blockEnds = true;
            }
        } else if (out - blockStart >= 2 * blockLength && !(c.isLowSurrogate() && text[i - 1].isHighSurrogate())) {
            displayBreak();
            if (i - start >= length)
                break;
        }
        data[out++] = c;
        ++i;
        if (c == QLatin1Char(' ') && out - blockStart >= blockLength) {
            displayBreak();
            blockEnds = true;
        }
        if (blockEnds && i - start >= length)
            break;
    }
    shown.truncate(out);
    if (frameMark)
        shownText_ = QString();
    pendingRead_ = i;
    pendingBlockLength_ = out - blockStart;
    pendingLines_ = lines;
    const bool first = start == 0;
    const bool last = i == pendingText_.size();

    // A change made by the program is not a user edit. The first slice replaces the text, its
    // paragraphs starting from the default block format whatever the old first block had; the
    // others join its undoable edit.
    const QSignalBlocker blocker(this);
    insertingSlice_ = true;
    QTextCursor cursor(document());
    const int at = first ? 0 : document()->characterCount() - 1;
    if (first) {
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.setBlockFormat(QTextBlockFormat());
    } else {
        cursor.joinPreviousEditBlock();
        cursor.setPosition(at);
    }
    cursor.insertText(shown);
    if (std::exchange(pendingContinuation_, false))
        markContinuation(cursor, at);
    for (const int separator : std::as_const(displayBreaks)) {
        if (separator + 1 == shown.size() && !last)
            pendingContinuation_ = true;
        else
            markContinuation(cursor, at + separator + 1);
    }
    // Read-only from before the first slice's change is seen to after the last one's.
    if (first && !last) {
        readOnlyBefore_ = isReadOnly();
        setReadOnly(true);
        sliceTimer_.start();
    } else if (!first && last) {
        setReadOnly(readOnlyBefore_);
        sliceTimer_.stop();
    }
    if (last) {
        pendingText_ = QString();
        shownText_ = QString();
    }
    cursor.endEditBlock();
    insertingSlice_ = false;
}

namespace {
// Events after which the user may edit, or read the text beyond what is in.
bool startsInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
    case QEvent::DragEnter: return true;
    default: return false;
    }
}
} // namespace

bool EmailTextView::event(QEvent* event)
{
    if (startsInput(event))
        finishShowingText();
    return QPlainTextEdit::event(event);
}

bool EmailTextView::viewportEvent(QEvent* event)
{
    if (startsInput(event))
        finishShowingText();
    return QPlainTextEdit::viewportEvent(event);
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

void EmailTextView::MirroredText::moveGap(qsizetype to)
{
    if (to == gapStart_)
        return;
    QChar* data = buffer_.data();
    if (to < gapStart_) {
        std::move_backward(data + to, data + gapStart_, data + gapEnd_);
        gapEnd_ -= gapStart_ - to;
    } else {
        std::move(data + gapEnd_, data + gapEnd_ + (to - gapStart_), data + gapStart_);
        gapEnd_ += to - gapStart_;
    }
    gapStart_ = to;
}

void EmailTextView::MirroredText::replace(qsizetype position, qsizetype removed, QStringView inserted)
{
    // The gap is moved to the removed units, which it then takes in: none of them is moved.
    const qsizetype end = position + removed;
    if (gapStart_ < position)
        moveGap(position);
    else if (gapStart_ > end)
        moveGap(end);
    gapEnd_ += end - gapStart_;
    gapStart_ = position;

    // A new buffer when the gap is too small, or when the text shrank to far less than the buffer:
    // half as much again as the text needs.
    const qsizetype length = size() + inserted.size();
    if (gapEnd_ - gapStart_ < inserted.size() ||
        (removed > inserted.size() && buffer_.size() > 4 * length + minimumGap))
        reallocate(length + length / 2 + minimumGap);
    std::copy(inserted.begin(), inserted.end(), buffer_.data() + gapStart_);
    gapStart_ += inserted.size();
}

void EmailTextView::MirroredText::reserve(qsizetype length)
{
    if (buffer_.size() < length + minimumGap)
        reallocate(length + minimumGap);
}

void EmailTextView::MirroredText::reallocate(qsizetype capacity)
{
    QString buffer(capacity, Qt::Uninitialized);
    const qsizetype tail = buffer_.size() - gapEnd_;
    std::copy(buffer_.constData(), buffer_.constData() + gapStart_, buffer.data());
    std::copy(buffer_.constData() + gapEnd_, buffer_.constData() + buffer_.size(), buffer.data() + capacity - tail);
    gapEnd_ = capacity - tail;
    std::swap(buffer_, buffer);
    // Giving the pages of megabytes back to the system takes milliseconds: not on this thread.
    constexpr qsizetype largeBuffer = qsizetype(1) << 20;
    if (buffer.size() >= largeBuffer)
        QThreadPool::globalInstance()->start([buffer = std::move(buffer)] {});
}

QStringView EmailTextView::MirroredText::text(QString& holder)
{
    const qsizetype length = size();
    moveGap(gapStart_ <= length - gapStart_ ? 0 : length);
    holder = buffer_;
    return gapStart_ == 0 ? QStringView(holder).sliced(gapEnd_) : QStringView(holder).first(length);
}
