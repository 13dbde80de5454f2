// Property lists from outside: what libplist reads is read, and input that would overrun its
// recursion, expand without bound or trip its assertions is refused before libplist sees it.
#include "core/formats/PropertyList.h"

#include "support/NestedPropertyList.h"

#include <gtest/gtest.h>

namespace {

using platform::PropertyListFormat;
using platform::readPropertyList;
using platform::writePropertyList;

// An array nested `depth` levels deep, the innermost holding a string.
QVariant nested(int depth)
{
    QVariant value = QString("inner");
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// A binary list of one UTF-16 string, 'a' and the character given: the object, its offset table
// and the trailer.
QByteArray utf16StringList(char second)
{
    return QByteArray("bplist00\x62\0a\0", 12) + second + '\x08' + QByteArray("\0\0\0\0\0\0\x01\x01", 8) +
        QByteArray("\0\0\0\0\0\0\0\x01", 8) + QByteArray(8, '\0') + QByteArray("\0\0\0\0\0\0\0\x0d", 8);
}

TEST(PropertyListTest, ListsAsDeepAsProgramsWriteThemAreRead)
{
    for (PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        const QVariantMap value{{"MailAccounts", QVariantList{QVariantMap{{"AccountName", "A"}, {"isActive", true}}}},
                                {"deep", nested(400)}};
        EXPECT_EQ(readPropertyList(writePropertyList(value, format)), value);
    }
    // Nesting checks see through comments, empty elements, the declaration and the DOCTYPE.
    EXPECT_EQ(readPropertyList("<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//x//EN\" \"a.dtd\">\n"
                               "<plist version=\"1.0\"><!-- <array><array> --><array><array/><dict/>"
                               "<string>a > b &amp; \"c\"</string></array></plist>"),
              QVariant(QVariantList{QVariantList{}, QVariantMap{}, QString("a > b & \"c\"")}));
}

TEST(PropertyListTest, HostileInputIsRefusedBeforeLibplistSeesIt)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"XML nested 200,000 deep", nestedXmlPropertyList(200000)},
        {"binary nested 100,000 deep", nestedBinaryPropertyList(100000)},
        {"XML just past the limit", nestedXmlPropertyList(513)},
        {"binary just past the limit", nestedBinaryPropertyList(514)},
        {"binary sharing each level twice (2^60 nodes expanded)", nestedBinaryPropertyList(60, true)},
        {"binary whose array holds itself",
         [] {
             QByteArray bytes = nestedBinaryPropertyList(2);
             bytes[9] = 0; // the top array's reference now points at the top array
             bytes[10] = 0;
             bytes[11] = 0;
             bytes[12] = 0;
             return bytes;
         }()},
        {"binary cut short", nestedBinaryPropertyList(3).left(20)},
        // libplist asserts on it.
        {"binary UTF-16 string holding a NUL character", utf16StringList('\0')},
        {"XML key holding a NUL character", QByteArray("<plist><dict><key>a\0b</key><true/></dict></plist>", 49)},
        // libplist skips each of these whole, so that the end tag in it would count for a reader
        // that does not: 300,000 levels for libplist, one for such a reader.
        {"XML hiding end tags in processing instructions", nestedXmlPropertyList(300000, "<?x ></array>?>")},
        {"XML hiding end tags in a DOCTYPE's internal subset", nestedXmlPropertyList(300000, "<!DOCTYPE [></array>]>")},
        {"XML hiding end tags in quoted attributes", nestedXmlPropertyList(300000, "<true a=\"></array>\"/>")},
        {"XML hiding end tags in quotes in a boolean",
         nestedXmlPropertyList(300000, "<true>\"</true></array>\"</true>")},
        {"XML hiding end tags in comments", nestedXmlPropertyList(300000, "<!-- </array> -->")},
        {"XML hiding end tags in CDATA",
         nestedXmlPropertyList(300000, "<string><![CDATA[</string></array>]]></string>")},
        {"XML with mismatched end tags", nestedXmlPropertyList(300000, "</dict>")},
        {"XML with a processing instruction inside", "<plist><?x?><array/></plist>"},
        {"XML with text in an array", "<plist><array>x</array></plist>"},
        {"XML with an unknown declaration", "<plist><!ENTITY a \"b\"><array/></plist>"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(readPropertyList(c.bytes).isValid()) << c.what;
    EXPECT_EQ(readPropertyList(nestedBinaryPropertyList(3)), QVariant(QVariantList{QVariantList{QVariantList{}}}));
    EXPECT_EQ(readPropertyList(utf16StringList('x')), QVariant("ax"));
}

} // namespace
