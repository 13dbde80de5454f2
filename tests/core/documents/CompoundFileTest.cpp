// The compound-file container: streams read back whole from regular sectors, the mini stream and
// beyond the header's list of allocation sectors, and damaged chains refused instead of followed.
#include "core/documents/CompoundFile.h"

#include "bench/documents/DocumentWriter.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include "support/PrintQString.h"

using platform::CompoundFile;

namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

quint32 headerValue(const QByteArray& file, int offset)
{
    return qFromLittleEndian<quint32>(file.constData() + offset);
}

// Sets the allocation-table entry of a sector (the table's first sector holds entries 0-127).
void setFatEntry(QByteArray& file, quint32 sector, quint32 value)
{
    const qsizetype firstFatSector = headerValue(file, 0x4C);
    qToLittleEndian(value, file.data() + (firstFatSector + 1) * 512 + 4 * sector);
}

} // namespace

TEST(CompoundFile, ReadsStreamsOfEverySize)
{
    // 4095 bytes still go to the mini stream, 4096 to regular sectors; 8 MB needs more
    // allocation-table sectors than the header lists.
    const std::vector<std::pair<QString, QByteArray>> streams = {
        {QStringLiteral("Empty"), QByteArray()},     {QStringLiteral("One"), pattern(1)},
        {QStringLiteral("MiniEdge"), pattern(4095)}, {QStringLiteral("RegularEdge"), pattern(4096)},
        {QStringLiteral("Odd"), pattern(100001)},    {QStringLiteral("Large"), pattern(8 * 1024 * 1024)},
    };
    const QByteArray file = docwriter::compoundFile(streams);
    ASSERT_GT(headerValue(file, 0x48), 0u) << "the file should need DIFAT sectors";
    const CompoundFile container(file);
    ASSERT_EQ(container.error(), QString());
    for (const auto& [name, data] : streams) {
        SCOPED_TRACE(qPrintable(name));
        QString error;
        const std::optional<QByteArray> read = container.stream(name, &error);
        ASSERT_TRUE(read.has_value()) << qPrintable(error);
        EXPECT_TRUE(*read == data);
    }
}

TEST(CompoundFile, FindsStreamsByNameInAnyCase)
{
    const CompoundFile container(docwriter::compoundFile({{QStringLiteral("WordDocument"), pattern(10)}}));
    EXPECT_TRUE(container.hasStream(u"worddocument"));
    EXPECT_FALSE(container.hasStream(u"1Table"));
    QString error;
    EXPECT_FALSE(container.stream(u"1Table", &error).has_value());
    EXPECT_TRUE(error.contains(QLatin1String("no stream \"1Table\""))) << qPrintable(error);
}

TEST(CompoundFile, RefusesDamagedContainers)
{
    const QByteArray good =
        docwriter::compoundFile({{QStringLiteral("Small"), pattern(100)}, {QStringLiteral("Big"), pattern(20000)}});
    const quint32 directory = headerValue(good, 0x30);

    QByteArray directoryLoop = good;
    setFatEntry(directoryLoop, directory, directory);
    QByteArray directoryOutside = good;
    setFatEntry(directoryOutside, directory, 0x7FFFFFFF);
    QByteArray badVersion = good;
    badVersion[0x1A] = 5;
    QByteArray tooManyFatSectors = good;
    qToLittleEndian<quint32>(0x00FFFFFF, tooManyFatSectors.data() + 0x2C);
    QByteArray fatOutside = good;
    qToLittleEndian<quint32>(0x00FFFFFF, fatOutside.data() + 0x4C);

    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"no signature", QByteArray(1024, 'x'), "not a compound document"},
        {"header only in part", good.left(300), "not a compound document"},
        {"unknown version", badVersion, "unknown format version"},
        {"directory chain loops", directoryLoop, "directory is broken"},
        {"directory chain leaves the file", directoryOutside, "directory is broken"},
        {"more allocation sectors than the file has", tooManyFatSectors, "header is not valid"},
        {"allocation sector beyond the end", fatOutside, "allocation table lies outside"},
        {"cut inside the directory", good.left(1024 + 200), "directory is incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CompoundFile container(c.bytes);
        EXPECT_TRUE(container.error().contains(QLatin1String(c.reason))) << qPrintable(container.error());
        EXPECT_FALSE(container.hasStream(u"Small"));
    }
}

TEST(CompoundFile, RefusesStreamsWhoseChainsAreBroken)
{
    QByteArray file =
        docwriter::compoundFile({{QStringLiteral("Small"), pattern(100)}, {QStringLiteral("Big"), pattern(20000)}});
    const CompoundFile intact(file);
    ASSERT_EQ(intact.error(), QString());
    // The big stream's sectors follow the one sector of the mini stream (the root entry's data);
    // loop its second sector back to itself.
    const quint32 miniStreamStart = headerValue(file, 512 * (headerValue(file, 0x30) + 1) + 0x74);
    const quint32 bigStart = miniStreamStart + 1;
    setFatEntry(file, bigStart + 1, bigStart + 1);
    const CompoundFile damaged(file);
    ASSERT_EQ(damaged.error(), QString());
    QString error;
    EXPECT_FALSE(damaged.stream(u"Big", &error).has_value());
    EXPECT_TRUE(error.contains(QLatin1String("\"Big\" is incomplete"))) << qPrintable(error);
    EXPECT_TRUE(damaged.stream(u"Small", &error).has_value());
}

TEST(CompoundFile, RefusesStreamsCutShort)
{
    const QByteArray file =
        docwriter::compoundFile({{QStringLiteral("Small"), pattern(100)}, {QStringLiteral("Big"), pattern(20000)}});
    const QByteArray cut = file.left(file.size() - 1000);
    const CompoundFile truncated(cut);
    ASSERT_EQ(truncated.error(), QString());
    QString error;
    EXPECT_FALSE(truncated.stream(u"Big", &error).has_value());
    EXPECT_TRUE(error.contains(QLatin1String("\"Big\" is incomplete"))) << qPrintable(error);
}
