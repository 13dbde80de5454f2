// Drops of local files become a request to import them; text and other drops are inserted.
#include "extraction/EmailTextView.h"

#include <QMimeData>
#include <QUrl>

EmailTextView::EmailTextView(QWidget* parent) : QPlainTextEdit(parent)
{}

QStringList EmailTextView::localFiles(const QMimeData* source)
{
    QStringList paths;
    if (!source || !source->hasUrls())
        return paths;
    for (const QUrl& url : source->urls()) {
        if (!url.isLocalFile())
            return {};
        paths += url.toLocalFile();
    }
    return paths;
}

bool EmailTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return !localFiles(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void EmailTextView::insertFromMimeData(const QMimeData* source)
{
    const QStringList paths = localFiles(source);
    if (paths.isEmpty())
        QPlainTextEdit::insertFromMimeData(source);
    else
        emit filesDropped(paths);
}
