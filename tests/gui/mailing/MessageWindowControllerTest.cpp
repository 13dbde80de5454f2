// The message sheet on a real window offscreen: the subject's placeholder and focus, Tab into and
// out of the body, Cancel, Revert, Escape and OK, the body kept to plain text, the frame drawn
// around the subject, the subject's single line, and Quit while the sheet is up.
#include "gui/mailing/MessageWindowController.h"
#include "gui/mailing/MYTextField.h"
#include "gui/mailing/MessageViewBkg.h"
#include "gui/platform/Sheet.h"
#include "support/Palette.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace {

// The format of the character at a position of a view's text.
QTextCharFormat formatAt(const QTextEdit* view, int position)
{
    // QTextCursor::charFormat() reports the character just before the cursor, so the cursor goes
    // one past the position asked for: for position 0 it stands at 1 and reports the first
    // character.
    QTextCursor cursor(view->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Waits for the window to be the application's active one; a dialog can report itself active
// while its parent still is.
bool becomesActive(QWidget* window)
{
    // qWaitFor keeps handling events while it polls, which lets the activation arrive, and gives
    // false once its time is up, so callers must check the result.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// textCursor objects are copies, so the selection built here takes effect only through
// setTextCursor. The anchor stays at from and the caret ends at to: 0 and 4 select "Dear" in "Dear
// all".
void selectRange(QTextEdit* view, int from, int to)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
}

// Builds a fresh main window, controller and sheet for each test and looks up both fields by
// object name. The sheet starts out closed: a test may set texts first and then calls openSheet(),
// which makes those texts the ones that Cancel and Revert go back to.
class MessageSheetTest : public ::testing::Test
{
protected:
    // The asserts stop a test before it would use a null pointer. The main window is shown and
    // active before any sheet opens, so a later wait for the sheet sees a real change of the
    // active window.
    void SetUp() override
    {
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->resize(700, 520);
        controller = new MessageWindowController(mainWindow.get());
        sheet = qobject_cast<QDialog*>(controller->window());
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->parentWidget(), mainWindow.get());
        subject = sheet->findChild<MYTextField*>("subjectText_m");
        body = sheet->findChild<QTextEdit*>("messageText_m");
        ASSERT_NE(subject, nullptr);
        ASSERT_NE(body, nullptr);
        mainWindow->show();
        ASSERT_TRUE(becomesActive(mainWindow.get()));
    }

    // Opens the sheet on the main window as the main controller's Message command does.
    void openSheet()
    {
        // These two calls together make one opening. After them an empty subject shows the
        // placeholder, and the texts as they stand are what Cancel returns to, so texts meant to
        // count as the starting state must be set before this helper runs.
        platform::beginSheet(sheet, mainWindow.get());
        controller->setupMessageWindow();
        ASSERT_TRUE(becomesActive(sheet));
    }

    // Gives null when the sheet has no button of that name; the test for missing formatting
    // buttons relies on this.
    QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(name); }

    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // A text edit takes its mouse events on the viewport, not on the outer widget. The click lands
    // in the middle and puts the caret wherever the text there allows, so tests move the caret or
    // select all before they type.
    void clickInto(QTextEdit* view) { QTest::mouseClick(view->viewport(), Qt::LeftButton); }

    // Owns the window. The sheet is its child and the two fields lie inside the sheet, so those
    // raw pointers are valid only as long as this one is.
    std::unique_ptr<QMainWindow> mainWindow;
    MessageWindowController* controller = nullptr;
    QDialog* sheet = nullptr;
    MYTextField* subject = nullptr;
    QTextEdit* body = nullptr;
};

// The placeholder is real text in the document, not a hint painted by the widget, so toPlainText()
// returns it. The family checked is the one the format asks for, so Helvetica need not be
// installed.
void expectPlaceholder(const MYTextField* subject)
{
    EXPECT_EQ(subject->toPlainText(), MYTextField::initialContent());
    const QTextCharFormat format = formatAt(subject, 0);
    EXPECT_EQ(format.foreground().color(), QColor(170, 170, 170));
    EXPECT_EQ(format.font().family(), "Helvetica");
    EXPECT_EQ(format.font().pointSize(), 12);
}

// Text without a colour of its own is drawn in the palette's text colour, light or dark.
void expectPaletteText(const MYTextField* subject)
{
    // The first check covers text already in the field, the second the format that the next typed
    // character will get. A grey left over from the placeholder could survive in either one.
    EXPECT_FALSE(formatAt(subject, 0).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(subject->currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(MessageSheetTest, OpeningShowsThePlaceholderOnlyForAnEmptySubject)
{
    ASSERT_FALSE(MYTextField::initialContent().isEmpty());
    ASSERT_NE(MYTextField::initialContent(), "enterSubject") << "the string table is not loaded";

    // An empty subject, as an opened work set or Clear All leaves it, stays empty until the sheet opens.
    controller->setSubjectString("");
    EXPECT_EQ(subject->toPlainText(), "");
    openSheet();
    expectPlaceholder(subject);
    // The field holds the placeholder at this moment, yet the controller reports an empty subject,
    // so callers never receive the placeholder as if it were a subject.
    EXPECT_EQ(controller->subjectString(), "");
    // No field has the focus, so the placeholder stays in view.
    EXPECT_FALSE(subject->hasFocus());
    EXPECT_FALSE(body->hasFocus());
    click(button("okButton"));
    EXPECT_FALSE(sheet->isVisible());

    // A subject set while the placeholder shows takes the text colour and is kept when the sheet opens.
    controller->setSubjectString("Spring offers");
    // After OK the field still held the grey placeholder, so setting a subject has to drop that
    // colour as well as replace the text.
    expectPaletteText(subject);
    openSheet();
    EXPECT_EQ(subject->toPlainText(), "Spring offers");
    EXPECT_EQ(controller->subjectString(), "Spring offers");
}

// The comparison is exact: one more space, one letter fewer or other letter case makes it a
// subject of its own. Even a placeholder typed by hand, while the field has the focus, reads as
// empty.
TEST_F(MessageSheetTest, SubjectReadsAsEmptyOnlyWhenItIsExactlyThePlaceholder)
{
    const QString placeholder = MYTextField::initialContent();
    struct Case {
        QString typed;
        QString read;
    };
    const Case cases[] = {
        {placeholder, ""},
        {placeholder + " ", placeholder + " "},
        {placeholder.chopped(1), placeholder.chopped(1)},
        {placeholder.toUpper(), placeholder.toUpper()},
        {"", ""},
        {"Meeting on Friday", "Meeting on Friday"},
    };
    openSheet();
    for (const Case& c : cases) {
        // The first click empties the placeholder. In later rounds the field already has the focus
        // and holds the previous case's text, so that is selected and deleted before the next is
        // typed.
        clickInto(subject);
        subject->selectAll();
        QTest::keyClick(subject, Qt::Key_Delete);
        QTest::keyClicks(subject, c.typed);
        EXPECT_EQ(controller->subjectString(), c.read) << c.typed.toStdString();
    }
}

TEST_F(MessageSheetTest, FocusEmptiesThePlaceholderAndLeavingAnEmptyFieldBringsItBack)
{
    openSheet();
    expectPlaceholder(subject);

    clickInto(subject);
    ASSERT_TRUE(subject->hasFocus());
    EXPECT_EQ(subject->toPlainText(), "");
    // What is typed now is in the text colour, in the placeholder's font.
    QTest::keyClicks(subject, "Hi");
    expectPaletteText(subject);
    EXPECT_EQ(formatAt(subject, 0).font().family(), "Helvetica");
    EXPECT_EQ(formatAt(subject, 0).font().pointSize(), 12);

    // Leaving a field with text keeps it.
    clickInto(body);
    EXPECT_EQ(subject->toPlainText(), "Hi");

    // Emptied first, because only an empty field could show the placeholder coming back when the
    // other window takes over.
    clickInto(subject);
    subject->selectAll();
    QTest::keyClick(subject, Qt::Key_Backspace);
    // Another window taking the keyboard is no leaving of the field: it stays empty for typing.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(becomesActive(&other));
    EXPECT_EQ(subject->toPlainText(), "");
    sheet->activateWindow();
    ASSERT_TRUE(becomesActive(sheet));
    ASSERT_TRUE(subject->hasFocus());
    EXPECT_EQ(subject->toPlainText(), "");

    clickInto(body);
    expectPlaceholder(subject);
    EXPECT_EQ(controller->subjectString(), "");

    // A second visit proves that the placeholder put back on leaving is still known as one and is
    // emptied again.
    clickInto(subject);
    EXPECT_EQ(subject->toPlainText(), "");
}

// Runs sixteen rounds, four bodies by four key combinations. From the subject each of these keys
// leads to the body, Shift+Tab and Ctrl+Tab included.
TEST_F(MessageSheetTest, TabPutsTheCaretAtTheStartOfTheBody)
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier},
        {Qt::Key_Tab, Qt::AltModifier},
    };
    // The last body is 21 characters repeated 400 times, 8400 in all, so a caret left at the end
    // is far from the start. The empty one covers a body where start and end are the same place.
    const QString bodies[] = {"", "x", "Dear all,\nthe offer stands.\n",
                              QString("A long line of text. ").repeated(400)};
    openSheet();
    for (const QString& text : bodies)
        for (const Key& k : keys) {
            controller->setMessageString(text);
            // Parks the caret at the end, so that position 0 further down can only come from the
            // key pressed in the subject. Selecting the subject's text does the like for the
            // field: typing replaces the last round's "Subject".
            body->moveCursor(QTextCursor::End);
            clickInto(subject);
            subject->selectAll();
            QTest::keyClicks(subject, "Subject");
            QTest::keyClick(subject, k.key, k.modifiers);
            EXPECT_TRUE(body->hasFocus())
                << text.size() << " " << k.key << " " << int(k.modifiers) << " " << QApplication::focusWidget() << " "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
            EXPECT_EQ(body->textCursor().position(), 0) << text.size() << " " << k.key;
            EXPECT_FALSE(body->textCursor().hasSelection());
            // The key is not typed into either field.
            EXPECT_EQ(subject->toPlainText(), "Subject");
            EXPECT_EQ(controller->messageString(), text);
        }
}

// How a test edits the open sheet and ends the editing, and what should come of it.
struct Ending {
    // Serves as the last part of the test's name, so it must be unique among the endings and made
    // of letters, digits or underscores.
    const char* name;
    // A plain function pointer: only lambdas without captures convert to it, which is why the
    // sheet is handed in as an argument.
    void (*act)(QDialog* sheet);
    // True when both texts must return to what they were at the opening, false when the edits must
    // stay.
    bool restores;
    bool staysOpen;
};

// GoogleTest finds this by the argument's type and prints the name in its messages; without it the
// struct would appear as raw bytes.
void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class MessageSheetEndingTest : public MessageSheetTest, public ::testing::WithParamInterface<Ending>
{};

// Compares the HTML of both fields, since plain text would not show a lost alignment, list, colour
// or weight. The texts are set before the opening, then edited in wording and format, and the
// ending decides which of the two states must be there.
TEST_P(MessageSheetEndingTest, EndingTheSheetKeepsOrRestoresBothTextsWithTheirFormats)
{
    controller->setSubjectString("Offer");
    body->setHtml("<p align=center>Dear <b>all</b>,</p><ul><li><span style='color:#c00000'>red</span></li>"
                  "<li style='font-size:18pt'>big</li></ul><p><i>Bye</i></p>");
    openSheet();
    const QString subjectAtOpening = subject->toHtml();
    const QString bodyAtOpening = body->toHtml();

    clickInto(subject);
    subject->moveCursor(QTextCursor::End);
    QTest::keyClicks(subject, " ends soon");
    clickInto(body);
    body->selectAll();
    body->setFontWeight(QFont::Black);
    body->setTextColor(Qt::blue);
    // Moving to the end also drops the selection; with everything still selected, the typing would
    // replace the whole body.
    body->moveCursor(QTextCursor::End);
    QTest::keyClicks(body, " and more");
    const QString subjectEdited = subject->toHtml();
    const QString bodyEdited = body->toHtml();
    // If the edits had not changed the HTML, kept and restored texts would look alike and the
    // checks after the ending would prove nothing.
    ASSERT_NE(subjectEdited, subjectAtOpening);
    ASSERT_NE(bodyEdited, bodyAtOpening);

    GetParam().act(sheet);
    EXPECT_EQ(sheet->isVisible(), GetParam().staysOpen);
    EXPECT_EQ(subject->toHtml(), GetParam().restores ? subjectAtOpening : subjectEdited);
    EXPECT_EQ(body->toHtml(), GetParam().restores ? bodyAtOpening : bodyEdited);

    // Cancel after that still goes back to the texts of this opening.
    if (GetParam().staysOpen) {
        // Reached by Revert alone. Fresh typing followed by Cancel shows that reverting does not
        // use up or replace the texts saved at the opening.
        QTest::keyClicks(body, "more");
        click(button("cancelButton"));
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(subject->toHtml(), subjectAtOpening);
        EXPECT_EQ(body->toHtml(), bodyAtOpening);
    }
}

void clickButton(QDialog* sheet, const char* name)
{
    QTest::mouseClick(sheet->findChild<QPushButton*>(name), Qt::LeftButton);
}

// Moves the focus from the body, the last field clicked, to the dialog, so that the key is handled
// as the dialog's own and not as typing.
void pressKey(QDialog* sheet, Qt::Key key)
{
    sheet->setFocus();
    QTest::keyClick(sheet, key);
}

// The two flags are restores and staysOpen. Closing the window counts as Cancel (true, false), OK
// keeps the edits (false, false), and Revert restores but leaves the sheet up (true, true).
INSTANTIATE_TEST_SUITE_P(
    Endings, MessageSheetEndingTest,
    ::testing::Values(Ending{"OK", [](QDialog* s) { clickButton(s, "okButton"); }, false, false},
                      Ending{"Return", [](QDialog* s) { pressKey(s, Qt::Key_Return); }, false, false},
                      Ending{"Cancel", [](QDialog* s) { clickButton(s, "cancelButton"); }, true, false},
                      Ending{"Escape", [](QDialog* s) { pressKey(s, Qt::Key_Escape); }, true, false},
                      Ending{"CloseButton", [](QDialog* s) { s->close(); }, true, false},
                      Ending{"Revert", [](QDialog* s) { clickButton(s, "revertButton"); }, true, true}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

TEST_F(MessageSheetTest, SubjectStaysOneLineAndReturnIsOK)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        openSheet();
        clickInto(subject);
        subject->selectAll();
        QTest::keyClicks(subject, "Offer");
        QTest::keyClick(subject, key);
        EXPECT_EQ(subject->toPlainText(), "Offer") << "no second line";
        EXPECT_FALSE(sheet->isVisible()) << "Return presses OK";
        EXPECT_EQ(controller->subjectString(), "Offer") << "OK keeps the subject";
    }

    openSheet();
    clickInto(subject);
    // With all text selected, a line break let through would replace "Offer" and be noticed. The
    // selection is still there for the paste below, which therefore leaves nothing of "Offer"
    // behind.
    subject->selectAll();
    QTest::keyClick(subject, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(subject->toPlainText(), "Offer") << "Shift+Return breaks no line either";
    // Mixes both kinds of line end: "\r\n" must become one space, not two.
    QApplication::clipboard()->setText("Summer\noffer\r\nnow");
    subject->paste();
    EXPECT_EQ(subject->toPlainText(), "Summer offer now") << "pasted line breaks become spaces";
    EXPECT_EQ(subject->document()->blockCount(), 1);
}

// The first opening saves "one" and OK keeps "two". The second opening saves "two", so Cancel must
// drop "three" and return to "two"; a copy left from the first opening would bring back "one".
TEST_F(MessageSheetTest, EachOpeningSavesAfreshForCancel)
{
    controller->setSubjectString("First");
    controller->setMessageString("one");
    openSheet();
    controller->setMessageString("two");
    click(button("okButton"));

    openSheet();
    controller->setSubjectString("Second");
    controller->setMessageString("three");
    click(button("cancelButton"));
    EXPECT_EQ(controller->subjectString(), "First");
    EXPECT_EQ(controller->messageString(), "two");
}

// An empty body has no characters to carry formats, but its paragraph alignment and typing format
// can still change. Putting back only the empty text would leave those behind, so the HTML is
// compared.
TEST_F(MessageSheetTest, CancelLeavesAnEmptyBodyWithoutTheFormatsTypedSince)
{
    openSheet();
    const QString atOpening = body->toHtml();
    clickInto(body);
    body->setAlignment(Qt::AlignRight);
    body->setFontPointSize(30);
    body->setTextColor(Qt::red);
    QTest::keyClicks(body, "Big");
    click(button("cancelButton"));
    EXPECT_EQ(body->toHtml(), atOpening);
}

TEST_F(MessageSheetTest, TheSheetSaysTheMessageIsPlainTextAndOffersNoFormatting)
{
    openSheet();
    for (const char* name : {"fontButton_m", "colourPanel_m", "toggelPlainText_m"})
        EXPECT_EQ(button(name), nullptr) << name << ": formatting that the drafts would drop";
    const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->isVisible() && label->text().contains("plain text");
    })) << "the sheet says how the message is sent";

    // Ctrl+B, I and U change nothing, and rich text pasted comes in as its plain text.
    controller->setMessageString("Dear all");
    clickInto(body);
    selectRange(body, 0, 4);
    for (Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_U})
        QTest::keyClick(body, key, Qt::ControlModifier);
    const QTextCharFormat format = formatAt(body, 0);
    EXPECT_FALSE(format.fontWeight() > QFont::Normal || format.fontItalic() || format.fontUnderline());
    // Offers the same word as HTML and as plain text, so a field that accepts rich text would have
    // the styled version to take. The clipboard takes ownership of the object.
    auto* rich = new QMimeData;
    rich->setHtml("<b style='color:red'>Hello</b>");
    rich->setText("Hello");
    QApplication::clipboard()->setMimeData(rich);
    body->moveCursor(QTextCursor::End);
    body->paste();
    EXPECT_EQ(controller->messageString(), "Dear allHello");
    // "Dear all" fills positions 0 to 7 and the pasted word starts at 8, so 9 is the "e" of
    // "Hello", well inside the pasted text.
    EXPECT_FALSE(formatAt(body, 9).hasProperty(QTextFormat::ForegroundBrush)) << "no colour came in";
    EXPECT_FALSE(formatAt(body, 9).fontWeight() > QFont::Normal) << "no bold came in";
}

TEST_F(MessageSheetTest, TabLeavesTheBodyAndControlTabTypesATab)
{
    openSheet();
    controller->setMessageString("Dear all");
    clickInto(body);
    body->moveCursor(QTextCursor::End);
    QTest::keyClick(body, Qt::Key_Tab);
    EXPECT_FALSE(body->hasFocus()) << "Tab moves on";
    EXPECT_EQ(controller->messageString(), "Dear all") << "no tab typed";

    clickInto(body);
    body->moveCursor(QTextCursor::End);
    QTest::keyClick(body, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(subject->hasFocus()) << "Shift+Tab goes back to the subject";

    // Shift+Tab has moved the focus to the subject, so the body must get it back before the last
    // key. Ctrl+Tab differs by field: here it types a tab, while in the subject it moves to the
    // body.
    clickInto(body);
    body->moveCursor(QTextCursor::End);
    QTest::keyClick(body, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(body->hasFocus());
    EXPECT_EQ(controller->messageString(), "Dear all\t") << "Ctrl+Tab types a tab";
}

// Markup characters must come back literally and the last symbols test text beyond ASCII, one of
// them a surrogate pair. The subject gets the multi-line texts too: its single-line rule holds for
// typing and pasting, while a text set through the controller keeps its line ends.
TEST_F(MessageSheetTest, TextsGoInAndOutAsPlainText)
{
    const QString texts[] = {"",
                             "One line",
                             "Two\nlines",
                             "Ends with a line end\n",
                             "Tab\tinside",
                             "Grüße – ☃ 𝄞",
                             "<b>not markup</b> &amp;"};
    for (const QString& text : texts) {
        controller->setMessageString(text);
        EXPECT_EQ(controller->messageString(), text);
        controller->setSubjectString(text);
        EXPECT_EQ(controller->subjectString(), text);
    }
    controller->setSubjectString(MYTextField::initialContent());
    EXPECT_EQ(controller->subjectString(), "");
}

TEST_F(MessageSheetTest, BackgroundFramesTheSubjectFieldTwoAndAHalfPointsOut)
{
    openSheet();
    auto* background = sheet->findChild<MessageViewBkg*>();
    ASSERT_NE(background, nullptr);
    // The field's geometry is in its parent's coordinates, so it matches pixels of the
    // background's picture only if the background is that parent. The pixel ratio of 1 checked
    // below makes one point one pixel.
    ASSERT_EQ(subject->parentWidget(), background);
    const QImage image = background->grab().toImage();
    ASSERT_EQ(image.devicePixelRatio(), 1.0);
    const QRect field = subject->geometry();
    const QColor window = background->palette().window().color();
    const QColor base = background->palette().base().color();

    enum Look { White, Frame, Outside };
    struct Probe {
        int distance; // pixels outside the field's edge
        Look look;
    };
    // The box reaches 2.5 points out: two whole pixels of the base colour, then the pixel with the line.
    const Probe probes[] = {{1, White}, {2, White}, {3, Frame}, {4, Outside}};
    const QPoint middle = field.center();
    for (const Probe& probe : probes) {
        // QRect::right() and bottom() name the last pixel inside, so adding the distance matches
        // subtracting it on the other sides: a field from 10 to 109 is probed at 9 and 110 for
        // distance 1.
        const QPoint points[] = {{field.left() - probe.distance, middle.y()},
                                 {field.right() + probe.distance, middle.y()},
                                 {middle.x(), field.top() - probe.distance},
                                 {middle.x(), field.bottom() + probe.distance}};
        for (const QPoint& point : points) {
            ASSERT_TRUE(image.rect().contains(point));
            const QColor seen = image.pixelColor(point);
            switch (probe.look) {
            case White: EXPECT_EQ(seen, base) << point.x() << "," << point.y(); break;
            case Frame:
                // The line over half base, half window: darker than either in a light palette.
                EXPECT_LT(seen.lightness(), window.lightness() - 20) << point.x() << "," << point.y();
                // The lower bound rules out a solid black line; together the two limits accept
                // only a tone between.
                EXPECT_GT(seen.lightness(), 100) << point.x() << "," << point.y();
                break;
            case Outside: EXPECT_EQ(seen, window) << point.x() << "," << point.y(); break;
            }
        }
    }
}

TEST_F(MessageSheetTest, ADarkPaletteGivesLightTextOnTheDarkBase)
{
    const QPalette dark = darkPalette();
    sheet->setPalette(dark);
    openSheet();
    clickInto(subject);
    QTest::keyClicks(subject, "Spring offers");
    clickInto(body); // no text cursor in the picture of the field
    auto* background = sheet->findChild<MessageViewBkg*>();
    const QImage box = background->grab().toImage();
    const QRect field = subject->geometry();
    // One pixel left of the field lies within the box drawn around it, which must take the dark
    // palette's base colour.
    EXPECT_EQ(box.pixelColor(field.left() - 1, field.center().y()), dark.base().color()) << "no white box";

    // The typed letters are drawn light: some pixel of the field is far lighter than its base.
    const QImage text = subject->viewport()->grab().toImage();
    // Smoothed letters have many half-tones at their edges, so the search keeps the lightest pixel
    // of all and compares that one with the base.
    int lightest = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            lightest = std::max(lightest, text.pixelColor(x, y).lightness());
    EXPECT_GT(lightest, dark.base().color().lightness() + 120);
}

// Unlike closing the sheet by its window button, which restores the texts, quitting keeps what was
// typed since the opening.
TEST_F(MessageSheetTest, QuitWithTheSheetUpClosesItAndEndsTheProgram)
{
    openSheet();
    clickInto(body);
    QTest::keyClicks(body, "kept");
    // A zero timer fires only once the event loop runs, so the key press arrives inside exec() and
    // has a loop to end. Pressed before that, it would find none running.
    QTimer::singleShot(0, sheet, [this] { QTest::keyClick(body, Qt::Key_Q, Qt::ControlModifier); });
    // Should the quit not come, the loop ends with another code.
    QTimer guard;
    guard.setSingleShot(true);
    // A proper quit makes exec() return 0, so code 2 after ten seconds turns a quit that never
    // came into a failed check instead of a hanging test.
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(2); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(controller->messageString(), "kept");
}

} // namespace
