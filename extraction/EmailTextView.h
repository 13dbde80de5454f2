// A content pane's text view: the platform's plain-text view, except that files dropped on it are
// handed to the pane to import instead of being pasted as their addresses, and that a very long
// paragraph is shown as several display blocks, which its plain text joins again.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>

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

    explicit EmailTextView(QWidget* parent = nullptr);

    // The local files a drop or paste carries, in its order; empty when it carries anything else.
    static QStringList localFiles(const QMimeData* source);

    // The plain text of raw document text, as QTextDocument::toPlainText() makes it: paragraph and
    // line separators and frame marks become line feeds, no-break spaces spaces.
    static void plainTextInPlace(QString& text);
    static bool continuesPrevious(const QTextBlock& block);
    // The document's raw text without the separators before continuing blocks.
    QString rawText() const;
    QString plainText() const;
    // Marks the block that begins at position as continuing the one before it, within the edit
    // block the cursor has open.
    static void markContinuation(QTextCursor& cursor, int position);

signals:
    void filesDropped(const QStringList& paths);

protected:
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

    QList<QTextBlock> madeBlocks_;
    bool recordingEdit_ = false;
};
