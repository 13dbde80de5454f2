// The help viewer's registry: books by title, pages by path, one window to show them in.
#include "gui/platform/Help.h"

#include "core/platform/Bundle.h"
#include "gui/platform/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace platform {

Help::~Help()
{
    // A widget can only go while the application object exists; the shared viewer outlives it.
    if (QCoreApplication::instance())
        delete window_.data();
}

Help& Help::sharedHelp()
{
    static Help help;
    return help;
}

// Adds the bundle's book, or replaces the one registered under the same title. The checks come
// before the removal, so a failed registration leaves the earlier book in place.
int Help::registerHelpBook(const Bundle& bundle)
{
    const QVariantMap info = bundle.infoDictionary();
    const QString folder = info.value(QStringLiteral("CFBundleHelpBookFolder")).toString();
    const QString title = info.value(QStringLiteral("CFBundleHelpBookName")).toString();
    if (folder.isEmpty() || title.isEmpty())
        return fnfErr;
    const HelpBook book{title, QDir::cleanPath(bundle.resourcePath() + QLatin1Char('/') + folder)};
    if (!QFileInfo(book.startPage()).isFile())
        return fnfErr;
    books_.removeIf([&](const HelpBook& known) { return known.title == title; });
    books_.append(book);
    return noErr;
}

HelpWindow* Help::window() const
{
    return window_;
}

std::optional<HelpBook> Help::bookHolding(const QString& path) const
{
    const QString file = QDir::cleanPath(path);
    // The added slash keeps a folder "/a/help" from claiming "/a/help2/x.html". If folders nest,
    // the book earliest in the list wins.
    for (const HelpBook& book : books_)
        if (file.startsWith(book.folder + QLatin1Char('/')))
            return book;
    return std::nullopt;
}

// With a title, the path is relative to that book's folder, and an empty one means its start page.
// Without a title the path must be absolute, else paramErr, and it need not belong to a registered
// book.
int Help::gotoPage(const QString& bookTitle, const QString& path, const QString& anchor)
{
    QString file;
    std::optional<HelpBook> book;
    if (!bookTitle.isEmpty()) {
        const auto known = std::find_if(books_.cbegin(), books_.cend(),
                                        [&](const HelpBook& candidate) { return candidate.title == bookTitle; });
        if (known == books_.cend())
            return fnfErr;
        book = *known;
        file = path.isEmpty() ? book->startPage() : QDir::cleanPath(book->folder + QLatin1Char('/') + path);
        // cleanPath has already resolved "..", so a path such as "../x.html" no longer begins with
        // the folder and is refused.
        if (!file.startsWith(book->folder + QLatin1Char('/')))
            return fnfErr;
    } else if (QFileInfo(path).isAbsolute()) {
        file = path;
        book = bookHolding(path);
    } else {
        return paramErr;
    }
    file = QDir::cleanPath(file);
    if (!QFileInfo(file).isFile())
        return fnfErr;

    // The viewer is created only after the page is found, so a failed request opens no window.
    if (!window_)
        window_ = new HelpWindow;
    QUrl page = QUrl::fromLocalFile(file);
    if (!anchor.isEmpty())
        page.setFragment(anchor);
    // A page outside the registered books is shown with an untitled book whose folder is the
    // page's own.
    window_->showPage(page, book ? *book : HelpBook{QString(), QFileInfo(file).path()});
    return noErr;
}

} // namespace platform
