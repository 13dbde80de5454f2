// The help book as written: every page well-formed, titled and styled by the book's stylesheet,
// every link and image leading to a file of the book (and an anchor that is there), every page
// reachable from the start page and every picture used.
#include "support/PrintQString.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// readBook parses the book's HTML files into Page records keyed by clean absolute path, and the
// three tests compare those records with each other and with the disk. Link targets are cleaned in
// the same way as the keys, so a target can be looked up among the pages directly. Each test reads
// the book again and shares nothing but this constant. Its value is compared as text, so
// QV_HELP_BOOK has to be a clean absolute path without a trailing slash.
const QString book = QStringLiteral(QV_HELP_BOOK);

struct Link {
    QString target; // a file of the book, as a clean absolute path
    QString anchor;
    QString written;
};

struct Page {
    QString title;
    QStringList stylesheets;
    QSet<QString> anchors;
    QList<Link> links;
};

// Reads a page as the XHTML it is written in; a page that is not well-formed fails the test.
Page readPage(const QString& path)
{
    Page page;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    const QDir folder = QFileInfo(path).dir();
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // Both attributes can be the goal of a fragment. The name of a meta element labels
        // metadata and is no place on the page, so it is left out.
        for (const char* name : {"id", "name"})
            if (attributes.hasAttribute(name) && xml.name() != QLatin1String("meta"))
                page.anchors.insert(attributes.value(name).toString());
        // readElementText moves the reader on to the closing tag. An element inside the title
        // raises a parse error, which ends the loop and is reported below.
        if (xml.name() == QLatin1String("title"))
            page.title = xml.readElementText().trimmed();
        // The help window's rich text loads a stylesheet only when the link gives its type.
        const bool stylesheet = xml.name() == QLatin1String("link") &&
            attributes.value("rel") == QLatin1String("stylesheet") &&
            attributes.value("type") == QLatin1String("text/css");
        for (const char* name : {"href", "src"}) {
            if (!attributes.hasAttribute(name))
                continue;
            const QString written = attributes.value(name).toString();
            const QUrl url(written);
            // A bare "#keep" has an empty path and so leads to the page itself, while
            // "../index.html" in a subfolder is cleaned to the index.html one level up.
            const QString target = url.path().isEmpty() ? path : QDir::cleanPath(folder.filePath(url.path()));
            if (stylesheet)
                page.stylesheets.append(target);
            // A link with a scheme or a leading slash gets an empty target, which the link test
            // refuses. Stylesheets are listed here too, so they count as used files.
            page.links.append(
                {url.scheme().isEmpty() && !written.startsWith('/') ? target : QString(), url.fragment(), written});
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    return page;
}

QHash<QString, Page> readBook()
{
    QHash<QString, Page> pages;
    QDirIterator files(book, {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = QDir::cleanPath(files.next());
        pages.insert(path, readPage(path));
    }
    return pages;
}

TEST(HelpBookTest, PagesAreWellFormedTitledAndStyled)
{
    const QHash<QString, Page> pages = readBook();
    // Without these two an empty or misplaced folder would pass, since the loop below would have
    // nothing to check.
    ASSERT_TRUE(pages.contains(book + "/index.html"));
    ASSERT_TRUE(pages.contains(book + "/filtering.html"));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(it->title.isEmpty());
        // The whole list is compared, so a page with a second stylesheet, or with one whose link
        // lacks the type, fails as well.
        EXPECT_EQ(it->stylesheets, QStringList{book + "/help.css"});
    }
}

TEST(HelpBookTest, EveryLinkAndImageLeadsToAFileOfTheBook)
{
    const QHash<QString, Page> pages = readBook();
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        for (const Link& link : it->links) {
            SCOPED_TRACE((it.key() + ": " + link.written).toStdString());
            ASSERT_FALSE(link.target.isEmpty()) << "only relative links, which stay in the book";
            // The target is already cleaned, so a "../" that climbs out of the book shows here.
            // The slash keeps a sibling folder whose name merely begins like the book's from
            // matching.
            EXPECT_TRUE(link.target.startsWith(book + '/'));
            EXPECT_TRUE(QFileInfo(link.target).isFile());
            if (!link.anchor.isEmpty()) {
                // Looking up a missing page would give an empty Page, so this tells a link with an
                // anchor to something other than a page from a missing anchor.
                ASSERT_TRUE(pages.contains(link.target));
                EXPECT_TRUE(pages[link.target].anchors.contains(link.anchor));
            }
        }
    }
}

TEST(HelpBookTest, EveryPageIsReachedFromTheStartPageAndEveryPictureIsUsed)
{
    const QHash<QString, Page> pages = readBook();
    QSet<QString> reached{book + "/index.html"};
    QStringList toVisit{book + "/index.html"};
    QSet<QString> used;
    while (!toVisit.isEmpty()) {
        const QString page = toVisit.takeLast();
        for (const Link& link : pages.value(page).links) {
            used.insert(link.target);
            // A page is marked as reached when it is queued, so it is visited once and links that
            // lead in a circle do not keep the loop running.
            if (pages.contains(link.target) && !reached.contains(link.target)) {
                reached.insert(link.target);
                toVisit.append(link.target);
            }
        }
    }
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        EXPECT_TRUE(reached.contains(it.key())) << it.key().toStdString();
    QDirIterator files(book, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = QDir::cleanPath(files.next());
        if (!file.endsWith(".html")) {
            EXPECT_TRUE(used.contains(file)) << file.toStdString() << " is not used by any page";
        }
    }
}

} // namespace
