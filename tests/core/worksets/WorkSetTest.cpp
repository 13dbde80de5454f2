// Work-set files: the twelve keys in order with their kinds as an independent reader sees them,
// the round trip, work sets written by another writer in both string forms, missing keys, and
// files whose keys hold the wrong kinds; the drafts last made, kept under keys of their own.
#include "core/worksets/WorkSet.h"
#include "support/PrintQString.h"
#include "support/PrintWorkSet.h"
#include "support/Python.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

WorkSet sampleSet()
{
    WorkSet set;
    set.mainContent = QString::fromUtf8("zo\u00eb@ab.test\nli@ab.test\n");
    set.mainContentArrayOfEmails = {QString::fromUtf8("zo\u00eb@ab.test"), "li@ab.test"};
    set.mainContentIsDirty = false;
    set.removeContent = "Remove li@ab.test, please";
    set.removeContentArrayOfEmails = {"old@ab.test"};
    set.removeContentIsDirty = true;
    set.subject = "Spring $null %1";
    set.message = "Dear all,\n\nSee you.";
    set.batchEmailNumbers = 4;
    set.toField = "me@ab.test";
    set.whichField = 2;
    set.fromEmail = "me@ab.test";
    return set;
}

TEST(WorkSetTest, FileHoldsTheTwelveKeysInOrderWithTheirKinds)
{
    WorkSet set = sampleSet();
    set.subject = "";
    set.fromEmail.reset();
    // plistlib resolves each reference; plain values are told apart from references.
    const QByteArray json = runPython(R"(
import json, plistlib, sys
from plistlib import UID
d = plistlib.loads(sys.stdin.buffer.read())
objects = d['$objects']
def value(v):
    if v.data == 0:
        return None
    o = objects[v.data]
    return o if isinstance(o, str) else [objects[e.data] for e in o['NS.objects']]
print(json.dumps([[k, 'object', value(v)] if isinstance(v, UID) else [k, type(v).__name__, v] for k, v in d['$top'].items()]))
)",
                                      archiveWorkSet(set));
    const QJsonArray expected{
        QJsonArray{"mainContent", "object", set.mainContent},
        QJsonArray{"mainContentArrayOfEmails", "object", QJsonArray::fromStringList(set.mainContentArrayOfEmails)},
        QJsonArray{"mainContentIsDirty", "bool", false},
        QJsonArray{"RemoveContent", "object", set.removeContent},
        QJsonArray{"RemoveContentArrayOfEmails", "object", QJsonArray{"old@ab.test"}},
        QJsonArray{"RemoveContentIsDirty", "bool", true},
        QJsonArray{"subject", "object", ""},
        QJsonArray{"message", "object", set.message},
        QJsonArray{"batchEmailNumbers", "int", 4},
        QJsonArray{"toField", "object", "me@ab.test"},
        QJsonArray{"whichField", "int", 2},
        QJsonArray{"fromEmail", "object", QJsonValue::Null},
    };
    EXPECT_EQ(QJsonDocument::fromJson(json).array(), expected) << json.constData();
}

TEST(WorkSetTest, ReadsBackWhatItWrote)
{
    WorkSet withoutSender = sampleSet();
    withoutSender.fromEmail.reset();
    // The drafts last made, under keys of their own; the sender is also one of the list's addresses.
    WorkSet withDrafts = sampleSet();
    withDrafts.drafts = {"li@ab.test", {"1.2@host", "3.4@host"}, {"aa", "bb"}};
    for (const WorkSet& set : {sampleSet(), withoutSender, WorkSet(), withDrafts}) {
        const WorkSetReading reading = readWorkSet(archiveWorkSet(set));
        EXPECT_TRUE(reading.ok()) << reading.error.toStdString();
        EXPECT_EQ(reading.set, set);
    }
}

// Another writer's work sets: strings as plain string objects, or as NSMutableString records in
// NSMutableArrays, as the desktop's own archiver writes mutable ones.
TEST(WorkSetTest, ReadsWorkSetsOfAnotherWriterInBothStringForms)
{
    const QString writer = R"(
import plistlib, sys
from plistlib import UID
records = sys.argv[1] == 'records'
objects = ['$null']
def string(s):
    if records:
        objects.append({'NS.string': s, '$class': UID(1)})
    else:
        objects.append(s)
    return UID(len(objects) - 1)
def array(strings):
    refs = [string(s) for s in strings]
    objects.append({'NS.objects': refs, '$class': UID(2)})
    return UID(len(objects) - 1)
objects += [{'$classname': 'NSMutableString', '$classes': ['NSMutableString', 'NSString', 'NSObject']},
            {'$classname': 'NSMutableArray', '$classes': ['NSMutableArray', 'NSArray', 'NSObject']}]
top = {'fromEmail': string('me@ab.test'), 'whichField': 2, 'toField': string('me@ab.test'),
       'batchEmailNumbers': 4, 'message': string('Dear all,\n\nSee you.'), 'subject': string('Spring $null %1'),
       'RemoveContentIsDirty': True, 'RemoveContentArrayOfEmails': array(['old@ab.test']),
       'RemoveContent': string('Remove li@ab.test, please'), 'mainContentIsDirty': False,
       'mainContentArrayOfEmails': array(['zo\u00eb@ab.test', 'li@ab.test']),
       'mainContent': string('zo\u00eb@ab.test\nli@ab.test\n')}
d = {'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': top, '$objects': objects}
sys.stdout.buffer.write(plistlib.dumps(d, fmt=plistlib.FMT_BINARY))
)";
    for (const char* form : {"strings", "records"}) {
        const WorkSetReading reading =
            readWorkSet(runPython(QString("import sys; sys.argv = ['', '%1']\n").arg(form) + writer));
        EXPECT_TRUE(reading.ok()) << form << ": " << reading.error.toStdString();
        EXPECT_EQ(reading.set, sampleSet()) << form;
    }
}

TEST(WorkSetTest, MissingKeysReadAsTheDefaults)
{
    const WorkSetReading reading = readWorkSet(runPython(R"(
import plistlib, sys
from plistlib import UID
d = {'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': {'mainContent': UID(1), 'fromEmail': UID(0)},
     '$objects': ['$null', 'text']}
sys.stdout.buffer.write(plistlib.dumps(d, fmt=plistlib.FMT_BINARY))
)"));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    WorkSet expected;
    expected.mainContent = "text";
    EXPECT_EQ(reading.set, expected);
}

TEST(WorkSetTest, KeyOfTheWrongKindRefusesTheWholeFile)
{
    struct Case {
        const char* name;
        const char*
            top; // replaces one key of a valid work set; objects 1 "text", 2 an array of "text" and 3 ["text", nil]
    };
    const Case cases[] = {
        {"text that is an array", "'mainContent': UID(2)"},
        {"list that is a string", "'mainContentArrayOfEmails': UID(1)"},
        {"list holding nil", "'RemoveContentArrayOfEmails': UID(3)"},
        {"flag that is an integer", "'mainContentIsDirty': 1"},
        {"index that is a string reference", "'batchEmailNumbers': UID(1)"},
        {"tag past 32 bits", "'whichField': 2**32"},
        {"sender that is an array", "'fromEmail': UID(2)"},
        {"subject that is a plain string", "'subject': 'text'"},
    };
    for (const Case& c : cases) {
        const QString script = QString(R"(
import plistlib, sys
from plistlib import UID
top = {'mainContent': UID(1), 'mainContentArrayOfEmails': UID(2), 'subject': UID(1), 'fromEmail': UID(1)}
top.update({%1})
objects = ['$null', 'text', {'NS.objects': [UID(1)], '$class': UID(4)}, {'NS.objects': [UID(1), UID(0)], '$class': UID(4)},
           {'$classname': 'NSArray', '$classes': ['NSArray', 'NSObject']}]
d = {'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': top, '$objects': objects}
sys.stdout.buffer.write(plistlib.dumps(d, fmt=plistlib.FMT_BINARY))
)")
                                   .arg(c.top);
        const WorkSetReading reading = readWorkSet(runPython(script));
        EXPECT_FALSE(reading.ok()) << c.name;
        EXPECT_EQ(reading.set, WorkSet()) << c.name;
    }
}

TEST(WorkSetTest, CleanedSetHoldsTheListAsThePaneShowsIt)
{
    const WorkSet set = cleanedWorkSet({"a@b.test", "c@d.test"});
    EXPECT_EQ(set.mainContent, "a@b.test\nc@d.test\n");
    EXPECT_EQ(set.mainContentArrayOfEmails, QStringList({"a@b.test", "c@d.test"}));
    EXPECT_FALSE(set.mainContentIsDirty);
    EXPECT_EQ(set.removeContent, "");
    EXPECT_FALSE(set.fromEmail);
    EXPECT_EQ(cleanedWorkSet({}).mainContent, "");
}

// The command-line tool writes a cleaned set from the scan's UTF-8 lines, in pieces: the same
// bytes as from the list, for ASCII and other addresses, a lone surrogate, one address and none,
// and lists whose text is converted, or written straight from the lines, in several pieces (a
// piece may end inside a character).
TEST(WorkSetTest, CleanedSetFromLinesIsTheSameFile)
{
    const QString lone = QString(QChar(0xDC01)) + QStringLiteral("@x.test");
    const auto many = [](int count, const char* pattern) {
        QStringList addresses;
        for (int i = 0; i < count; ++i)
            addresses << QString::fromUtf8(pattern).arg(i);
        return addresses;
    };
    const QStringList cases[] = {
        {},
        {"a@b.test"},
        {"a@b.test", "c@d.test", "e@f.test"},
        {QString::fromUtf8("zoë@ab.test"), "li@ab.test", QString::fromUtf8("😀@x.test"), lone},
        many(60000, "a%1@b.test"),
        many(60000, "😀€ë%1@b.test"),
    };
    const QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("cleaned.qvdc"));
    for (const QStringList& addresses : cases) {
        ASSERT_EQ(writeCleanedWorkSet(path, extraction::Utf8Lines::fromList(addresses)), QString());
        QFile file(QString::fromLocal8Bit(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), archiveWorkSet(cleanedWorkSet(addresses)))
            << addresses.size() << " addresses from " << addresses.value(0).toStdString();
    }
    // With the drafts made from it, whose sender is one of the addresses too.
    const DraftRun drafts{"c@d.test", {"1.2@host"}, {"aa"}};
    ASSERT_EQ(writeCleanedWorkSet(path, extraction::Utf8Lines::fromList(cases[2]), drafts), QString());
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const WorkSetReading reading = readWorkSet(file.readAll());
    WorkSet expected = cleanedWorkSet(cases[2]);
    expected.drafts = drafts;
    expected.fromEmail = drafts.sender; // opening the set selects the sender of its drafts
    EXPECT_EQ(reading.set, expected);
}

} // namespace
