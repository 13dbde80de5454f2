// The documents' test fixtures (tests/fixtures/documents), made with LibreOffice 7.4 from sample.rtf,
// notes.rtf, links.html, longer-links.html and hyphens.fodt
// (`soffice --headless --convert-to docx|odt|pdf|html|rtf|doc`; links.* and longer-links.* with
// `--infilter="HTML (StarWriter)"`, password.pdf from links.rtf with the PDF export's EncryptFile and
// DocumentOpenPassword options), and what tests compare them by.
#pragma once

#include "core/extraction/AddressScanner.h"
#include "support/Files.h"
#include "support/Python.h"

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

// The text of links.html and of the documents LibreOffice made of it: a mailto: link's address
// after its text, unless the text shows it.
inline const QString linksText = QStringLiteral("Write to Contact us <sales@links.test> today.\n"
                                                "Or to shown@links.test as shown.\n");

// The text of longer-links.html and of the documents made of it: links whose text shows a longer
// address than theirs, which does not show theirs.
inline const QString longerLinksText =
    QStringLiteral("Write to joanna@example.org <anna@example.org> today.\n"
                   "Or to ben@example.org.uk <ben@example.org> or Cara, cara@example.org.\n");

inline QByteArray documentFixture(const char* name)
{
    const QByteArray bytes = readFile(QStringLiteral(QV_FIXTURES "/documents/") + QLatin1String(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return bytes;
}

// The address list the content pane's Clean makes of the text.
inline QStringList addressesOf(const QString& text)
{
    extraction::AddressLists lists;
    extraction::scanText(text, lists, {}, {});
    return lists.good();
}
