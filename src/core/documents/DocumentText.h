// The outcome of reading a document for import: its plain text, or the reason it was refused.
#pragma once

#include <QString>

#include <functional>
#include <span>

namespace platform {

struct DocumentText {
    QString text;
    QString error; // empty when the document was read

    bool ok() const { return error.isEmpty(); }
    static DocumentText refused(const QString& reason) { return {QString(), reason}; }
};

// Where a reader that gives a document's text a part at a time hands each part, in order: the
// parts joined are the text, and each but the last ends with a line break, so that a part can be
// scanned on its own.
using TextPieces = std::function<void(QString piece)>;

// The parts of a word-processor document (body, footnotes, headers and footers, endnotes, text
// boxes) joined in that order, each part after the body beginning on a line of its own.
inline QString joinedStories(std::span<QString> stories)
{
    QString text = std::move(stories.front());
    for (QString& story : stories.subspan(1)) {
        if (story.isEmpty())
            continue;
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text += u'\n';
        text += story;
    }
    return text;
}

} // namespace platform
