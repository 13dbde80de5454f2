// The OLE2 compound-file container of Word 97-2003 documents: a small file system of streams
// inside one file, read through its sector allocation tables and directory.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

class CompoundFile
{
public:
    // Whether the bytes begin with the compound-file signature.
    static bool hasSignature(QByteArrayView bytes);

    // Reads the header, the allocation tables and the directory of the container in bytes,
    // which must stay alive as long as this object. error() tells why when that fails.
    explicit CompoundFile(QByteArrayView bytes);

    // Empty when the container could be read, otherwise the reason.
    const QString& error() const { return error_; }

    // Whether a stream of that name (compared without regard to case) lies directly in the root.
    bool hasStream(QStringView name) const;

    // The bytes of that stream in the root; none, with the reason in *error, when it is missing
    // or its sectors are damaged.
    std::optional<QByteArray> stream(QStringView name, QString* error) const;

private:
    struct Entry {
        QString name;
        quint8 type = 0;
        quint32 left = 0;
        quint32 right = 0;
        quint32 child = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    bool readHeaderAndFat();
    bool readDirectory();
    // The sectors of the chain starting at start in the given table; none when it leaves the
    // file, runs into a free or special sector, or loops.
    std::optional<std::vector<quint32>> chain(quint32 start, const std::vector<quint32>& table,
                                              qint64 sectorLimit) const;
    std::optional<QByteArray> gather(const std::vector<quint32>& sectors, qint64 sectorSize, QByteArrayView source,
                                     qint64 sourceOffset, quint64 size) const;
    const Entry* rootStream(QStringView name) const;

    QByteArrayView bytes_;
    QString error_;
    int majorVersion_ = 0;
    qint64 sectorSize_ = 0;
    qint64 sectorCount_ = 0;
    quint32 miniStreamCutoff_ = 0;
    std::vector<quint32> fat_;
    std::vector<quint32> miniFat_;
    QByteArray miniStream_;
    std::vector<Entry> entries_;
    std::vector<quint32> rootChildren_;
};

} // namespace platform
