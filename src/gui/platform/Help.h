// The help viewer: a registry of help books and the window that shows their pages. A bundle names
// its book in its information record (CFBundleHelpBookFolder, a folder of HTML pages among its
// resources, and CFBundleHelpBookName, the title the book is known by); the book's start page is
// the folder's index.html.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace platform {

class Bundle;
class HelpWindow;

struct HelpBook {
    QString title;
    QString folder;
    QString startPage() const { return folder + QStringLiteral("/index.html"); }
};

class Help
{
public:
    // Statuses of registering and opening: done, file not found, bad arguments.
    static constexpr int noErr = 0;
    static constexpr int fnfErr = -43;
    static constexpr int paramErr = -50;

    Help() = default;
    ~Help();
    Help(const Help&) = delete;
    Help& operator=(const Help&) = delete;

    // The application's help viewer. Tests may make viewers of their own.
    static Help& sharedHelp();

    // Makes the bundle's help book known under its title; fnfErr when the bundle names no book or
    // the book's start page is missing.
    int registerHelpBook(const Bundle& bundle);

    // With a book title and no path, opens that book's start page; with a title and a path
    // relative to the book, that page of it; with no title and a full path, that file. The anchor,
    // if any, is scrolled into view. fnfErr for a book that is not registered or a page that does
    // not exist in it, paramErr when neither title nor a full path is given.
    int gotoPage(const QString& bookTitle, const QString& path, const QString& anchor);

    // The window showing the pages, while it is open.
    HelpWindow* window() const;

private:
    // The registered book whose folder holds the file.
    std::optional<HelpBook> bookHolding(const QString& path) const;

    QList<HelpBook> books_;
    QPointer<HelpWindow> window_;
};

} // namespace platform
