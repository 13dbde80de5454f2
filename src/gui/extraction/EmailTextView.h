// A content pane's text view: the platform's plain-text view, except that files dropped on it are
// handed to the pane to import instead of being pasted as their addresses, that a very long
// paragraph is shown as several display blocks, which its plain text joins again, and that a long
// text the program sets goes in over several turns of the event loop.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTimer>

class EmailTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    // Qt lays out a whole block on every change, so a paragraph of megabytes is shown as display
    // blocks of some displayBlockLength_k units. A block that continues the paragraph of the one
    // before it carries continuationProperty_k in its block format, which undo and redo restore;
    // the plain text has no separator before it.
    static constexpr int displayBlockLength_k = 8192;
    static constexpr int continuationProperty_k = QTextFormat::UserProperty + 1;
    // A text the program sets goes in by slices of about this many units, one per turn of the
    // event loop.
    static constexpr qsizetype sliceLength_k = qsizetype(1) << 20;

    explicit EmailTextView(QWidget* parent = nullptr);

    // Whether the block continues the paragraph of the one before it.
    static bool continuesPrevious(const QTextBlock& block);
    // The document's raw text without the separators before continuing blocks, once all of a text
    // being shown is in.
    QString rawText();
    QString plainText();

    // Replaces the whole text by text as a change made by the program: one undoable edit, which
    // the view's signals do not report, shown from its start. A text longer than a slice goes in
    // slice by slice; until it is all in, the view is read-only, and reading the text or any key,
    // click, drag or context menu in the view first puts the rest in at once.
    void showText(const QString& text);
    bool isShowingText() const { return !pendingText_.isNull(); }
    // The text showText() was last given, while the document holds it unchanged; null once
    // anything else changed the document, or when the text holds a frame mark (U+FDD0, U+FDD1),
    // which the document makes a line end. Implicitly shared: a copy of the text that takes none.
    const QString& shownText();
    // Puts the rest of the text showText() is putting in at once.
    void finishShowingText();

signals:
    void filesDropped(const QStringList& paths);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // Runs a user's edit; a block it makes by splitting a continuing one copies its format, so the
    // new blocks are made plain paragraphs again, in the same undo step.
    template <typename Edit>
    void userEdit(Edit edit);
    // Positions of the separators before continuing blocks in [from, to).
    QList<int> continuationSeparators(int from, int to) const;
    // Inserts the display text of the next slice of the text being shown, or of all the rest.
    void insertSlice(qsizetype length);

    QList<QTextBlock> madeBlocks_;
    bool recordingEdit_ = false;

    // The text showText() is putting in, null when none: the units read so far, and how the display
    // text stands at their end. A display break the last slice ended with is marked once the block
    // after it has text, so that the blocks the next slice makes do not take its format.
    QString pendingText_;
    qsizetype pendingRead_ = 0;
    qsizetype pendingBlockLength_ = 0;
    int pendingLines_ = 0;
    bool pendingContinuation_ = false;
    bool readOnlyBefore_ = false;
    QTimer sliceTimer_;
    QString shownText_;
    bool insertingSlice_ = false; // the document's changes are showText()'s own
};
