// The German string table against the English one: every id of the English table, and every text
// of the interface files (which uic of Qt 6.4 looks up by its English text rather than its id), has
// a German text that is finished, not empty, with as many plural forms and the same placeholders,
// so that no window shows an id or an English text in German, nor drops a value.
#include "support/PrintQString.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct Entry {
    QStringList forms; // one text, or the plural forms
    bool finished = true;
};

QMap<QString, Entry> readTable(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QMap<QString, Entry> table;
    QXmlStreamReader xml(&file);
    QString id;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("message")) {
            id = xml.attributes().value("id").toString();
        } else if (xml.name() == QLatin1String("translation")) {
            Entry& entry = table[id];
            const QString type = xml.attributes().value("type").toString();
            entry.finished = type.isEmpty();
            // Either the text itself or numerusform children.
            QString text;
            while (!(xml.isEndElement() && xml.name() == QLatin1String("translation")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isEndElement() && xml.name() == QLatin1String("numerusform"))
                    entry.forms.append(std::exchange(text, {}));
            }
            if (entry.forms.isEmpty())
                entry.forms.append(text);
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return table;
}

// The texts of the interface files, each its own key.
QMap<QString, Entry> readInterfaceTexts(const QString& folder)
{
    QMap<QString, Entry> texts;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ui")})) {
        QFile file(folder + '/' + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string") &&
                xml.attributes().value("notr") != QLatin1String("true")) {
                const QString text = xml.readElementText();
                if (!text.isEmpty())
                    texts[text].forms = {text};
            }
        EXPECT_FALSE(xml.hasError()) << name.toStdString() << ": " << xml.errorString().toStdString();
    }
    return texts;
}

QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%L?(n|\\d)"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

TEST(GermanTableTest, EveryEnglishTextHasAFinishedGermanOne)
{
    QMap<QString, Entry> english = readTable(QStringLiteral(QV_RESOURCES "/quorvik_en.ts"));
    english.insert(readInterfaceTexts(QStringLiteral(QV_RESOURCES)));
    const QMap<QString, Entry> german = readTable(QStringLiteral(QV_RESOURCES "/quorvik_de.ts"));
    ASSERT_GT(english.size(), 0);
    QStringList missing;
    for (auto it = english.begin(); it != english.end(); ++it) {
        const QString& id = it.key();
        if (!german.contains(id)) {
            missing.append(id);
            continue;
        }
        const Entry& de = german[id];
        EXPECT_TRUE(de.finished) << id.toStdString() << " is not finished";
        EXPECT_EQ(de.forms.size(), it->forms.size()) << id.toStdString() << ": plural forms";
        for (const QString& form : de.forms)
            EXPECT_FALSE(form.trimmed().isEmpty()) << id.toStdString() << " is empty";
        // Each form fills the values its English form fills (a singular may leave out %n).
        for (qsizetype i = 0; i < std::min(de.forms.size(), it->forms.size()); ++i) {
            QSet<QString> wanted = placeholders(it->forms[i]);
            QSet<QString> got = placeholders(de.forms[i]);
            wanted.remove(QStringLiteral("n"));
            got.remove(QStringLiteral("n"));
            EXPECT_EQ(got, wanted) << id.toStdString() << " form " << i << ": " << de.forms[i].toStdString();
        }
    }
    EXPECT_TRUE(missing.isEmpty())
        << "ids of quorvik_en.ts and texts of the .ui files without a German text in quorvik_de.ts: "
        << missing.join(QStringLiteral(", ")).toStdString();
    QStringList extra;
    for (auto it = german.begin(); it != german.end(); ++it)
        if (!english.contains(it.key()))
            extra.append(it.key());
    EXPECT_TRUE(extra.isEmpty()) << "ids of quorvik_de.ts no longer in quorvik_en.ts nor a .ui file: "
                                 << extra.join(", ").toStdString();
}

} // namespace
