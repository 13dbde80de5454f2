// A pane holding paragraphs far longer than a display block, offscreen: its plain text, the scan,
// copies and drops, and the text after typing, Enter, paste, deletions and undo and redo inside
// them are those of the text as given, wherever the display breaks fall. A text of several slices,
// which goes in over several turns of the event loop, reads, scans, edits and undoes as a whole
// from the moment it is set. After each change, the text a Clean scans is the document's.
#include "core/extraction/ScanUtf8.h"
#include "gui/extraction/ContainerView.h"
#include "gui/extraction/EmailTextView.h"
#include "gui/mainwindow/QVController.h"
#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

constexpr int blockLength = EmailTextView::displayBlockLength_k;

QString repeated(const QString& piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text;
}

// The text as the pane's plain text gives it: every line end and separator a line feed.
QString plain(QString text)
{
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Where two texts first differ, -1 if they are the same: the texts are too long to print.
qsizetype firstDifference(const QString& a, const QString& b)
{
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return inA == a.end() && inB == b.end() ? -1 : inA - a.begin();
}

// The text a Clean scans is the document's raw text as it stands, whole, or without its display
// breaks when one falls inside a word. The view keeps a copy up to date with each change, which is
// what this compares after each.
void expectScanTextOfDocument(QPlainTextEdit* view)
{
    auto* emailView = qobject_cast<EmailTextView*>(view);
    const QString scanned = emailView->textToScan().text.toString();
    const QString raw = view->document()->toRawText();
    EXPECT_TRUE(firstDifference(scanned, raw) == -1 || firstDifference(scanned, emailView->rawText()) == -1)
        << "the text to scan differs from the document's: " << scanned.size() << " units beside " << raw.size();
}

struct LongText {
    const char* name;
    QString text;
};

const LongText longTexts[] = {
    {"words", repeated("word ", 3 * blockLength + 7)},
    {"no break at all", QString(5 * blockLength + 3, QLatin1Char('x'))},
    // Surrogate pairs where a cut without a space would fall.
    {"surrogate pairs", repeated(QString::fromUtf8("\xF0\x9F\x98\x80") + "ab", 5 * blockLength)},
    // Low surrogates without a high one before them, which are no pairs.
    {"lone low surrogates", QString(5 * blockLength + 3, QChar(0xDC00))},
    {"space at the block's length",
     QString(blockLength - 1, QLatin1Char('y')) + " " + QString(blockLength - 1, QLatin1Char('z')) + " "},
    {"among short lines and line ends",
     "first@ab.test\r\nsecond\r" + repeated("a@b.test, long ", 4 * blockLength) +
         "\n\nlast\u2028line\u2029of\u2029paragraphs\n" + repeated("word ", 2 * blockLength)},
};

class LongParagraphTest : public ::testing::TestWithParam<LongText>
{
public:
    void SetUp() override
    {
        ui = showMainInterface();
        pane = ui.controller->mainContent();
        view = pane->content();
        pane->setString(GetParam().text);
        pane->setContentIsDirty(true);
        view->setFocus();
    }

    QTextDocument* document() const { return view->document(); }

    // The first display block after the one at position that continues its paragraph.
    QTextBlock continuingBlock(int position = 0) const
    {
        for (QTextBlock block = document()->findBlock(position).next(); block.isValid(); block = block.next()) {
            if (EmailTextView::continuesPrevious(block))
                return block;
        }
        ADD_FAILURE() << "no display break after " << position;
        return {};
    }

    // The plain-text offset of a document position.
    qsizetype plainOffset(int position) const
    {
        qsizetype breaks = 0;
        for (QTextBlock block = document()->begin().next(); block.isValid() && block.position() <= position;
             block = block.next())
            breaks += EmailTextView::continuesPrevious(block);
        return position - breaks;
    }

    int atDisplayBreak() { return continuingBlock().position(); }
    int beforeDisplayBreak() { return continuingBlock().position() - 1; }
    int insideDisplayBlock()
    {
        const QTextBlock block = continuingBlock();
        return block.position() + block.length() / 2;
    }

    void placeCursor(int position)
    {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(position);
        view->setTextCursor(cursor);
    }

    LoadedInterface ui;
    ContainerView* pane = nullptr;
    QPlainTextEdit* view = nullptr;
};

TEST_P(LongParagraphTest, PlainTextScanAndCopyAreThoseOfTheText)
{
    const QString expected = plain(GetParam().text);
    EXPECT_GT(document()->blockCount(), GetParam().text.count(QLatin1Char('\n')) + 2)
        << "the long paragraphs are shown in display blocks";
    EXPECT_EQ(firstDifference(pane->contentString(), expected), -1);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length(), 2 * blockLength + 1);

    // A selection across display breaks copies its plain text.
    const int from = continuingBlock().position() - 5;
    const int to = std::min(continuingBlock(from + 6).position() + 5, document()->characterCount() - 1);
    QTextCursor selection = view->textCursor();
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    view->copy();
    EXPECT_EQ(firstDifference(QApplication::clipboard()->text(),
                              expected.mid(plainOffset(from), plainOffset(to) - plainOffset(from))),
              -1);

    // The scan reads the plain text.
    const extraction::ScannedLists reference = extraction::scanTextOnEveryCore(
        expected, [] { return false; }, [](qsizetype) {});
    cleanPane(pane);
    EXPECT_TRUE(pane->arrayOfEmails() == reference.good);
    EXPECT_EQ(firstDifference(pane->listOfBadEmailsShowAll(true),
                              reference.bad.join('\n') + (reference.bad.isEmpty() ? "" : "\n")),
              -1);
}

TEST_P(LongParagraphTest, EditsInsideTheParagraphsKeepThePlainTextAndUndoRestoresIt)
{
    const QString original = plain(GetParam().text);
    QString expected = original;
    const int undoSteps = document()->availableUndoSteps();
    QClipboard* clipboard = QApplication::clipboard();
    struct Edit {
        const char* name;
        int (LongParagraphTest::*where)(); // the document position to edit at
        std::function<void(QPlainTextEdit*)> run;
        std::function<void(QString&, qsizetype)> model; // the same edit on the plain text
    };
    auto atBreak = &LongParagraphTest::atDisplayBreak;
    auto inside = &LongParagraphTest::insideDisplayBlock;
    const Edit edits[] = {
        {"typing at a display break", atBreak, [](QPlainTextEdit* v) { QTest::keyClicks(v, "abc"); },
         [](QString& t, qsizetype at) { t.insert(at, "abc"); }},
        {"Enter at a display break", atBreak, [](QPlainTextEdit* v) { QTest::keyClick(v, Qt::Key_Return); },
         [](QString& t, qsizetype at) { t.insert(at, '\n'); }},
        {"Enter inside a display block", inside, [](QPlainTextEdit* v) { QTest::keyClick(v, Qt::Key_Return); },
         [](QString& t, qsizetype at) { t.insert(at, '\n'); }},
        {"paste of lines inside a display block", inside,
         [clipboard](QPlainTextEdit* v) {
             clipboard->setText("p@q.test\nq\r\n");
             v->paste();
         },
         [](QString& t, qsizetype at) { t.insert(at, "p@q.test\nq\n"); }},
        {"Backspace at a display break", atBreak, [](QPlainTextEdit* v) { QTest::keyClick(v, Qt::Key_Backspace); },
         [](QString& t, qsizetype at) { t.remove(at - 1, 1); }},
        {"Delete before a display break", &LongParagraphTest::beforeDisplayBreak,
         [](QPlainTextEdit* v) { QTest::keyClick(v, Qt::Key_Delete); },
         [](QString& t, qsizetype at) { t.remove(at, 1); }},
        {"Enter and typing after a display break", atBreak,
         [](QPlainTextEdit* v) {
             QTest::keyClick(v, Qt::Key_Right);
             QTest::keyClick(v, Qt::Key_Return);
             QTest::keyClicks(v, "xy");
         },
         [](QString& t, qsizetype at) { t.insert(at + 1, "\nxy"); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const int position = (this->*edit.where)();
        const qsizetype at = plainOffset(position);
        // Surrogate pairs are edited whole, as the user sees them.
        if ((at < expected.size() && expected[at].isSurrogate()) || (at > 0 && expected[at - 1].isSurrogate()))
            continue;
        placeCursor(position);
        edit.run(view);
        edit.model(expected, at);
        ASSERT_EQ(firstDifference(pane->contentString(), expected), -1);
        expectScanTextOfDocument(view);
    }
    const QString edited = expected;

    while (document()->availableUndoSteps() > undoSteps) {
        view->undo();
        expectScanTextOfDocument(view);
    }
    EXPECT_EQ(firstDifference(pane->contentString(), original), -1) << "undo brings back the text as it was set";
    while (document()->isRedoAvailable() && pane->contentString() != edited) {
        view->redo();
        expectScanTextOfDocument(view);
    }
    EXPECT_EQ(firstDifference(pane->contentString(), edited), -1) << "and redo the edits";
}

// A text of a little over three slices whose slices end at a display break after a space, at one
// in a run without a space, and at the end of a paragraph of lines.
QString textOfSlices()
{
    constexpr qsizetype slice = EmailTextView::sliceLength_k;
    QString text = repeated("word ", slice + slice / 10);
    text += QString(slice, QLatin1Char('x'));
    text += ' ';
    while (text.size() < 3 * slice + slice / 10)
        text += "a@b.test\r\n";
    return text + "last@b.test";
}

class TextShownInSlicesTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ui = showMainInterface();
        pane = ui.controller->mainContent();
        view = qobject_cast<EmailTextView*>(pane->content());
        view->setFocus();
        pane->setString(before);
        pane->setContentIsDirty(true);
    }

    // Sets the text as the program does; it is still going in when this returns.
    void set(const QString& text)
    {
        pane->setString(text);
        pane->setContentIsDirty(true);
        ASSERT_TRUE(view->isShowingText()) << "the text goes in over several turns of the event loop";
    }

    bool allIn()
    {
        return waitUntil([&] { return !view->isShowingText(); });
    }

    const QString before = "before@ab.test";
    const QString text = textOfSlices();
    LoadedInterface ui;
    ContainerView* pane = nullptr;
    EmailTextView* view = nullptr;
};

TEST_F(TextShownInSlicesTest, PlainTextIsTheWholeTextWhetherReadAtOnceOrAfterTheSlices)
{
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "read at once" : "read after the slices");
        set(text);
        if (!atOnce) {
            EXPECT_TRUE(view->isReadOnly()) << "no edit reaches a text partly in";
            pane->setContentIsDirty(false);
            ASSERT_TRUE(allIn());
            EXPECT_FALSE(pane->contentIsDirty()) << "the slices are no user edit";
        }
        EXPECT_EQ(firstDifference(pane->contentString(), plain(text)), -1);
        EXPECT_FALSE(view->isShowingText());
        EXPECT_FALSE(view->isReadOnly());
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            ASSERT_LE(block.length(), 2 * blockLength + 1);
        view->undo();
        EXPECT_EQ(firstDifference(pane->contentString(), before), -1) << "the set is one undoable edit";
        view->redo();
        EXPECT_EQ(firstDifference(pane->contentString(), plain(text)), -1);
        view->undo();
    }
}

TEST_F(TextShownInSlicesTest, CleanRightAfterTheSetScansTheWholeText)
{
    const extraction::ScannedLists reference = extraction::scanTextOnEveryCore(
        plain(text), [] { return false; }, [](qsizetype) {});
    set(text);
    cleanPane(pane);
    EXPECT_TRUE(pane->arrayOfEmails() == reference.good);
    EXPECT_TRUE(pane->arrayOfEmails().contains("last@b.test"));

    // Undo brings the text back in place of the list; typed into at its start, it cleans the same.
    view->undo();
    expectScanTextOfDocument(view);
    view->moveCursor(QTextCursor::Start);
    QTest::keyClick(view, Qt::Key_Space);
    expectScanTextOfDocument(view);
    cleanPane(pane);
    EXPECT_TRUE(pane->arrayOfEmails() == reference.good);
}

TEST_F(TextShownInSlicesTest, EditsDuringTheSetActOnTheWholeTextAndUndoTakesThemBackAlone)
{
    struct Edit {
        const char* name;
        std::function<void(QPlainTextEdit*)> keys;
        std::function<QString(const QString&)> expected; // of the text set
    };
    const Edit edits[] = {
        {"typing", [](QPlainTextEdit* v) { QTest::keyClicks(v, "abc"); }, [](const QString& t) { return "abc" + t; }},
        {"typing at the end",
         [](QPlainTextEdit* v) {
             QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(v, "yz");
         },
         [](const QString& t) { return t + "yz"; }},
        {"select all and cut",
         [](QPlainTextEdit* v) {
             QTest::keyClick(v, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(v, Qt::Key_X, Qt::ControlModifier);
         },
         [](const QString&) { return QString(); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        set(text);
        edit.keys(view);
        const QString edited = edit.expected(plain(text));
        EXPECT_EQ(firstDifference(pane->contentString(), edited), -1);
        expectScanTextOfDocument(view);
        view->undo();
        EXPECT_EQ(firstDifference(pane->contentString(), plain(text)), -1);
        expectScanTextOfDocument(view);
        view->undo();
        EXPECT_EQ(firstDifference(pane->contentString(), before), -1);
        expectScanTextOfDocument(view);
        view->redo();
        view->redo();
        EXPECT_EQ(firstDifference(pane->contentString(), edited), -1);
        expectScanTextOfDocument(view);
        EXPECT_FALSE(view->isShowingText());
        EXPECT_FALSE(view->isReadOnly());
        pane->setString(before);
    }
    EXPECT_EQ(firstDifference(QApplication::clipboard()->text(), plain(text)), -1) << "the cut took the whole text";
}

TEST_F(TextShownInSlicesTest, UndoAndCopyDuringTheSetTakeTheWholeText)
{
    const auto action = [&](const char* name) { return ui.window->findChild<QAction*>(name); };
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; }));

    // The Edit menu's Undo waits for the text to be in.
    set(text);
    EXPECT_FALSE(action("actionUndo")->isEnabled());
    action("actionUndo")->trigger();
    EXPECT_EQ(firstDifference(pane->contentString(), plain(text)), -1);
    EXPECT_TRUE(action("actionUndo")->isEnabled());

    // Its shortcut puts the rest in and undoes the whole set.
    set(text);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(firstDifference(pane->contentString(), plain(text)), -1);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(firstDifference(pane->contentString(), before), -1);
    view->redo();
    EXPECT_EQ(firstDifference(pane->contentString(), plain(text)), -1);

    // Select All and Copy from the menu copy all of it.
    set(text.mid(1));
    action("actionSelectAll")->trigger();
    action("actionCopy")->trigger();
    EXPECT_EQ(firstDifference(QApplication::clipboard()->text(), plain(text.mid(1))), -1);
}

TEST_F(TextShownInSlicesTest, ASecondSetDuringTheFirstFollowsIt)
{
    const QString second = text.mid(7) + " second@ab.test";
    for (const QString& next : {second, QStringLiteral("short@ab.test")}) {
        set(text);
        pane->setString(next);
        EXPECT_EQ(firstDifference(pane->contentString(), plain(next)), -1);
        ASSERT_TRUE(allIn());
        EXPECT_EQ(firstDifference(pane->contentString(), plain(next)), -1);
        expectScanTextOfDocument(view);
        view->undo();
        EXPECT_EQ(firstDifference(pane->contentString(), plain(text)), -1) << "undo brings back the first set whole";
        expectScanTextOfDocument(view);
        view->undo();
        EXPECT_EQ(firstDifference(pane->contentString(), before), -1);
        view->redo();
        view->redo();
        EXPECT_EQ(firstDifference(pane->contentString(), plain(next)), -1);
        pane->setString(before);
    }
}

TEST_F(TextShownInSlicesTest, AWindowClosedDuringTheSetGoesCleanly)
{
    set(text);
    const QPointer<EmailTextView> gone = view;
    ui.window.reset();
    QTest::qWait(50);
    EXPECT_TRUE(gone.isNull());
}

INSTANTIATE_TEST_SUITE_P(Texts, LongParagraphTest, ::testing::ValuesIn(longTexts), [](const auto& info) {
    QString name = QString::fromLatin1(info.param.name);
    name.replace(QRegularExpression("[^A-Za-z]"), QString());
    return name.toStdString();
});

} // namespace
