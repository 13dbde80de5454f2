// A content pane's text view: the platform's plain-text view, except that files dropped on it are
// handed to the pane to import instead of being pasted as their addresses, that a very long
// paragraph is shown as several display blocks, which its plain text joins again, and that a long
// text the program sets goes in over several turns of the event loop. The view keeps a copy of the
// document's text for the scan, changed with each change of the document.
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
    // The text a scan of the view reads, and the string that holds its characters: while a text
    // showText() was given is going in and the document holds it unchanged, that text (unless a
    // part not yet in holds a frame mark, U+FDD0 or U+FDD1, which the document makes a line end);
    // else the document's raw text, which the view keeps up to date with each change (both shared,
    // not copied), or, when a display break falls inside a word, a copy of it without display
    // breaks. Each finds what a scan of the plain text finds.
    struct ScanText {
        QString holder;
        QStringView text;
    };
    ScanText textToScan();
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
    QString shownText_;           // pendingText_ while the document holds it unchanged and no frame mark went in
    bool insertingSlice_ = false; // the document's changes are showText()'s own

    // The document's raw text, changed as the document changes: a buffer with a gap at the last
    // change, so that a change costs its length and the distance from the one before, not the text's.
    class MirroredText
    {
    public:
        qsizetype size() const { return buffer_.size() - (gapEnd_ - gapStart_); }
        // Replaces removed units at position by inserted.
        void replace(qsizetype position, qsizetype removed, QStringView inserted);
        // Makes room for a text of length units.
        void reserve(qsizetype length);
        // The text in one piece, the gap moved to whichever end is nearer; holder shares it.
        QStringView text(QString& holder);

    private:
        static constexpr qsizetype minimumGap = 4096;
        void moveGap(qsizetype to);
        void reallocate(qsizetype capacity);
        QString buffer_;
        qsizetype gapStart_ = 0;
        qsizetype gapEnd_ = 0;
    };
    MirroredText mirror_;
};
