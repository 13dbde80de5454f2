// The outcome of reading a document for import: its plain text, or the reason it was refused.
#pragma once

#include <QString>

namespace platform {

struct DocumentText {
    QString text;
    QString error; // empty when the document was read

    bool ok() const { return error.isEmpty(); }
    static DocumentText refused(const QString& reason) { return {QString(), reason}; }
};

// Ends a table row in plain text: the tab that closed its last cell becomes the line break.
inline void appendRowEnd(QString& text)
{
    if (text.endsWith(u'\t'))
        text.back() = u'\n';
    else
        text.append(u'\n');
}

} // namespace platform
