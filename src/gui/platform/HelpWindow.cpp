// The help window: pages, history, links and the search through the book.
#include "gui/platform/HelpWindow.h"

#include "gui/platform/Screen.h"
#include "gui/platform/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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

// The space between the help window and the window it opens beside.
constexpr int windowGap = 8;

// The window the user works in: the one in front, or the sheet's window under it, else the main window.
const QWidget* workingWindow(const QWidget* help)
{
    const QWidget* window = QApplication::activeWindow();
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    if (window && window != help)
        return window;
    for (const QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->isVisible() && qobject_cast<const QMainWindow*>(candidate))
            return candidate;
    return nullptr;
}

// The natural size of a picture the document has loaded.
QSize imageSize(QTextDocument* document, const QString& name)
{
    const QVariant image = document->resource(QTextDocument::ImageResource, QUrl(name));
    switch (image.typeId()) {
    case QMetaType::QImage: return image.value<QImage>().size();
    case QMetaType::QPixmap: return image.value<QPixmap>().size();
    default: return QImage::fromData(image.toByteArray()).size();
    }
}

} // namespace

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
    // Small enough for any screen, large enough for the search field and a readable column.
    setMinimumSize(480, 320);

    // Links are followed here, so that pages of the book stay in this window and web addresses
    // go to the browser.
    browser_->setOpenLinks(false);
    // Pictures are fitted to the page's width as the page loads and as the window is resized; the
    // fitting is no edit to undo.
    browser_->setUndoRedoEnabled(false);
    browser_->viewport()->installEventFilter(this);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::fitImagesToPage);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, this,
            [this] { browser_->setSource(QUrl::fromLocalFile(book_.startPage())); });
    back_->setEnabled(false);
    forward_->setEnabled(false);

    searchField_->setPlaceholderText(qtTrId("help.search"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setMaximumWidth(260);
    connect(searchField_, &QLineEdit::textChanged, this, &HelpWindow::search);
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    addAction(find);
    connect(find, &QAction::triggered, searchField_, [this] { searchField_->setFocus(Qt::ShortcutFocusReason); });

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
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 760});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
}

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
    if (!isVisible())
        placeBeside(workingWindow(this));
    show();
    raise();
    activateWindow();
}

void HelpWindow::placeBeside(const QWidget* window)
{
    if (!window)
        return;
    // In Qt's top-left screen coordinates. The help window's decorations are taken to be those of the
    // window beside it (same window manager), so that they fit on the screen as well.
    const QRect screen = toScreenRect(visibleFrame(window));
    const QRect beside = window->frameGeometry();
    const QMargins decorations(window->geometry().left() - beside.left(), window->geometry().top() - beside.top(),
                               beside.right() - window->geometry().right(),
                               beside.bottom() - window->geometry().bottom());
    const QRect room = screen.marginsRemoved(decorations);
    QRect frame(QPoint(), size().boundedTo(room.size()));

    const int roomRight = screen.right() - beside.right() - windowGap;
    const int roomLeft = beside.left() - screen.left() - windowGap;
    const int outerWidth = frame.width() + decorations.left() + decorations.right();
    if (outerWidth <= roomRight)
        frame.moveLeft(beside.right() + 1 + windowGap + decorations.left());
    else if (outerWidth <= roomLeft)
        frame.moveRight(beside.left() - 1 - windowGap - decorations.right());
    else if (roomRight >= roomLeft)
        frame.moveRight(room.right());
    else
        frame.moveLeft(room.left());
    // Level with the window's top, as far as the screen allows.
    frame.moveTop(std::clamp(window->geometry().top(), room.top(), room.bottom() + 1 - frame.height()));
    setGeometry(frame);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == browser_->viewport() && event->type() == QEvent::Resize)
        fitImagesToPage();
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::fitImagesToPage()
{
    QTextDocument* document = browser_->document();
    // The width the text may take, the same whether or not the vertical scroll bar shows, so that
    // fitting cannot make the bar come and go.
    const QScrollBar* bar = browser_->verticalScrollBar();
    const int barWidth = bar->isVisibleTo(browser_) ? 0 : browser_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QTextFrameFormat root = document->rootFrame()->frameFormat();
    const qreal pageWidth = browser_->viewport()->width() - barWidth - 2 * document->documentMargin() -
        root.leftMargin() - root.rightMargin() - 2 * (root.padding() + root.border());
    // The changes are made once the fragments have been read: a change of format may split them.
    struct Change {
        int position;
        int length;
        QTextImageFormat image;
    };
    QList<Change> changes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        const qreal width = pageWidth - paragraph.leftMargin() - paragraph.rightMargin() -
            paragraph.indent() * document->indentWidth() - paragraph.textIndent();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QSize natural = imageSize(document, image.name());
            if (natural.isEmpty())
                continue;
            const qreal shown = std::max<qreal>(1, std::min<qreal>(natural.width(), std::floor(width)));
            if (image.width() == shown)
                continue;
            image.setWidth(shown);
            image.setHeight(natural.height() * shown / natural.width());
            changes.append({fragment.position(), fragment.length(), image});
        }
    }
    for (const Change& change : changes) {
        QTextCursor cursor(document);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.image);
    }
}

void HelpWindow::openLink(const QUrl& link)
{
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile())
        browser_->setSource(target);
    else
        Workspace::sharedWorkspace().openURL(target, Workspace::UrlOrigin::Outside, this);
}

void HelpWindow::openResult(const QString& path)
{
    if (path.isEmpty())
        return;
    // A click may both click and activate the item: the page is opened once.
    if (browser_->source().toLocalFile() != path)
        browser_->setSource(QUrl::fromLocalFile(path));
    // The first word asked for is selected where it first appears.
    browser_->moveCursor(QTextCursor::Start);
    const QStringList words =
        searchField_->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (!words.isEmpty())
        browser_->find(words.first());
}

const QList<HelpWindow::Page>& HelpWindow::pages()
{
    if (!indexed_) {
        QDirIterator files(book_.folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QTextDocument document;
            document.setHtml(QString::fromUtf8(file.readAll()));
            pages_.append({document.metaInformation(QTextDocument::DocumentTitle), path, document.toPlainText()});
        }
        indexed_ = true;
    }
    return pages_;
}

void HelpWindow::search(const QString& query)
{
    results_->clear();
    const QStringList words = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    results_->setVisible(!words.isEmpty());
    if (words.isEmpty())
        return;

    QList<std::pair<qsizetype, const Page*>> found;
    for (const Page& page : pages()) {
        qsizetype hits = 0;
        for (const QString& word : words) {
            const qsizetype count =
                page.text.count(word, Qt::CaseInsensitive) + page.title.count(word, Qt::CaseInsensitive);
            if (count == 0) {
                hits = 0;
                break;
            }
            hits += count;
        }
        if (hits > 0)
            found.append({hits, &page});
    }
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
