// The help window: a help book's pages in a text browser, with back, forward and the start page,
// and a search through the book that lists the pages holding every word asked for. It opens beside
// the main window, and the pictures of a page shrink to the page's width.
#pragma once

#include "gui/platform/Help.h"

#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace platform {

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    HelpWindow();

    // Shows the page of the book and brings the window to the front; a window that was not on the
    // screen opens beside the window the user works in. The search looks through the book's
    // folder; the start button leads to its start page.
    void showPage(const QUrl& page, const HelpBook& book);

    // Lists the pages of the book that hold every word of the query, those holding them most
    // often first; an empty query hides the list.
    void search(const QString& query);

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* searchField() const { return searchField_; }
    QListWidget* results() const { return results_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QString title;
        QString path;
        QString text;
    };
    void placeBeside(const QWidget* window);
    void fitImagesToPage();
    void openLink(const QUrl& link);
    void openResult(const QString& path);
    const QList<Page>& pages();

    QTextBrowser* browser_;
    QLineEdit* searchField_;
    QListWidget* results_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* home_;
    HelpBook book_;
    QList<Page> pages_;
    bool indexed_ = false;
};

} // namespace platform
