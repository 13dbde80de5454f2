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

} // namespace platform
