// The help viewer: books registered from a bundle's information record, pages opened by title or
// by full path, links followed with back and forward, the search through the book, and pages that
// stay readable in light and dark palettes; the window opens beside the main window and fits the
// pictures to the page.
#include "gui/platform/Help.h"

#include "core/platform/Bundle.h"
#include "gui/platform/HelpWindow.h"
#include "gui/platform/Screen.h"
#include "support/Contrast.h"
#include "support/FakeXdgOpen.h"
#include "support/Files.h"
#include "support/PrintQString.h"

#include <QApplication>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using platform::Help;

// The tests drive Help and its window through the widgets a user would touch, partly on the built
// book and partly on small pages written to a temporary folder. Each test makes its own Help, so
// registered books, history and windows do not carry over from one to the next. What does outlive
// a Help is shared by the whole program: the main bundle's resource path, the overridden screen
// frame and the application palette. The fixture resets the first after each test, and the tests
// that change the other two put them back at their end.
const QString title = QStringLiteral("Quorvik Help");

// The path is worked out at each call, so it follows the bundle's current resource path. Tests
// that use the built book must not have redirected that path.
QString builtBook()
{
    return platform::Bundle::mainBundle().resourcePath() + "/QuorvikHelp";
}

QString shownFile(const Help& help)
{
    // With no window the result is an empty string, so a failed opening can be compared like any
    // other. The local path leaves out the fragment, which is checked separately where it matters.
    return help.window() ? help.window()->browser()->source().toLocalFile() : QString();
}

// Clicks the first link to the address on the page shown, as the user does.
void clickLink(QTextBrowser* browser, const QString& href)
{
    QTextDocument* document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of text with one format. A link with mixed formatting spans
            // several, and the first of them is enough to click on.
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            // The middle of the fragment keeps the click away from its edges: a link of 6
            // characters at position 10 is clicked at 13.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->setTextCursor(cursor);
            // cursorRect is relative to the viewport, so the link has to be scrolled into view
            // before the point is taken, or the click would land outside.
            browser->ensureCursorVisible();
            const QPoint point = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
            // The click may have loaded another page into the document, so the block and fragment
            // iterators must not be used after it.
            return;
        }
    }
    ADD_FAILURE() << "no link to " << href.toStdString() << " on " << browser->source().toString().toStdString();
}

class HelpTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early, so a redirected resource path does not
    // reach the next test.
    void TearDown() override { platform::Bundle::mainBundle().setResourcePath(QString()); }
    QTemporaryDir folder;
};

TEST_F(HelpTest, RegisteringFindsTheBookThatTheBundleNames)
{
    const QByteArray namesTheBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleHelpBookFolder</key><string>QuorvikHelp</string>
<key>CFBundleHelpBookName</key><string>Quorvik Help</string>
</dict></plist>)";
    // A readable record without the help keys is a different case from having no record at all,
    // though both end in fnfErr.
    const QByteArray namesNoBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleName</key><string>Quorvik</string></dict></plist>)";
    struct Case {
        const char* what;
        QByteArray info;   // Info.plist of the resource folder; none when empty
        QStringList pages; // pages of the book folder
        int status;
    };
    // The first case is complete, and each of the others lacks one thing that registering needs.
    const Case cases[] = {
        {"a book and its start page", namesTheBook, {"index.html", "filtering.html"}, Help::noErr},
        {"no information record", {}, {"index.html"}, Help::fnfErr},
        {"a record that names no book", namesNoBook, {"index.html"}, Help::fnfErr},
        {"no book folder", namesTheBook, {}, Help::fnfErr},
        {"a book without a start page", namesTheBook, {"filtering.html"}, Help::fnfErr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, "0", "1" and so on, so that files of an earlier case
        // cannot stand in for what this one lacks.
        const QString resources = folder.filePath(QString::number(n++));
        QDir().mkpath(resources);
        if (!c.info.isEmpty())
            writeFile(resources + "/Info.plist", c.info);
        // With no pages the loop does not run and the QuorvikHelp folder is not made, which is
        // what the "no book folder" case needs.
        for (const QString& page : c.pages)
            writeFile(resources + "/QuorvikHelp/" + page, "<html><body><p>" + page.toUtf8() + "</p></body></html>");
        platform::Bundle::mainBundle().setResourcePath(resources);
        Help help;
        EXPECT_EQ(help.registerHelpBook(platform::Bundle::mainBundle()), c.status);
        // Whatever made the registration fail, the title stays unknown, so opening by it gives
        // fnfErr and no window.
        EXPECT_EQ(help.gotoPage(title, {}, {}), c.status == Help::noErr ? Help::noErr : Help::fnfErr);
        EXPECT_EQ(shownFile(help), c.status == Help::noErr ? resources + "/QuorvikHelp/index.html" : QString());
    }
}

TEST_F(HelpTest, PagesOpenByTitleOnlyOnceTheBookIsRegisteredAndByFullPathAlways)
{
    const QString filtering = builtBook() + "/filtering.html";
    Help help;
    EXPECT_EQ(help.gotoPage(title, {}, {}), Help::fnfErr);
    // The failed call must not leave an empty window behind.
    EXPECT_EQ(help.window(), nullptr);
    EXPECT_EQ(help.gotoPage({}, filtering, {}), Help::noErr);
    EXPECT_EQ(shownFile(help), filtering);

    ASSERT_EQ(help.registerHelpBook(platform::Bundle::mainBundle()), Help::noErr);
    struct Case {
        QString title;
        QString path;
        QString anchor;
        int status;
        QString shown; // the file shown after the call
    };
    const QString start = builtBook() + "/index.html";
    // The cases share one Help and run in order. The fourth leaves filtering.html at "keep" on
    // show, and the failing calls after it are expected to leave exactly that in place, so a new
    // case has to respect what comes before it.
    const Case cases[] = {
        {title, {}, {}, Help::noErr, start},
        {title, "filtering.html", {}, Help::noErr, filtering},
        {{}, start, {}, Help::noErr, start},
        {{}, filtering, "keep", Help::noErr, filtering},
        {"Other Help", {}, {}, Help::fnfErr, filtering},
        {title, "no-such-page.html", {}, Help::fnfErr, filtering},
        {title, "../Info.plist", {}, Help::fnfErr, filtering}, // not a page of the book
        {{}, builtBook() + "/no-such-page.html", {}, Help::fnfErr, filtering},
        {{}, "filtering.html", {}, Help::paramErr, filtering},
        {{}, {}, {}, Help::paramErr, filtering},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.title + " | " + c.path).toStdString());
        EXPECT_EQ(help.gotoPage(c.title, c.path, c.anchor), c.status);
        EXPECT_EQ(shownFile(help), c.shown);
        // A successful call sets the fragment to its own anchor, even to none. A failed one keeps
        // the "keep" of the fourth case.
        EXPECT_EQ(help.window()->browser()->source().fragment(), c.status == Help::noErr ? c.anchor : QString("keep"));
        EXPECT_TRUE(help.window()->isVisible());
    }
}

TEST_F(HelpTest, LinksAreFollowedAndBackAndForwardRetraceThem)
{
    Help help;
    ASSERT_EQ(help.registerHelpBook(platform::Bundle::mainBundle()), Help::noErr);
    ASSERT_EQ(help.gotoPage(title, {}, {}), Help::noErr);
    platform::HelpWindow* window = help.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* back = window->findChild<QToolButton*>("back");
    auto* forward = window->findChild<QToolButton*>("forward");
    auto* home = window->findChild<QToolButton*>("home");
    // The start page is the first entry of the history, so there is nowhere to go in either
    // direction yet.
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    clickLink(window->browser(), "filtering.html");
    EXPECT_EQ(shownFile(help), builtBook() + "/filtering.html");
    EXPECT_TRUE(back->isEnabled());
    clickLink(window->browser(), "command-line.html");
    EXPECT_EQ(shownFile(help), builtBook() + "/command-line.html");

    // The history is now index, filtering, command-line. Two steps back reach index, where back is
    // disabled again, and one step forward returns to filtering.
    back->click();
    EXPECT_EQ(shownFile(help), builtBook() + "/filtering.html");
    back->click();
    EXPECT_EQ(shownFile(help), builtBook() + "/index.html");
    EXPECT_FALSE(back->isEnabled());
    // A click on a disabled button does nothing, so the step forward would make no sense without
    // this.
    ASSERT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(shownFile(help), builtBook() + "/filtering.html");
    home->click();
    EXPECT_EQ(shownFile(help), builtBook() + "/index.html");
}

TEST_F(HelpTest, LinksOutOfTheBookOpenOnlyWebPagesInTheBrowser)
{
    const QString page = writeFile(folder.filePath("page.html"), R"(<html><body>
<p><a href="https://example.org/quorvik">web</a></p>
<p><a href="mailto:someone@example.org">mail</a></p>
<p><a href="other.html">other</a></p></body></html>)");
    writeFile(folder.filePath("other.html"), "<html><body><p>Other page</p></body></html>");
    Help help;
    // The page is opened by its full path, so no book has to be registered for this test.
    ASSERT_EQ(help.gotoPage({}, page, {}), Help::noErr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.window()));
    QTextBrowser* browser = help.window()->browser();
    {
        FakeXdgOpen xdgOpen;
        // The refused link first, so that it would show before the web page if it were handed over.
        clickLink(browser, "mailto:someone@example.org");
        clickLink(browser, "https://example.org/quorvik");
        EXPECT_EQ(xdgOpen.opened(1), QStringList{"https://example.org/quorvik"});
        // Neither outside link may replace the page, whether it was handed over or refused.
        EXPECT_EQ(shownFile(help), page);
        clickLink(browser, "other.html");
        EXPECT_EQ(shownFile(help), folder.filePath("other.html"));
        // The count is still one after the local link: that page opened in the help window and was
        // not handed over.
        EXPECT_EQ(xdgOpen.opened().size(), 1);
        EXPECT_EQ(visibleSheet<QMessageBox>(help.window()), nullptr);
    }
    // No browser takes it: the help window shows the address.
    browser->backward();
    FakeXdgOpen failing(3);
    clickLink(browser, "https://example.org/quorvik");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleSheet<QMessageBox>(help.window())) != nullptr; }));
    EXPECT_TRUE(box->informativeText().contains("https://example.org/quorvik")) << box->informativeText().toStdString();
    box->close();
}

TEST_F(HelpTest, WindowOpensBesideTheMainWindowWithinTheScreen)
{
    // Either means that the side is not checked, for screens where the window cannot stand clear
    // of the main one.
    enum class Side { Right, Left, Either };
    enum class Top { Level, ScreenTop, ScreenBottom };
    struct Case {
        const char* what;
        QRect screen; // the visible frame, in Qt's top-left coordinates
        QRect main;
        Side side;
        Top top;
    };
    // The help window's own size is 960x720.
    const Case cases[] = {
        {"room on the right", {0, 0, 2000, 1000}, {40, 60, 600, 500}, Side::Right, Top::Level},
        {"room on the left only", {0, 0, 2000, 1000}, {1300, 60, 600, 500}, Side::Left, Top::Level},
        {"no room beside: on the screen all the same",
         {0, 0, 1280, 800},
         {200, 100, 700, 500},
         Side::Either,
         Top::ScreenBottom},
        {"a screen smaller than the window", {0, 0, 800, 600}, {100, 100, 600, 400}, Side::Either, Top::ScreenTop},
        {"below a panel, on a second screen", {2000, 30, 1800, 970}, {2100, 10, 600, 500}, Side::Right, Top::ScreenTop},
    };
    const QString filtering = builtBook() + "/filtering.html";
    // In the first case the main window ends at 640, and 640 + 960 = 1600 fits within 2000. In the
    // second it covers 1300 to 1900, which leaves 100 on the right but 1300 on the left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame has to be set before the help opens, since the place is chosen then.
        // fromScreenRect converts the case's top-left coordinates to those that the override
        // takes.
        platform::overrideVisibleFrame(platform::fromScreenRect(c.screen));
        QMainWindow main;
        main.setGeometry(c.main);
        main.show();
        main.activateWindow();
        // The main window has to be up and active before the help opens, so that there is a window
        // to open beside.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        Help help;
        ASSERT_EQ(help.gotoPage({}, filtering, {}), Help::noErr);
        // The frame's position and decorations can be relied on once the window system has shown
        // the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help.window()));
        const QRect shown = help.window()->frameGeometry();
        const QRect beside = main.frameGeometry();
        EXPECT_TRUE(c.screen.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        if (c.side == Side::Right) {
            EXPECT_GT(shown.left(), beside.right());
        }
        if (c.side == Side::Left) {
            EXPECT_LT(shown.right(), beside.left());
        }
        // Its own size as far as the screen allows, level with the main window where it can be.
        const QSize decorations = shown.size() - help.window()->size();
        EXPECT_EQ(help.window()->size(), QSize(960, 720).boundedTo(c.screen.size() - decorations));
        // In the third case the main window's top is 100, and 100 + 720 passes the screen's 800,
        // so the window is moved up until it meets the bottom edge. In the last one the main
        // window's top is 10, above the screen's 30, so the window starts at 30.
        switch (c.top) {
        case Top::Level: EXPECT_EQ(shown.top(), beside.top()); break;
        case Top::ScreenTop: EXPECT_EQ(shown.top(), c.screen.top()); break;
        case Top::ScreenBottom: EXPECT_EQ(shown.bottom(), c.screen.bottom()); break;
        }
    }
    // Removes the override, so that later tests see the real screen again.
    platform::overrideVisibleFrame(std::nullopt);
}

TEST_F(HelpTest, PicturesFitThePageWidthAndNeverGrow)
{
    Help help;
    ASSERT_EQ(help.registerHelpBook(platform::Bundle::mainBundle()), Help::noErr);
    ASSERT_EQ(help.gotoPage(title, {}, {}), Help::noErr);
    platform::HelpWindow* window = help.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTextBrowser* browser = window->browser();

    // Each picture of the page: its own width and the width it is shown at.
    const auto pictures = [&] {
        QList<std::pair<int, qreal>> found;
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                    // The first number comes from the image file and the second from the format in
                    // the document. A picture that cannot be loaded has width 0 and fails the
                    // check for a positive width below.
                    found.append({QImage(builtBook() + '/' + image.name()).width(), image.width()});
                }
        return found;
    };
    struct Case {
        const char* what;
        int windowWidth;
        QString search;
    };
    // A search text brings up the results list, which takes width away from the page, so the
    // narrow windows are tried with and without it.
    const Case cases[] = {
        {"narrow, with search results", 640, "reminder"},
        {"narrower still", 420, {}},
        {"as small as it gets, with search results", 100, "reminder"},
        {"wide: the pictures at their own size", 1800, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->resize(c.windowWidth, 600);
        window->searchField()->setText(c.search);
        // Gives the window time to lay itself out and refit the pictures before they are measured.
        QTest::qWait(50);
        EXPECT_EQ(browser->horizontalScrollBar()->maximum(), 0);
        const auto found = pictures();
        // The fixed count makes sure that the loop below has pictures to check.
        ASSERT_EQ(found.size(), 3);
        for (const auto& [own, shown] : found) {
            EXPECT_GT(own, 0);
            EXPECT_LE(shown, browser->viewport()->width());
            // The 300 allows for the parts of the window beside the picture. One 900 wide must
            // keep its size in a window of 1800, since 1800 > 1200, and must shrink in one of 640.
            if (c.windowWidth > own + 300)
                EXPECT_EQ(shown, own);
            else
                EXPECT_LT(shown, own);
        }
    }
}

// The pages of the built book that hold every word, found by reading each page's text.
QSet<QString> pagesHolding(const QStringList& words)
{
    QSet<QString> pages;
    QDirIterator files(builtBook(), {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QTextDocument document;
        // The page is searched as rendered text, so words that stand only in its markup do not
        // count.
        document.setHtml(QString::fromUtf8(readFile(path)));
        // The title is not part of the plain text and is added. The space keeps it from joining
        // the last word of the page.
        const QString text = document.toPlainText() + ' ' + document.metaInformation(QTextDocument::DocumentTitle);
        if (std::all_of(words.begin(), words.end(),
                        [&](const QString& word) { return text.contains(word, Qt::CaseInsensitive); }))
            pages.insert(path);
    }
    return pages;
}

TEST_F(HelpTest, SearchListsExactlyThePagesHoldingEveryWord)
{
    Help help;
    ASSERT_EQ(help.registerHelpBook(platform::Bundle::mainBundle()), Help::noErr);
    ASSERT_EQ(help.gotoPage(title, {}, {}), Help::noErr);
    platform::HelpWindow* window = help.window();
    QListWidget* results = window->results();
    const QStringList queries[] = {{"filter"}, {"bad", "list"}, {"BCC"}, {"quorvik-extract", "--keep"}};
    for (const QStringList& words : queries) {
        SCOPED_TRACE(words.join(' ').toStdString());
        window->searchField()->clear();
        // The words are typed with two spaces between them, so the search must not take the gap
        // for an empty word.
        QTest::keyClicks(window->searchField(), words.join("  "));
        // isVisibleTo tells whether the list would show with its window, so the test need not wait
        // for the window to appear.
        EXPECT_TRUE(results->isVisibleTo(window));
        QSet<QString> listed;
        for (int row = 0; row < results->count(); ++row)
            listed.insert(results->item(row)->data(Qt::UserRole).toString());
        const QSet<QString> expected = pagesHolding(words);
        // Two empty sets would be equal, so a query that no page matches would prove nothing.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(listed, expected);
    }

    // The page that speaks of a thing most is listed first; choosing it shows it with the word
    // selected.
    window->searchField()->setText("quorvik-extract");
    ASSERT_GT(results->count(), 0);
    EXPECT_EQ(results->item(0)->data(Qt::UserRole).toString(), builtBook() + "/command-line.html");
    // This is row 1, the second entry. Choosing it shows that a click opens the page of the row
    // clicked and not simply the best match.
    const QRect first = results->visualItemRect(results->item(1));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(shownFile(help), results->item(1)->data(Qt::UserRole).toString());
    // The search ignores case, so the page may spell the word differently from the query.
    EXPECT_EQ(window->browser()->textCursor().selectedText().toLower(), "quorvik-extract");

    window->searchField()->setText("zzzq nothing");
    ASSERT_EQ(results->count(), 1);
    // The single row is a notice and not a page, so it can be neither selected nor clicked open.
    EXPECT_EQ(results->item(0)->flags(), Qt::NoItemFlags);
    window->searchField()->clear();
    EXPECT_FALSE(results->isVisibleTo(window));
}

// The background behind a block: its own, its table cell's, or the page's.
QColor backgroundOf(const QTextBlock& block, const QPalette& palette)
{
    if (block.blockFormat().background().style() != Qt::NoBrush)
        return block.blockFormat().background().color();
    QTextCursor cursor(block);
    // The cell's own background lies over the table's, so it is asked first. Outside a table
    // currentTable gives null and the page decides.
    if (QTextTable* table = cursor.currentTable()) {
        const QTextCharFormat cell = table->cellAt(cursor).format();
        if (cell.background().style() != Qt::NoBrush)
            return cell.background().color();
        if (table->format().background().style() != Qt::NoBrush)
            return table->format().background().color();
    }
    // The root frame carries a background set for the whole page. Without one the browser's base
    // colour shows through.
    const QTextFrameFormat page = block.document()->rootFrame()->frameFormat();
    return page.background().style() != Qt::NoBrush ? page.background().color() : palette.color(QPalette::Base);
}

TEST_F(HelpTest, EveryPageIsReadableInLightAndDarkPalettes)
{
    const QPalette original = QApplication::palette();
    const QPalette palettes[] = {original, darkPalette()};
    for (const QPalette& palette : palettes) {
        // The palette is set before the Help is made, so its window is built with these colours
        // from the start.
        QApplication::setPalette(palette);
        bool styled = false; // the book's stylesheet reached the window: its tables have its padding
        Help help;
        ASSERT_EQ(help.registerHelpBook(platform::Bundle::mainBundle()), Help::noErr);
        QDirIterator files(builtBook(), {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            ASSERT_EQ(help.gotoPage({}, path, {}), Help::noErr);
            QTextBrowser* browser = help.window()->browser();
            const QPalette shown = browser->palette();
            EXPECT_EQ(shown.color(QPalette::Base), palette.color(QPalette::Base));
            for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
                QTextCursor cursor(block);
                // One cell with the stylesheet's padding of 8 on any page is enough, so the flag
                // stays set once it is found.
                if (QTextTable* table = cursor.currentTable())
                    styled = styled || table->cellAt(cursor).format().toTableCellFormat().leftPadding() == 8;
                const QColor behind = backgroundOf(block, shown);
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    // Blank text has no visible strokes, so its colour does not matter.
                    if (fragment.text().trimmed().isEmpty())
                        continue;
                    const QTextCharFormat format = fragment.charFormat();
                    // Text without a colour of its own is drawn in the palette's text colour, so
                    // that is what has to stand out.
                    const QColor text = format.foreground().style() != Qt::NoBrush ? format.foreground().color()
                                                                                   : shown.color(QPalette::Text);
                    // A background on the text itself, as inline code may have, covers the one
                    // behind the block.
                    const QColor background =
                        format.background().style() != Qt::NoBrush ? format.background().color() : behind;
                    // 4.5 to 1 is the minimum contrast that the WCAG accessibility guidelines ask
                    // for at level AA for text of normal size.
                    EXPECT_GE(contrastRatio(text, background), 4.5)
                        << path.toStdString() << ": \"" << fragment.text().toStdString() << "\" in "
                        << text.name().toStdString() << " on " << background.name().toStdString();
                }
            }
        }
        EXPECT_TRUE(styled);
    }
    QApplication::setPalette(original);
}

} // namespace
