// The help window: pages, history, links and the search through the book.
#include "platform/HelpWindow.h"

#include "platform/Workspace.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {
namespace {

QToolButton* toolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip,
                        QKeySequence::StandardKey key)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setShortcut(key);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The window is the parent of its widgets and so frees them. Home gets UnknownKey, which stands
// for no key, so it has no shortcut.
HelpWindow::HelpWindow()
    : browser_(new QTextBrowser(this)),
      searchField_(new QLineEdit(this)),
      results_(new QListWidget(this)),
      back_(toolButton(this, "back", QStyle::SP_ArrowBack, qtTrId("help.back"), QKeySequence::Back)),
      forward_(toolButton(this, "forward", QStyle::SP_ArrowForward, qtTrId("help.forward"), QKeySequence::Forward)),
      home_(toolButton(this, "home", QStyle::SP_DirHomeIcon, qtTrId("help.home"), QKeySequence::UnknownKey))
{
    setObjectName(QStringLiteral("helpWindow"));
    // Closing only hides the window, which keeps its history; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(960, 720);

    // Links are followed here, so that pages of the book stay in this window and web addresses
    // go to the browser.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    // The start page is looked up at the click, so Home follows the book that showPage() set last.
    connect(home_, &QToolButton::clicked, this,
            [this] { browser_->setSource(QUrl::fromLocalFile(book_.startPage())); });
    // No page has been shown yet; from here on the browser's two history signals switch these
    // buttons.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    searchField_->setPlaceholderText(qtTrId("help.search"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setMaximumWidth(260);
    connect(searchField_, &QLineEdit::textChanged, this, &HelpWindow::search);
    // The action has no menu or button; adding it to the window is what makes its shortcut work
    // there.
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    addAction(find);
    connect(find, &QAction::triggered, searchField_, [this] { searchField_->setFocus(Qt::ShortcutFocusReason); });

    // A click emits itemClicked and the Enter key itemActivated; where the platform activates on a
    // click both arrive, which openResult() allows for.
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openResult(item->data(Qt::UserRole).toString()); });
    connect(results_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openResult(item->data(Qt::UserRole).toString()); });
    results_->hide();

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home_);
    bar->addStretch();
    bar->addWidget(searchField_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(results_);
    splitter->addWidget(browser_);
    // Index 1 is the browser: it takes the extra width when the window grows, and the results keep
    // theirs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 760});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
}

// The index belongs to a folder, so it is dropped only when the new book lies in another one;
// pages() builds it again at the next search. The book is set before the page because Home and the
// title are taken from it.
void HelpWindow::showPage(const QUrl& page, const HelpBook& book)
{
    if (book.folder != book_.folder) {
        indexed_ = false;
        pages_.clear();
    }
    book_ = book;
    home_->setEnabled(QFile::exists(book_.startPage()));
    setWindowTitle(book_.title.isEmpty() ? QStringLiteral("Quorvik") : book_.title);
    browser_->setSource(page);
    show();
    raise();
    activateWindow();
}

void HelpWindow::openLink(const QUrl& link)
{
    // Links in a page are mostly relative: on /book/a/one.html the link ../two.html becomes
    // /book/two.html. Only the resolved address tells whether the target is a local file.
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile())
        browser_->setSource(target);
    else
        Workspace::sharedWorkspace().openURL(target, Workspace::UrlOrigin::Outside, this);
}

void HelpWindow::openResult(const QString& path)
{
    // The row that says nothing was found carries no path.
    if (path.isEmpty())
        return;
    // A click may both click and activate the item: the page is opened once.
    if (browser_->source().toLocalFile() != path)
        browser_->setSource(QUrl::fromLocalFile(path));
    // The first word asked for is selected where it first appears.
    browser_->moveCursor(QTextCursor::Start);
    // find() goes forward from the cursor, hence the move to the start. Like search() it ignores
    // letter case. A word that occurs only in the page's title selects nothing.
    const QStringList words =
        searchField_->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (!words.isEmpty())
        browser_->find(words.first());
}

// The index is built at the first call and kept, so files changed on disk are not noticed until a
// book in another folder is shown. A file that can't be opened is left out.
const QList<HelpWindow::Page>& HelpWindow::pages()
{
    if (!indexed_) {
        QDirIterator files(book_.folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Parsing the HTML leaves the text as a reader sees it, so that a search doesn't count
            // tags and attributes.
            QTextDocument document;
            document.setHtml(QString::fromUtf8(file.readAll()));
            pages_.append({document.metaInformation(QTextDocument::DocumentTitle), path, document.toPlainText()});
        }
        // Set even when no page was found, so that an empty folder isn't walked again at each
        // keystroke.
        indexed_ = true;
    }
    return pages_;
}

// Runs at each change of the search field. A page is listed only if every word occurs in its text
// or title, and its rank is the sum of the counts: for "save file", 3 and 2 hits give 5, while 9
// and 0 leave the page out.
void HelpWindow::search(const QString& query)
{
    results_->clear();
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    results_->setVisible(!words.isEmpty());
    if (words.isEmpty())
        return;

    // The pointers lead into the index, which must not change while they are in use; only pages()
    // and showPage() change it.
    QList<std::pair<qsizetype, const Page*>> found;
    for (const Page& page : pages()) {
        qsizetype hits = 0;
        for (const QString& word : words) {
            const qsizetype count =
                page.text.count(word, Qt::CaseInsensitive) + page.title.count(word, Qt::CaseInsensitive);
            // One missing word rules the page out, so the hits of the words before it are dropped
            // too.
            if (count == 0) {
                hits = 0;
                break;
            }
            hits += count;
        }
        if (hits > 0)
            found.append({hits, &page});
    }
    // More hits come first; pages with equal hits are ordered by title as the user's language
    // sorts.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second->title.localeAwareCompare(b.second->title) < 0;
    });
    for (const auto& [hits, page] : found) {
        auto* item =
            new QListWidgetItem(page->title.isEmpty() ? QFileInfo(page->path).fileName() : page->title, results_);
        item->setData(Qt::UserRole, page->path);
    }
    if (found.isEmpty()) {
        auto* none = new QListWidgetItem(qtTrId("help.noResults"), results_);
        none->setFlags(Qt::NoItemFlags);
    }
}

} // namespace platform
