// The documents' test fixtures (tests/fixtures/documents), made with LibreOffice.
#pragma once

#include "support/Files.h"

#include <gtest/gtest.h>

// The text that sample.rtf and sample.doc both hold.
inline const QString sampleText = QStringLiteral(u"Café “naïve” résumé – it’s — done.\n"
                                                 u"Second paragraph: write to anna.muller@example.org today.\n"
                                                 u"Name\tAddress\nJörg\tjorg@example.net\n"
                                                 u"Unicode only: 東京 and 😀 end.\n");

// The text of notes.rtf and notes.doc: the body, then a footnote, the header and footer, an endnote
// and a text box, each holding an address.
inline const QString notesText = QStringLiteral(u"Body text: body@notes.test and more after.\n"
                                                u"Second: second@notes.test end.\n"
                                                u"\tFootnote: footnote@notes.test\n"
                                                u"Header: head@notes.test\n"
                                                u"Footer: foot@notes.test\n"
                                                u"\tEndnote: endnote@notes.test\n"
                                                u"Text box: box@notes.test\n");

inline QByteArray documentFixture(const char* name)
{
    const QByteArray bytes = readFile(QStringLiteral(QV_FIXTURES "/documents/") + QLatin1String(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}
