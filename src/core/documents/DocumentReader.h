// Reading a file chosen for import as plain text, by its kind: plain text, RTF, Word (97-2003 and
// 2007 or newer), OpenDocument text, web page, PDF, saved message or mailbox.
#pragma once

#include "core/documents/DocumentText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// The kinds of document the import reads, one row each: how messages name the kind, its reader
// (called with the file's bytes, in DocumentReader.cpp) and the extensions of its files, in lower
// case and without the full stop. The dispatch, the refusal of other kinds, the open panel's file
// type and quorvik-extract all read this one table: a new reader is a new row. It is a list for a
// macro so that the extensions can be read without linking the readers (quorvik-extract tells
// documents apart on Qt Core alone).
#define QV_DOCUMENT_KINDS(KIND)                                                                                        \
    KIND("plain-text", readPlainText, "txt")                                                                           \
    KIND("RTF", readRtf, "rtf")                                                                                        \
    KIND("Word", readWordOrRtf, "doc")                                                                                 \
    KIND("Word", readDocx, "docx")                                                                                     \
    KIND("OpenDocument", readOdt, "odt")                                                                               \
    KIND("web page", readHtml, "html", "htm")                                                                          \
    KIND("PDF", readPdf, "pdf")                                                                                        \
    KIND("mail", readMailMessage, "eml")                                                                               \
    KIND("mail", readMailboxBytes, "mbox")

// The kind is told by the file name's last extension, in any case, and read by the reader of its
// row: plain text is decoded as decodePlainText() does, a .doc whose bytes are RTF (as some
// programs save them) is read as RTF, and a mailbox message by message. Other extensions are
// refused, and so are files that cannot be read, with the system's reason, and what is not a
// regular file, or (but for a mailbox) is larger than maximumReadSize.
DocumentText readDocument(const QString& path);

// The same for bytes already read; extension as it appears in the file name, without the dot.
DocumentText readDocumentBytes(const QByteArray& bytes, const QString& extension);

// The same, handing the text over a part at a time where its reader gives it so (a mailbox: a
// batch of messages at a time), so that the whole text of a large document is never held; the
// reason when the document is refused, in which case nothing was handed over.
QString readDocumentBytes(const QByteArray& bytes, const QString& extension, const TextPieces& pieces);

// The extensions readDocument() takes, in lower case, without the full stop.
inline QStringList documentExtensions()
{
#define QV_DOCUMENT_EXTENSIONS(label, reader, ...) __VA_ARGS__,
    return {QV_DOCUMENT_KINDS(QV_DOCUMENT_EXTENSIONS)};
#undef QV_DOCUMENT_EXTENSIONS
}

// Whether readDocument() takes files with this extension. (Inline, like the list, so that a program
// can tell documents apart without linking their readers.)
inline bool isReadableDocumentExtension(const QString& extension)
{
    return documentExtensions().contains(extension.toLower());
}

} // namespace platform
