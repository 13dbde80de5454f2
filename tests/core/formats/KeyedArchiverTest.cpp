// Keyed archives: what the archiver writes, read back by ours and by Python's plistlib; archives
// that plistlib writes in the forms other writers use; and archives and property lists built to
// make a reader crash, loop or allocate without bound, each refused.
#include "core/formats/KeyedArchiver.h"
#include "core/formats/PropertyList.h"
#include "support/PrintQString.h"
#include "support/Python.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

// Python that writes archive(top, objects) as a keyed archive to standard output, and bplist(...)
// for raw binary property lists built object by object.
const QString pythonWriter = R"(
import plistlib, struct, sys
from plistlib import UID
def xml(v):
    # plistlib writes UIDs in binary lists only; the XML form spells them {'CF$UID': n}.
    if isinstance(v, UID): return {'CF$UID': v.data}
    if isinstance(v, dict): return {k: xml(e) for k, e in v.items()}
    if isinstance(v, list): return [xml(e) for e in v]
    return v
def archive(top, objects, fmt=plistlib.FMT_BINARY, archiver='NSKeyedArchiver', version=100000):
    d = {'$archiver': archiver, '$version': version, '$top': top, '$objects': objects}
    sys.stdout.buffer.write(plistlib.dumps(xml(d) if fmt == plistlib.FMT_XML else d, fmt=fmt))
def cls(name, *supers):
    return {'$classname': name, '$classes': [name, *supers, 'NSObject']}
def bplist(objects, top=0, refsize=4):
    body = bytearray(b'bplist00'); offsets = []
    for o in objects:
        offsets.append(len(body)); body += o
    table = len(body)
    for o in offsets:
        body += struct.pack('>Q', o)
    body += bytes(6) + bytes([8, refsize]) + struct.pack('>QQQ', len(objects), top, table)
    sys.stdout.buffer.write(bytes(body))
)";

QByteArray pythonArchive(const QString& call)
{
    return runPython(pythonWriter + call);
}

TEST(KeyedArchiverTest, EncodedValuesDecodeAsTheyWere)
{
    const QVariantList nested{QString("a"), QVariantList{QString("b"), QVariant()}, QStringList{}};
    const QVariantList nestedDecoded{QString("a"), QVariantList{QString("b"), QVariant()}, QVariantList{}};
    struct Case {
        const char* name;
        QVariant object;
        QVariant decoded;
    };
    const Case objects[] = {
        {"empty string", QString(""), QString("")},
        {"text that reads like nil", QString("$null"), QString("$null")},
        {"non-ASCII", QString::fromUtf8("Zo\u00eb \U0001F600\n\t"), QString::fromUtf8("Zo\u00eb \U0001F600\n\t")},
        {"nil", QVariant(), QVariant()},
        {"empty list", QStringList{}, QVariantList{}},
        {"list with repeats", QStringList{"a@b.test", "a@b.test", ""},
         QVariantList{QString("a@b.test"), QString("a@b.test"), QString("")}},
        {"nested arrays and nil", nested, nestedDecoded},
    };
    KeyedArchiver archiver;
    for (const Case& c : objects)
        archiver.encodeObject(c.object, c.name);
    const int ints[] = {0, -1, 7, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int value : ints)
        archiver.encodeInt(value, QString("int %1").arg(value));
    archiver.encodeBool(true, "yes");
    archiver.encodeBool(false, "no");
    archiver.finishEncoding();
    EXPECT_TRUE(archiver.encodedData().startsWith("bplist00")) << "the binary form";

    KeyedUnarchiver unarchiver(archiver.encodedData());
    ASSERT_TRUE(unarchiver.isValid()) << unarchiver.error().toStdString();
    for (const Case& c : objects) {
        EXPECT_EQ(unarchiver.decodeObjectForKey(c.name), c.decoded) << c.name;
    }
    for (int value : ints)
        EXPECT_EQ(unarchiver.decodeIntForKey(QString("int %1").arg(value)), value);
    EXPECT_TRUE(unarchiver.decodeBoolForKey("yes"));
    EXPECT_FALSE(unarchiver.decodeBoolForKey("no"));
    // A key that is not there decodes as the defaults, and is no refusal.
    EXPECT_EQ(unarchiver.decodeObjectForKey("absent"), QVariant());
    EXPECT_FALSE(unarchiver.decodeBoolForKey("absent"));
    EXPECT_EQ(unarchiver.decodeIntForKey("absent"), 0);
    EXPECT_EQ(unarchiver.error(), "");
}

// Python resolves the archive's references by the published layout and prints the keys of $top
// in the file's order with their values.
TEST(KeyedArchiverTest, PlistlibReadsTheArchiveInEncodingOrder)
{
    KeyedArchiver archiver;
    archiver.encodeObject(QString("text"), "z");
    archiver.encodeObject(QStringList{"a", "text"}, "list");
    archiver.encodeBool(true, "flag");
    archiver.encodeObject(QVariant(), "nothing");
    archiver.encodeInt(-3, "number");
    archiver.encodeObject(QStringList{}, "a");
    archiver.finishEncoding();

    const QByteArray json = runPython(R"(
import json, plistlib, sys
from plistlib import UID
d = plistlib.loads(sys.stdin.buffer.read())
assert d['$archiver'] == 'NSKeyedArchiver' and d['$version'] == 100000, d
objects = d['$objects']
assert objects[0] == '$null'
def value(v):
    if not isinstance(v, UID):
        return v
    if v.data == 0:
        return None
    o = objects[v.data]
    if isinstance(o, str):
        return o
    c = objects[o['$class'].data]
    assert c['$classname'] == 'NSArray' and c['$classes'] == ['NSArray', 'NSObject'], c
    return [value(e) for e in o['NS.objects']]
print(json.dumps([[k, value(v)] for k, v in d['$top'].items()]))
)",
                                      archiver.encodedData());
    const QJsonArray expected{QJsonArray{"z", "text"},  QJsonArray{"list", QJsonArray{"a", "text"}},
                              QJsonArray{"flag", true}, QJsonArray{"nothing", QJsonValue::Null},
                              QJsonArray{"number", -3}, QJsonArray{"a", QJsonArray{}}};
    EXPECT_EQ(QJsonDocument::fromJson(json).array(), expected) << json.constData();
}

// Past 14 items a count takes an integer of its own, past 255 objects references take 2 bytes and
// past 65535 four; offsets grow the same way.
TEST(KeyedArchiverTest, LargeArchivesAreReadByBothReaders)
{
    QStringList list;
    for (int i = 0; i < 70000; ++i)
        list.append(QString::fromUtf8("n\u00e4me%1@ab.test").arg(i));
    KeyedArchiver archiver;
    archiver.encodeObject(list, "list");
    archiver.encodeObject(list.join('\n'), "text");
    archiver.finishEncoding();

    KeyedUnarchiver unarchiver(archiver.encodedData());
    EXPECT_EQ(unarchiver.decodeObjectForKey("list"), QVariant(list).toList());
    EXPECT_EQ(unarchiver.decodeObjectForKey("text"), list.join('\n'));
    const QByteArray python = runPython(R"(
import plistlib, sys
d = plistlib.loads(sys.stdin.buffer.read())
o = d['$objects']
items = [o[u.data] for u in o[d['$top']['list'].data]['NS.objects']]
print(len(items), items[0], items[-1], o[d['$top']['text'].data] == '\n'.join(items))
)",
                                        archiver.encodedData());
    EXPECT_EQ(QString::fromUtf8(python), QString::fromUtf8("70000 n\u00e4me0@ab.test n\u00e4me69999@ab.test True\n"));
}

// What other writers produce: strings as records, mutable arrays, the XML form.
TEST(KeyedArchiverTest, ReadsTheFormsOtherWritersUse)
{
    struct Case {
        const char* name;
        const char* python;
        QVariant decoded;
    };
    const Case cases[] = {
        {"plain string", "archive({'k': UID(1)}, ['$null', 'h\\u00e9llo \\U0001F600'])",
         QString::fromUtf8("h\u00e9llo \U0001F600")},
        {"NSMutableString record",
         "archive({'k': UID(1)}, ['$null', {'NS.string': 'x y', '$class': UID(2)}, cls('NSMutableString', 'NSString')])",
         QString("x y")},
        {"NSString record", "archive({'k': UID(1)}, ['$null', {'NS.string': '', '$class': UID(2)}, cls('NSString')])",
         QString("")},
        {"nil", "archive({'k': UID(0)}, ['$null'])", QVariant()},
        {"NSMutableArray of both string forms and nil",
         "archive({'k': UID(1)}, ['$null', {'NS.objects': [UID(2), UID(3), UID(0), UID(2)], '$class': UID(5)},"
         " 'a', {'NS.string': 'b', '$class': UID(4)}, cls('NSMutableString', 'NSString'),"
         " cls('NSMutableArray', 'NSArray')])",
         QVariantList{QString("a"), QString("b"), QVariant(), QString("a")}},
        {"XML form",
         "archive({'k': UID(1)}, ['$null', {'NS.objects': [UID(2)], '$class': UID(3)}, 'a', cls('NSArray')],"
         " fmt=plistlib.FMT_XML)",
         QVariantList{QString("a")}},
    };
    for (const Case& c : cases) {
        KeyedUnarchiver unarchiver(pythonArchive(c.python));
        ASSERT_TRUE(unarchiver.isValid()) << c.name << ": " << unarchiver.error().toStdString();
        EXPECT_EQ(unarchiver.decodeObjectForKey("k"), c.decoded) << c.name;
        EXPECT_EQ(unarchiver.error(), "") << c.name;
    }
}

// Arrays shared by many references are decoded once: thirty levels of arrays that each hold the
// next one twice would be 2^30 strings if each reference were decoded anew.
TEST(KeyedArchiverTest, SharedArraysAreDecodedOnce)
{
    KeyedUnarchiver unarchiver(pythonArchive(R"(
levels = 30
objects = ['$null', cls('NSArray')] + [{'NS.objects': [UID(i + 3), UID(i + 3)], '$class': UID(1)} for i in range(levels)] + ['leaf']
archive({'k': UID(2)}, objects)
)"));
    QVariant value = unarchiver.decodeObjectForKey("k");
    EXPECT_EQ(unarchiver.error(), "");
    int depth = 0;
    while (value.typeId() == QMetaType::QVariantList) {
        ASSERT_EQ(value.toList().size(), 2);
        value = value.toList().constFirst();
        ++depth;
    }
    EXPECT_EQ(depth, 30);
    EXPECT_EQ(value, QString("leaf"));
}

TEST(KeyedArchiverTest, RefusesArchivesItDoesNotUnderstand)
{
    struct Case {
        const char* name;
        const char* python;
    };
    // Each decodes "k" as an object; the archive itself is a keyed archive.
    const Case objects[] = {
        {"reference past the objects", "archive({'k': UID(2)}, ['$null', 'a'])"},
        {"element past the objects",
         "archive({'k': UID(1)}, ['$null', {'NS.objects': [UID(9)], '$class': UID(2)}, cls('NSArray')])"},
        {"array holding itself",
         "archive({'k': UID(1)}, ['$null', {'NS.objects': [UID(1)], '$class': UID(2)}, cls('NSArray')])"},
        {"arrays holding each other",
         "archive({'k': UID(1)}, ['$null', {'NS.objects': [UID(3)], '$class': UID(2)}, cls('NSArray'),"
         " {'NS.objects': [UID(1)], '$class': UID(2)}])"},
        {"arrays nested too deep",
         "archive({'k': UID(2)}, ['$null', cls('NSArray')] + [{'NS.objects': [UID(i + 3)], '$class': UID(1)} for i in range(100)] + ['x'])"},
        {"unknown class", "archive({'k': UID(1)}, ['$null', {'NS.keys': [], '$class': UID(2)}, cls('NSDictionary')])"},
        {"class that is a string",
         "archive({'k': UID(1)}, ['$null', {'NS.string': 'x', '$class': UID(2)}, 'NSString'])"},
        {"class reference to nil", "archive({'k': UID(1)}, ['$null', {'NS.string': 'x', '$class': UID(0)}])"},
        {"record without a class", "archive({'k': UID(1)}, ['$null', {'NS.string': 'x'}])"},
        {"NS.string that is no string",
         "archive({'k': UID(1)}, ['$null', {'NS.string': 5, '$class': UID(2)}, cls('NSString')])"},
        {"NS.objects that is no array",
         "archive({'k': UID(1)}, ['$null', {'NS.objects': 'a', '$class': UID(2)}, cls('NSArray')])"},
        {"element that is no reference",
         "archive({'k': UID(1)}, ['$null', {'NS.objects': ['a'], '$class': UID(2)}, cls('NSArray')])"},
        {"value under the key that is no reference", "archive({'k': 'a'}, ['$null'])"},
        {"object that is a number", "archive({'k': UID(1)}, ['$null', 12])"},
    };
    for (const Case& c : objects) {
        KeyedUnarchiver unarchiver(pythonArchive(c.python));
        ASSERT_TRUE(unarchiver.isValid()) << c.name;
        EXPECT_EQ(unarchiver.decodeObjectForKey("k"), QVariant()) << c.name;
        EXPECT_NE(unarchiver.error(), "") << c.name;
    }

    const Case scalars[] = {
        {"integer where a boolean is", "archive({'b': 1}, ['$null'])"},
        {"boolean where an integer is", "archive({'i': True}, ['$null'])"},
        {"integer past 32 bits", "archive({'i': 2**31}, ['$null'])"},
        {"negative integer past 32 bits", "archive({'i': -2**31 - 1}, ['$null'])"},
        {"real where an integer is", "archive({'i': 1.5}, ['$null'])"},
    };
    for (const Case& c : scalars) {
        KeyedUnarchiver unarchiver(pythonArchive(c.python));
        ASSERT_TRUE(unarchiver.isValid()) << c.name;
        EXPECT_FALSE(unarchiver.decodeBoolForKey("b")) << c.name;
        EXPECT_EQ(unarchiver.decodeIntForKey("i"), 0) << c.name;
        EXPECT_NE(unarchiver.error(), "") << c.name;
    }

    const Case containers[] = {
        {"another archiver", "archive({}, ['$null'], archiver='NSArchiver')"},
        {"another version", "archive({}, ['$null'], version=99999)"},
        {"objects not beginning with $null", "archive({}, ['a'])"},
        {"no objects", "archive({}, [])"},
        {"top that is no dictionary", "archive([], ['$null'])"},
        {"an array, not a dictionary", "sys.stdout.buffer.write(plistlib.dumps(['$null'], fmt=plistlib.FMT_BINARY))"},
        {"not a property list", "sys.stdout.buffer.write(b'mainContent')"},
        {"nothing", "pass"},
    };
    for (const Case& c : containers) {
        KeyedUnarchiver unarchiver(pythonArchive(c.python));
        EXPECT_FALSE(unarchiver.isValid()) << c.name;
        EXPECT_NE(unarchiver.error(), "") << c.name;
        EXPECT_EQ(unarchiver.decodeObjectForKey("k"), QVariant()) << c.name;
    }
}

// Binary property lists that libplist itself would not survive: it parses an object anew for
// every reference to it, recursively. Each is refused at once, by the unarchiver and by the
// general property-list reader alike.
TEST(KeyedArchiverTest, RefusesBinaryListsThatWouldExhaustTheParser)
{
    struct Case {
        const char* name;
        const char* python;
    };
    const Case cases[] = {
        // 2^26 copies of the leaf from 27 small objects: gigabytes.
        {"shared references",
         "bplist([bytes([0xa2]) + struct.pack('>II', i + 1, i + 1) for i in range(26)] + [b'\\x51x'])"},
        // A million arrays nested in one another overflow the stack.
        {"deep nesting", "bplist([bytes([0xa1]) + struct.pack('>I', i + 1) for i in range(1000000)] + [b'\\xa0'])"},
        {"array holding itself", "bplist([bytes([0xa1]) + struct.pack('>I', 0)])"},
        {"count of 2^62", "bplist([bytes([0xaf, 0x13]) + struct.pack('>Q', 2**62)])"},
        {"string longer than the file", "bplist([bytes([0x5f, 0x13]) + struct.pack('>Q', 2**40) + b'abc'])"},
        {"reference past the objects", "bplist([bytes([0xa1]) + struct.pack('>I', 7)])"},
        {"top past the objects", "bplist([b'\\x51x'], top=3)"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = pythonArchive(c.python);
        EXPECT_FALSE(KeyedUnarchiver(bytes).isValid()) << c.name;
        EXPECT_FALSE(platform::readPropertyList(bytes).isValid()) << c.name;
    }
}

} // namespace
